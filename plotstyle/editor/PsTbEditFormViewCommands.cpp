// The Form View page's buttons: add and delete styles, edit lineweights, save the table.
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QListWidget>

#include "kit/base/OdError.h"
#include "kit/base/OdMemoryStream.h"
#include "kit/ps/OdPsPlotStyleServices.h"
#include "plotstyle/editor/AddPlotStyleDlg.h"
#include "plotstyle/editor/ColorItems.h"
#include "plotstyle/editor/EditLineweightsDlg.h"
#include "plotstyle/editor/PsEditorText.h"
#include "plotstyle/editor/PsStyleList.h"
#include "plotstyle/editor/PsTbEditFormViewPage.h"
#include "res/ResourceIds.h"
#include "uikit/FileDialogs.h"
#include "util/RegularFile.h"

namespace {

CPsTbEditFormViewPage::ColorDialogRunner& ColorRunner() {
  static CPsTbEditFormViewPage::ColorDialogRunner runner;
  return runner;
}

CPsTbEditFormViewPage::SaveFileDialogRunner& SaveRunner() {
  static CPsTbEditFormViewPage::SaveFileDialogRunner runner;
  return runner;
}

// The name part of a path: after its last folder separator.
int NameStart(const QString& path) {
  int slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return slash + 1;
}

}  // namespace

void CPsTbEditFormViewPage::SetColorDialogRunner(ColorDialogRunner runner) { ColorRunner() = std::move(runner); }

void CPsTbEditFormViewPage::SetSaveFileDialogRunner(SaveFileDialogRunner runner) { SaveRunner() = std::move(runner); }

bool CPsTbEditFormViewPage::RunColorDialog(ODCOLORREF& color) {
  if (ColorRunner()) return ColorRunner()(color);
  QColor chosen = QColorDialog::getColor(QColor(0, 0, 0), nullptr);
  if (!chosen.isValid()) return false;
  color = ODRGB(unsigned(chosen.red()), unsigned(chosen.green()), unsigned(chosen.blue()));
  return true;
}

void CPsTbEditFormViewPage::OnAddStyle() {
  CAddPlotStyleDlg dialog(this);
  dialog.DoModal();
  m_listStyles->setFocus();
}

void CPsTbEditFormViewPage::AddStyle(const QString& name) {
  if (!m_pTable) return;
  m_pCurrentStyle = m_pTable->addNewStyle(PsToOdString(PsCutToUtf8Bytes(name, CAddPlotStyleDlg::kMaxNameBytes)));
  unsigned last = m_pTable->getStyleCount() - 1;
  {
    QSignalBlocker block(m_listStyles);
    InsertStyleItem(last);
  }
  m_listStyles->FitColumns();
  SelectRow(static_cast<int>(last));
}

void CPsTbEditFormViewPage::OnDeleteStyle() {
  int row = m_nMarkedRow;
  CColorItemList* state = ColorStateAt(row);
  // The first style cannot go: the table keeps it, and the button is off while it is selected.
  if (!m_pTable || !state || row < 1) return;
  try {
    m_pCurrentStyle = m_pTable->removeStyle(state->GetStyle());
  } catch (const OdError&) {
    return;  // the table refused: the list stays as the table is
  }
  {
    QSignalBlocker block(m_listStyles);
    delete m_listStyles->takeItem(row);
    m_colorStates.erase(m_colorStates.begin() + row);
    m_nMarkedRow = -1;
  }
  m_listStyles->FitColumns();
  SelectRow(row - 1);
  m_listStyles->setFocus();
}

void CPsTbEditFormViewPage::OnEditLineweights() {
  if (!m_pTable) return;
  CEditLineweightsDlg dialog(this);
  dialog.SetPlotStyleTable(m_pTable);
  dialog.SetInitialSelection(m_comboLineweight->currentIndex());
  if (dialog.DoModal() != IDOK) return;
  FillLineweightList();
  int entry = -1;
  if (m_pCurrentStyle) {
    PlotStyleRecord record;
    m_pCurrentStyle->getData(record);
    if (record.lineweight >= 0.0 && record.lineweight < 1e6) entry = static_cast<int>(record.lineweight);
  }
  m_comboLineweight->setCurrentIndex(entry < m_comboLineweight->count() ? entry : -1);
}

void CPsTbEditFormViewPage::OnSaveAs() {
  if (!m_pTable) return;
  QString path = PsToQString(m_sFileName);
  if (!PromptFileName(path)) return;
  SaveTableTo(path);
}

bool CPsTbEditFormViewPage::PromptFileName(QString& path) {
  bool colourDependent = m_pTable && m_pTable->getAciTableAvailable();
  QString filter = colourDependent ? QStringLiteral("Color-Dependent Style Table Files (*.ctb)")
                                   : QStringLiteral("Style Table Files (*.stb)");
  // Only a dot in the name part starts an extension: folders may have dots in their names here.
  QString proposed = path;
  int dot = proposed.lastIndexOf(QLatin1Char('.'));
  if (dot >= NameStart(proposed)) proposed.truncate(dot);

  QString chosen = proposed;
  bool ok = false;
  if (SaveRunner()) {
    ok = SaveRunner()(QStringLiteral("Save As"), filter, chosen);
  } else {
    chosen = GetSaveFileName(nullptr, QStringLiteral("Save As"), proposed, filter);
    ok = !chosen.isEmpty();
  }
  if (!ok || chosen.isEmpty()) return false;
  if (chosen.indexOf(QLatin1Char('.'), NameStart(chosen)) < 0)
    chosen += colourDependent ? QStringLiteral(".ctb") : QStringLiteral(".stb");
  path = chosen;
  return true;
}

bool CPsTbEditFormViewPage::SaveTableTo(const QString& path) {
  if (!m_pTable) return false;
  try {
    OdPsPlotStyleServicesPtr services = odpsLoadPlotStyleServices();
    if (!services) return false;
    auto stream = OdMemoryStream::createNew();
    services->saveTableToStream(stream.get(), OdPsPlotStyleTablePtr(m_pTable));
    // The whole file is written aside and put in place at once, so a failure keeps the old file.
    // A link at the name is replaced, not written through.
    const std::vector<std::uint8_t>& bytes = stream->data();
    return util::ReplaceFileContents(QFile::encodeName(path).toStdString(), bytes.data(), bytes.size());
  } catch (...) {
    return false;
  }
}
