/*
 * Shows and edits a plot style table's file name and path, its description, and the global scale
 * factor with its switch. Each edit handler writes straight into the table. OnInitDialog loads the
 * controls from the table and needs SetPlotStyleTable first. UpdatePathLabel runs again on every
 * resize, so the shortened path follows the page's width. The static helpers abbreviate long
 * folder names, split off the file name and shorten a path to a pixel width.
 */
#include "plotstyle/editor/PsTbEditGeneralPage.h"

#include <QBitmap>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <algorithm>

#include "plotstyle/editor/PsDialogLayout.h"
#include "plotstyle/editor/PsEditorBitmaps.h"
#include "plotstyle/editor/PsEditorText.h"

CPsTbEditGeneralPage::CPsTbEditGeneralPage() : CPropertyPage(189, QStringLiteral("General")) {}

bool CPsTbEditGeneralPage::SetPlotStyleTable(OdPsPlotStyleTable* table) {
  if (!table) return false;
  m_pTable = table;
  return true;
}

void CPsTbEditGeneralPage::SetFileName(OdString name) { m_sFileName = std::move(name); }

void CPsTbEditGeneralPage::CreateControls() {
  PsSetTemplateSize(this, 300, 266);
  m_picture = PsPlaceControl<QLabel>(this, 1249, 16, 13, 16, 16);
  m_picture->setPixmap(QPixmap::fromImage(PsLoadEditorBitmap(kBitmapColorTable)));
  PsFitToContents(m_picture);
  PsPlaceControl<QLabel>(this, 1200, 50, 10, 80, 9, QStringLiteral("Plot style table file name:"));
  m_labelFileName = PsPlaceControl<QLabel>(this, 1193, 66, 21, 56, 8, QStringLiteral("File name"));
  // The 184 dashes are disabled so they draw greyed as a dividing line.
  auto* separator = PsPlaceControl<QLabel>(this, -1, 7, 36, 289, 8, QString(184, QLatin1Char('-')));
  separator->setEnabled(false);
  PsPlaceControl<QLabel>(this, 1199, 7, 48, 35, 8, QStringLiteral("Description"));
  m_editDescription = PsPlaceControl<QLineEdit>(this, 1194, 70, 49, 226, 38);
  PsPlaceControl<QGroupBox>(this, 1195, 7, 89, 289, 71)->setTitle(QStringLiteral("File Informaton"));
  PsPlaceControl<QLabel>(this, 1201, 17, 102, 58, 8, QStringLiteral("Number of styles: 0"));
  PsPlaceControl<QLabel>(this, 1202, 17, 116, 16, 8, QStringLiteral("Path:"));
  m_labelPath = PsPlaceControl<QLabel>(this, 1243, 34, 116, 259, 8, QStringLiteral("Static"));
  PsPlaceControl<QLabel>(this, 1203, 17, 130, 36, 8, QStringLiteral("Version: 1.0"));
  m_labelKind = PsPlaceControl<QLabel>(this, 1204, 17, 143, 271, 8, QStringLiteral("Regular"));
  m_checkApply = PsPlaceControl<QCheckBox>(this, 1196, 11, 163, 153, 10,
                                           QStringLiteral("Apply global scale factor to non-ISO line types"));
  m_editScaleFactor = PsPlaceControl<QLineEdit>(this, 1197, 20, 177, 33, 12);
  m_editScaleFactor->setEnabled(false);
  PsPlaceControl<QLabel>(this, 1198, 64, 178, 37, 8, QStringLiteral("Scale factor"));
  // The group box is lower in the template's order than its labels; keep it behind them.
  if (auto* box = GetDlgItem(1195)) box->lower();

  connect(m_editDescription, &QLineEdit::textChanged, this, &CPsTbEditGeneralPage::OnDescriptionChange);
  // clicked follows only user clicks, so setChecked in OnInitDialog does not run the handler;
  // OnInitDialog enables the scale factor edit itself.
  connect(m_checkApply, &QCheckBox::clicked, this, &CPsTbEditGeneralPage::OnApplyFactorClicked);
  connect(m_editScaleFactor, &QLineEdit::textChanged, this, &CPsTbEditGeneralPage::OnScaleFactorChange);
}

void CPsTbEditGeneralPage::DoDataExchange(bool) {}

bool CPsTbEditGeneralPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (!m_pTable) return false;

  m_editDescription->setText(PsToQString(m_pTable->getDescription()));
  if (m_editDescription->text().isEmpty()) OnDescriptionChange();  // setText("") sends no change
  m_checkApply->setChecked(m_pTable->getApplyFactor());
  m_editScaleFactor->setEnabled(m_checkApply->isChecked());
  // The factor is shown with one decimal, so 1 becomes "1.0". When the edit already holds that
  // text, setText would send no textChanged, so the handler is called directly to check the value
  // and write it.
  QString factor = PsFormatFixed(m_pTable->getScaleFactor(), 1);
  if (m_editScaleFactor->text() == factor)
    OnScaleFactorChange();
  else
    m_editScaleFactor->setText(factor);

  // The path label starts at least 5 pixels right of the "Path:" caption.
  if (QWidget* caption = GetDlgItem(1202))
    m_labelPath->move(std::max(m_labelPath->x(), caption->geometry().right() + 5), m_labelPath->y());
  const QString path = PsToQString(m_sFileName);
  UpdatePathLabel();
  m_labelFileName->setText(FileNamePart(path));
  PsFitToContents(m_labelFileName);

  bool colourDependent = m_pTable->getAciTableAvailable();
  // Named tables keep the "Regular" text set in CreateControls.
  if (colourDependent) m_labelKind->setText(QStringLiteral("Legacy (can be used to import old DWGs)"));
  QPixmap picture = QPixmap::fromImage(PsLoadEditorBitmap(colourDependent ? kBitmapColorTable : kBitmapNamedTable));
  // White pixels become transparent, so the picture shows on the page's own background.
  picture.setMask(picture.createMaskFromColor(Qt::white));
  m_picture->setPixmap(picture);
  PsFitToContents(m_picture);
  m_picture->setProperty("bitmapId", colourDependent ? int(kBitmapColorTable) : int(kBitmapNamedTable));
  return true;
}

void CPsTbEditGeneralPage::UpdatePathLabel() {
  if (!m_pTable || !m_labelPath) return;
  // The path is compacted to the room the page has for it once laid out, 630 pixels at most, right
  // of "Path:", so the file name always shows.
  // Inside the "File Informaton" frame the label lies in.
  const QWidget* frame = GetDlgItem(1195);
  // The frame's right edge is used only when the frame and label share a parent, so both
  // geometries are in the same coordinates; otherwise the page width is used.
  const int right = frame && frame->parentWidget() == m_labelPath->parentWidget() ? frame->geometry().right() : width();
  // For example, a frame edge at 580, a label at x 70 and no margin give 580 - 70 - 8 = 502, which
  // is below the 630 cap.
  const int room = std::min(630, right - m_labelPath->x() - m_labelPath->margin() * 2 - 8);
  const QString shown = CompactPath(PsToQString(m_sFileName), QFontMetrics(m_labelPath->font()), std::max(room, 0));
  m_labelPath->setText(shown);
  // The width is the text's own width but never past 4 pixels short of the right edge; the height
  // never shrinks below its current value.
  m_labelPath->resize(std::min(m_labelPath->sizeHint().width(), std::max(right - m_labelPath->x() - 4, 0)),
                      std::max(m_labelPath->height(), m_labelPath->sizeHint().height()));
}

void CPsTbEditGeneralPage::resizeEvent(QResizeEvent* event) {
  CPropertyPage::resizeEvent(event);
  UpdatePathLabel();
}

void CPsTbEditGeneralPage::OnDescriptionChange() {
  if (!m_pTable) return;
  m_pTable->setDescription(PsToOdString(m_editDescription->text()));
}

void CPsTbEditGeneralPage::OnApplyFactorClicked() {
  bool on = m_checkApply->isChecked();
  if (m_pTable) m_pTable->setApplyFactor(on);
  m_editScaleFactor->setEnabled(on);
}

// Text that does not parse, a value of 0 or less, NaN (the negated test catches it) or a value
// above 10 is replaced by "0.01". The setText re-runs this handler, which then writes 0.01. For
// example, "12" becomes "0.01", while "10" is written as it stands.
void CPsTbEditGeneralPage::OnScaleFactorChange() {
  if (!m_pTable) return;
  std::optional<double> value = PsScanDouble(m_editScaleFactor->text());
  double factor = value ? *value : 0.0;
  if (!value || !(factor > 0.0) || factor > 10.0) {
    factor = 0.01;
    if (m_editScaleFactor->text() != QLatin1String("0.01")) {
      m_editScaleFactor->setText(QStringLiteral("0.01"));
      return;  // the change runs this rule again with 0.01
    }
  }
  m_pTable->setScaleFactor(factor);
}

namespace {

bool IsSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

}  // namespace

// For example, "C:/Program Files/a.ctb" becomes "C:/PROGRA~1/a.ctb". Parts of exactly 8 characters
// stay whole, and the last part, after the final separator, is never abbreviated.
QString CPsTbEditGeneralPage::AbbreviateFolders(const QString& path) {
  QString out;
  QString part;
  for (QChar c : path) {
    if (IsSeparator(c)) {
      out += part.size() > 8 ? part.left(6).toUpper() + QStringLiteral("~1") : part;
      out += c;
      part.clear();
    } else {
      part += c;
    }
  }
  return out + part;
}

// Both slash kinds count as separators; a path without any is returned whole.
QString CPsTbEditGeneralPage::FileNamePart(const QString& path) {
  for (int i = path.size() - 1; i >= 0; --i)
    if (IsSeparator(path.at(i))) return path.mid(i + 1);
  return path;
}

QString CPsTbEditGeneralPage::CompactPath(const QString& path, const QFontMetrics& metrics, int maxWidth) {
  QString shown = AbbreviateFolders(path);
  if (metrics.horizontalAdvance(shown) <= maxWidth) return shown;
  QString name = FileNamePart(shown);
  // The tail is the final separator plus the file name, so "C:/DOCS/a.ctb" keeps "/a.ctb". When
  // the path is only a name, the tail is the name.
  QString tail = shown.size() > name.size() ? shown.mid(shown.size() - name.size() - 1) : name;
  QString head = shown.left(shown.size() - tail.size());
  const QString dots = QStringLiteral("...");
  while (!head.isEmpty() && metrics.horizontalAdvance(head + dots + tail) > maxWidth) head.chop(1);
  if (!head.isEmpty()) return head + dots + tail;
  if (metrics.horizontalAdvance(dots + tail) <= maxWidth) return dots + tail;
  return metrics.elidedText(tail, Qt::ElideRight, maxWidth);
}
