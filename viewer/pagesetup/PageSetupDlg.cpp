/*
 * Runs the page setup dialog for a plot settings object. The exchange helpers move values between
 * controls, found by resource id, and members in either direction. OnInitDialog gets the plot
 * settings validator, records the device, paper, margins and units the drawing stores, validates
 * them (falling back to the "None" device when needed), fills the lists and runs the Update steps.
 * OnOK puts the stored device and paper back when that fallback happened and the user left it
 * untouched. Methods that use the validator return early unless Ready().
 */
#include "viewer/pagesetup/PageSetupDlg.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "fw/Notifier.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/plot/PlotDeviceCatalog.h"
#include "kit/plot/PlotMediaNames.h"
#include "kit/plot/PlotSettingsValidatorModule.h"
#include "res/ResourceIds.h"

namespace {

// A double as the dialog shows it: shortest form, never the locale's decimal mark.
QString numberText(double v) { return QString::number(v, 'g', 15); }

// A field narrower than its text shows the text's start: the tail of a number reads as another
// number. Qt would leave the cursor, and so the view, at the end.
void showFromStart(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  edit->setCursorPosition(0);
}

// Reads a number edit into the member; a text that is no number keeps the member and says so.
void exchange(QLineEdit* edit, double& value, bool save) {
  // A missing control leaves the member unchanged.
  if (!edit) return;
  if (!save) {
    showFromStart(edit, numberText(value));
    return;
  }
  bool ok = false;
  const double v = edit->text().trimmed().toDouble(&ok);
  if (ok && std::isfinite(v)) {
    value = v;
  } else {
    AfxMessageBox(QStringLiteral("Please enter a number."), MB_OK | MB_ICONEXCLAMATION);
    // The field is rewritten with the kept value so that it matches the member again.
    showFromStart(edit, numberText(value));
  }
}

void exchange(QLineEdit* edit, int& value, bool save) {
  if (!edit) return;
  if (!save) {
    showFromStart(edit, QString::number(value));
    return;
  }
  bool ok = false;
  // Base-10 parsing rejects "12.5", which brings up the integer message.
  const int v = edit->text().trimmed().toInt(&ok);
  if (ok) {
    value = v;
  } else {
    AfxMessageBox(QStringLiteral("Please enter an integer."), MB_OK | MB_ICONEXCLAMATION);
    showFromStart(edit, QString::number(value));
  }
}

// Any non-zero member checks the box; saving stores exactly 1 or 0.
void exchange(QCheckBox* box, int& value, bool save) {
  if (!box) return;
  if (save)
    value = box->isChecked() ? 1 : 0;
  else
    box->setChecked(value != 0);
}

}  // namespace

CPageSetupDlg::CPageSetupDlg(OdDbPlotSettings* layout, QWidget* parent) : CDialog(208, parent), m_pLayout(layout) {
  BuildControls();
}

CPageSetupDlg::~CPageSetupDlg() { m_pValidator.release(); }

// This static hook is shared by all dialogs and is empty until set; HasPlotStyleEditorRunner
// reports whether it is set.
CPageSetupDlg::PlotStyleEditorRunner& CPageSetupDlg::EditorRunner() {
  static PlotStyleEditorRunner runner;
  return runner;
}

void CPageSetupDlg::SetPlotStyleEditorRunner(PlotStyleEditorRunner runner) { EditorRunner() = std::move(runner); }
bool CPageSetupDlg::HasPlotStyleEditorRunner() { return bool(EditorRunner()); }

// qobject_cast gives null for a missing id or a widget of another type, and the exchange helpers
// then skip that control.
QLineEdit* CPageSetupDlg::Edit(unsigned id) const { return qobject_cast<QLineEdit*>(GetDlgItem(id)); }
QCheckBox* CPageSetupDlg::Check(unsigned id) const { return qobject_cast<QCheckBox*>(GetDlgItem(id)); }

void CPageSetupDlg::Enable(unsigned id, bool enable) {
  if (QWidget* w = GetDlgItem(id)) w->setEnabled(enable);
}

void CPageSetupDlg::Show(unsigned id, bool show) {
  if (QWidget* w = GetDlgItem(id)) w->setVisible(show);
}

// With bSave true every line reads the controls into the members; with bSave false it fills the
// controls from them.
void CPageSetupDlg::DoDataExchange(bool bSave) {
  exchange(Check(1258), m_bCenter, bSave);
  exchange(Check(1276), m_bDisplayPlotStyles, bSave);
  exchange(Edit(1137), m_dOffsetX, bSave);
  exchange(Edit(1138), m_dOffsetY, bSave);
  auto* portrait = qobject_cast<QRadioButton*>(GetDlgItem(1141));
  auto* landscape = qobject_cast<QRadioButton*>(GetDlgItem(1142));
  if (bSave) {
    // Landscape gives 1, portrait gives 0, and neither button checked gives -1.
    m_nOrientation = landscape->isChecked() ? 1 : portrait->isChecked() ? 0 : -1;
  } else {
    // An orientation of -1 leaves both buttons unchecked.
    portrait->setChecked(m_nOrientation == 0);
    landscape->setChecked(m_nOrientation == 1);
  }
  exchange(Check(1261), m_bUpsideDown, bSave);
  exchange(Edit(1139), m_dScaleNumerator, bSave);
  exchange(Edit(1140), m_dScaleDenominator, bSave);
  exchange(Check(1259), m_bFitToPaper, bSave);
  exchange(Check(1260), m_bScaleLineweights, bSave);
  exchange(Check(1262), m_bPlotObjectLineweights, bSave);
  exchange(Check(1264), m_bPlotWithPlotStyles, bSave);
  exchange(Check(1265), m_bPlotPaperspaceLast, bSave);
  exchange(Check(1263), m_bHidePaperspaceObjects, bSave);
  exchange(Edit(1152), m_nDpi, bSave);
  // The labels 1144 to 1147 pair in order with scale units, drawing units, offset X units and
  // offset Y units.
  QString* labels[] = {&m_strScaleUnits, &m_strDrawingUnits, &m_strOffsetXUnits, &m_strOffsetYUnits};
  for (unsigned i = 0; i < 4; ++i) {
    auto* l = qobject_cast<QLabel*>(GetDlgItem(1144 + i));
    if (bSave)
      *labels[i] = l->text();
    else
      l->setText(*labels[i]);
  }
  // The canonical paper name is copied as typed, without any check.
  if (bSave)
    m_strCanonicalPaperName = Edit(1274)->text();
  else
    showFromStart(Edit(1274), m_strCanonicalPaperName);
  exchange(Edit(1267), m_dPaperImageOriginX, bSave);
  exchange(Edit(1266), m_dPaperImageOriginY, bSave);
  exchange(Edit(1270), m_dMarginLeft, bSave);
  exchange(Edit(1271), m_dMarginRight, bSave);
  exchange(Edit(1272), m_dMarginTop, bSave);
  exchange(Edit(1273), m_dMarginBottom, bSave);
  exchange(Edit(1277), m_dWindowMinX, bSave);
  exchange(Edit(1278), m_dWindowMinY, bSave);
  exchange(Edit(1279), m_dWindowMaxX, bSave);
  exchange(Edit(1280), m_dWindowMaxY, bSave);
}

bool CPageSetupDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Without a layout, a database or a validator, the dialog keeps its controls as they are and
  // opens anyway.
  if (!m_pLayout || !m_pLayout->database()) return true;
  m_pValidator = odPlotSettingsValidator();
  if (!m_pValidator) return true;
  m_pValidator->refreshLists(m_pLayout);
  // These values are read before validation can change the layout; OnOK needs them to restore the
  // drawing's own device and paper.
  m_stored.device = m_pLayout->getPlotCfgName();
  m_stored.media = m_pLayout->getCanonicalMediaName();
  m_pLayout->getPlotPaperSize(m_stored.width, m_stored.height);
  m_pLayout->getPlotPaperMargins(m_stored.left, m_stored.bottom, m_stored.right, m_stored.top);
  m_stored.units = m_pLayout->plotPaperUnits();
  ValidateDeviceAndMedia(m_pLayout->getPlotCfgName(), m_pLayout->getCanonicalMediaName());
  FillDeviceList();
  m_cbDevice->setCurrentIndex(DeviceIndex(m_pLayout->getPlotCfgName()));
  UpdateData(false);
  OnSelchangeDevice();
  // The initial device and media are recorded after validation and the device change have run, so
  // OnOK can tell whether a fallback happened and whether the user changed anything since.
  m_initDevice = m_pLayout->getPlotCfgName();
  m_initMedia = m_pLayout->getCanonicalMediaName();
  UpdatePlotArea(true);
  UpdateOffsetAndPaper();
  UpdateScale(true);
  UpdateOrientation();
  UpdatePlotOptions();
  UpdateShadePlot(true);
  UpdatePlotStyleTables(true);
  UpdateViewList(true);
  UpdateWindowFields();
  return true;
}

void CPageSetupDlg::OnOK() {
  UpdateData(true);
  // The device or paper the drawing stores fell back to another when the dialog opened, and the
  // user chose none since: the drawing's own stay.
  const bool fellBack = m_initDevice != m_stored.device || m_initMedia != m_stored.media;
  // Example: the stored device X is missing, so the dialog opened on "None". If the user keeps
  // "None", X and its paper are restored; if they choose another device, the layout's name differs
  // from m_initDevice and nothing is restored. An empty stored device is never restored.
  if (Ready() && fellBack && m_pLayout->getPlotCfgName() == m_initDevice &&
      m_pLayout->getCanonicalMediaName() == m_initMedia && !m_stored.device.isEmpty()) {
    m_pLayout->setPlotCfgName(m_stored.device);
    m_pLayout->setCanonicalMediaName(m_stored.media);
    m_pLayout->setPlotPaperSize(m_stored.width, m_stored.height);
    m_pLayout->setPlotPaperMargins(m_stored.left, m_stored.bottom, m_stored.right, m_stored.top);
    m_pLayout->setPlotPaperUnits(m_stored.units);
  }
  done(QDialog::Accepted);
}

int CPageSetupDlg::DeviceIndex(const OdString& device) const {
  // MatchFixedString compares without case. A none-type device that is not listed falls back to
  // the entry for kNoneDeviceName; any other missing name gives -1.
  const int index = m_cbDevice->findText(toQ(device), Qt::MatchFixedString);
  if (index >= 0 || !odIsNoneDeviceName(device)) return index;
  return m_cbDevice->findText(toQ(OdString(kNoneDeviceName)), Qt::MatchFixedString);
}

bool CPageSetupDlg::IsModelLayout() const { return m_pLayout && m_pLayout->modelType(); }

bool CPageSetupDlg::IsPaperPortrait() const {
  double w = 0, h = 0;
  if (m_pLayout) m_pLayout->getPlotPaperSize(w, h);
  // Square paper, or no layout (0 by 0), does not count as portrait.
  return w < h;
}

bool CPageSetupDlg::IsRotatedQuarter() const {
  const int r = m_pLayout ? m_pLayout->plotRotation() : 0;
  // Only rotation codes 1 and 3 count; 0, 2 and no layout do not.
  return r == 1 || r == 3;
}

void CPageSetupDlg::ValidateDeviceAndMedia(const OdString& device, const OdString& media) {
  if (!Ready()) return;
  // The device is tried first with its media, then with any media (an empty name), and only then
  // does the "None" fallback run.
  if (m_pValidator->setPlotCfgName(m_pLayout, device, media) == eOk) return;
  if (m_pValidator->setPlotCfgName(m_pLayout, device, OdString()) == eOk) return;
  // The device is not here: "None" takes its place, and the drawing's paper stays when it is a
  // standard sheet that "None" has, shown with the margins, size and units the drawing stores.
  const OdString stored = media;  // the layout's own, which the fallback below replaces
  // The layout's paper is read here, before the "None" fallback overwrites it.
  double width = 0, height = 0, left = 0, bottom = 0, right = 0, top = 0;
  m_pLayout->getPlotPaperSize(width, height);
  m_pLayout->getPlotPaperMargins(left, bottom, right, top);
  const OdDbPlotSettings::PlotPaperUnits units = m_pLayout->plotPaperUnits();
  m_pValidator->setPlotCfgName(m_pLayout, OdString(kNoneDeviceName), OdString(kNoneUserMedia));
  const OdString sheet = odSameSheetIn(stored, m_pValidator->canonicalMediaNameList(m_pLayout));
  // With no matching sheet, or when the validator refuses it, the layout stays on "None" with its
  // user media.
  if (sheet.isEmpty() || m_pValidator->setCanonicalMediaName(m_pLayout, sheet) != eOk) return;
  double w = 0, h = 0;
  m_pLayout->getPlotPaperSize(w, h);
  // A stored size within 0.5 of the sheet on both sides keeps the exact stored values. For
  // example, 210.0 by 297.0 against 210 by 297 is restored, while 216 by 279 is not.
  if (std::fabs(w - width) < 0.5 && std::fabs(h - height) < 0.5) {
    m_pLayout->setPlotPaperSize(width, height);
    m_pLayout->setPlotPaperMargins(left, bottom, right, top);
    m_pLayout->setPlotPaperUnits(units);
  }
}

void CPageSetupDlg::FillDeviceList() {
  // The list is cleared first, so it stays empty when the validator is not ready.
  m_cbDevice->clear();
  if (!Ready()) return;
  for (const OdString& name : m_pValidator->plotDeviceList()) m_cbDevice->addItem(toQ(name));
}

void CPageSetupDlg::FillPaperList() {
  m_cbPaper->clear();
  if (!Ready()) return;
  const std::vector<OdString> media = m_pValidator->canonicalMediaNameList(m_pLayout);
  // The locale names are added in canonical order, so a combo index equals its canonical index.
  for (int i = 0; i < int(media.size()); ++i) m_cbPaper->addItem(toQ(m_pValidator->getLocaleMediaName(m_pLayout, i)));
}

OdString CPageSetupDlg::CanonicalMediaFromLocale(const QString& shown) {
  if (!Ready()) return OdString();
  const std::vector<OdString> media = m_pValidator->canonicalMediaNameList(m_pLayout);
  for (int i = 0; i < int(media.size()); ++i)
    if (toQ(m_pValidator->getLocaleMediaName(m_pLayout, i)) == shown) return media[std::size_t(i)];
  return media.empty() ? OdString() : media.front();
}

bool CPageSetupDlg::HasNamedViews() const {
  OdDbDatabase* db = m_pLayout ? m_pLayout->database() : nullptr;
  // Without a database or a view table the answer is false.
  auto table = db ? db->getViewTableId().openAs<OdDbViewTable>() : OdSmartPtr<OdDbViewTable>();
  if (!table) return false;
  for (const OdDbObjectId& id : table->recordIds())
    if (auto view = id.openAs<OdDbViewTableRecord>(); view && view->isPaperspaceView() != IsModelLayout()) return true;
  return false;
}
