/*
 * Handlers for the dialog's controls, each run when the user changes one. Most pull the controls
 * into the members with UpdateData(true), return unless both the layout and the validator are
 * present, and write the change into the layout. Device, paper, area, scale, offset and rotation
 * go through the validator; plain flags go directly to the layout. They then call the Update
 * methods, which read the layout back and push it to the controls, so the controls end up showing
 * what the layout holds after the call, not what was typed.
 */
#include <cstdint>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

#include "kit/base/OdDbSystemServices.h"
#include "kit/base/OdError.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/ps/OdPsPlotStyleServices.h"
#include "kit/services/OdDbHostAppServices.h"
#include "res/ResourceIds.h"
#include "viewer/pagesetup/PageSetupDlg.h"

namespace {

OdString toOd(const QString& s) { return OdString(s.toStdU16String()); }

// Plot type number for an entry of the plot area list; "Display" and any unknown text give 0. The
// numbers must agree with plotAreaText, which maps them back to the same texts.
int plotTypeOf(const QString& text) {
  if (text == QLatin1String("Extents")) return 1;
  if (text == QLatin1String("Limits")) return 2;
  if (text == QLatin1String("View")) return 3;
  if (text == QLatin1String("Layout")) return 5;
  return 0;
}

}  // namespace

void CPageSetupDlg::OnSelchangeDevice() {
  UpdateData(true);
  if (!Ready()) return;
  // The device is validated together with the media the layout already has. The list is then
  // reselected from the device the layout ended up storing, which can differ from the one picked.
  ValidateDeviceAndMedia(toOd(m_cbDevice->currentText()), m_pLayout->getCanonicalMediaName());
  m_cbDevice->setCurrentIndex(DeviceIndex(m_pLayout->getPlotCfgName()));
  FillPaperList();
  // If the layout's media, shown by its locale name, is in the refilled list, it is selected;
  // otherwise the first paper is stored and selected. With an empty list the handler stops before
  // refreshing the other groups.
  const QString shown = toQ(m_pValidator->getLocaleMediaName(m_pLayout, m_pLayout->getCanonicalMediaName()));
  const int index = m_cbPaper->findText(shown);
  if (index >= 0) {
    m_cbPaper->setCurrentIndex(index);
  } else {
    if (m_cbPaper->count() == 0) return;
    m_pValidator->setCanonicalMediaName(m_pLayout, CanonicalMediaFromLocale(m_cbPaper->itemText(0)));
    m_cbPaper->setCurrentIndex(0);
  }
  UpdatePlotArea(false);
  UpdateOffsetAndPaper();
  UpdateScale(false);
  UpdateOrientation();
  UpdatePlotOptions();
}

void CPageSetupDlg::SetRotationFromControls() {
  // Inverse of UpdateOrientation: bit 0 is flipped for landscape paper and bit 1 means upside
  // down. Example: landscape paper, orientation 0 and upside down give 1 - 0 + 2 = 3, and
  // UpdateOrientation reads 3 back as orientation 0, upside down.
  int rotation = IsPaperPortrait() ? m_nOrientation : 1 - m_nOrientation;
  if (m_bUpsideDown) rotation += 2;
  m_pValidator->setPlotRotation(m_pLayout, rotation);
}

void CPageSetupDlg::OnSelchangePaper() {
  UpdateData(true);
  if (!Ready()) return;
  const QString shown = m_cbPaper->currentText();
  // The list shows locale names, so the choice is turned back into the canonical name the layout
  // stores; after the refill the same text is selected again, or none if it is gone.
  m_pValidator->setCanonicalMediaName(m_pLayout, CanonicalMediaFromLocale(shown));
  FillPaperList();
  m_cbPaper->setCurrentIndex(m_cbPaper->findText(shown));
  // Portrait and landscape depend on the paper.
  SetRotationFromControls();
  UpdateOrientation();
  UpdateScale(false);
  UpdateOffsetAndPaper();
}

void CPageSetupDlg::OnOrientation() {
  UpdateData(true);
  if (!Ready()) return;
  SetRotationFromControls();
  UpdateOrientation();
  UpdateScale(false);
  UpdateOffsetAndPaper();
}

void CPageSetupDlg::OnSelchangePlotArea() {
  UpdateData(true);
  if (!Ready()) return;
  const int type = plotTypeOf(m_cbPlotArea->currentText());
  m_pValidator->setPlotType(m_pLayout, type);
  UpdatePlotArea(false);
  // A layout plot is neither centred nor fitted (UpdateOffsetAndPaper and UpdateScale clear both
  // flags for it), so a centred origin is reset to 0,0 and a fitted scale becomes a custom one.
  if (type == OdDbPlotSettings::kLayout) {
    if (m_bCenter) m_pValidator->setPlotOrigin(m_pLayout, 0, 0);
    if (m_bFitToPaper) m_pValidator->setUseStandardScale(m_pLayout, false);
  }
  UpdateOrientation();
  UpdateScale(false);
  UpdateOffsetAndPaper();
}

void CPageSetupDlg::OnSelchangeView() {
  UpdateData(true);
  if (!Ready()) return;
  m_pValidator->setPlotViewName(m_pLayout, toOd(m_cbView->currentText()));
  UpdateViewList(false);
}

void CPageSetupDlg::OnCenterPlot() {
  UpdateData(true);
  if (!Ready()) return;
  m_pValidator->setPlotCentered(m_pLayout, m_bCenter != 0);
  UpdateOrientation();
  UpdateOffsetAndPaper();
  UpdateScale(false);
}

void CPageSetupDlg::OnKillfocusOffset() {
  UpdateData(true);
  if (!Ready()) return;
  double x = m_dOffsetX, y = m_dOffsetY;
  // The edits show paper units but the origin is stored in millimetres, so 1 inch becomes 25.4.
  // For a quarter turn X and Y swap, matching the swap in UpdateOffsetAndPaper.
  if (m_pLayout->plotPaperUnits() == OdDbPlotSettings::kInches) {
    x *= 25.4;
    y *= 25.4;
  }
  if (IsRotatedQuarter())
    m_pValidator->setPlotOrigin(m_pLayout, y, x);
  else
    m_pValidator->setPlotOrigin(m_pLayout, x, y);
  UpdateOrientation();
  UpdateOffsetAndPaper();
  UpdateScale(false);
}

void CPageSetupDlg::OnFitToPaper() {
  UpdateData(true);
  if (!Ready()) return;
  // Checking stores the scale-to-fit standard type; unchecking leaves standard scales for the
  // custom scale the layout holds.
  if (m_bFitToPaper)
    m_pValidator->setStdScaleType(m_pLayout, OdDbPlotSettings::kScaleToFit);
  else
    m_pValidator->setUseStandardScale(m_pLayout, false);
  UpdateOrientation();
  UpdateScale(false);
  UpdateOffsetAndPaper();
}

void CPageSetupDlg::OnSelchangeScale() {
  UpdateData(true);
  if (!Ready()) return;
  const int row = m_cbScale->currentIndex();
  // Row 0 is not applied: the refresh below selects it again only for custom or fitted scales, so
  // picking it on its own changes nothing. Other rows are standard scale types by index.
  if (row > 0) m_pValidator->setStdScaleType(m_pLayout, row);
  UpdateOrientation();
  UpdateScale(false);
  UpdateOffsetAndPaper();
}

void CPageSetupDlg::OnKillfocusScale() {
  // The old pair is kept before UpdateData overwrites it, so leaving an edit unchanged does not
  // turn a standard scale into a custom one.
  const double numerator = m_dScaleNumerator, denominator = m_dScaleDenominator;
  UpdateData(true);
  if (!Ready()) return;
  if (numerator == m_dScaleNumerator && denominator == m_dScaleDenominator) return;
  m_pValidator->setCustomPrintScale(m_pLayout, m_dScaleNumerator, m_dScaleDenominator);
  UpdateOrientation();
  UpdateScale(false);
  UpdateOffsetAndPaper();
}

void CPageSetupDlg::OnScaleLineweights() {
  UpdateData(true);
  if (!Ready()) return;
  // Plain flags go straight to the layout, not through the validator.
  m_pLayout->setScaleLineweights(m_bScaleLineweights != 0);
  UpdateOrientation();
  UpdateScale(false);
  UpdateOffsetAndPaper();
}

void CPageSetupDlg::OnPlotOptions() {
  UpdateData(true);
  if (!Ready()) return;
  m_pLayout->setPrintLineweights(m_bPlotObjectLineweights != 0);
  m_pLayout->setPlotPlotStyles(m_bPlotWithPlotStyles != 0);
  // "Plot paperspace last" is stored as drawViewportsFirst, with the same truth value.
  m_pLayout->setDrawViewportsFirst(m_bPlotPaperspaceLast != 0);
  m_pLayout->setPlotHidden(m_bHidePaperspaceObjects != 0);
  UpdatePlotOptions();
}

void CPageSetupDlg::OnSelchangeShadePlot() {
  UpdateData(true);
  // No selection (-1) is ignored; otherwise the row is cast straight to the enum, so the list
  // order built in UpdateShadePlot must follow it.
  if (!Ready() || m_cbShadePlot->currentIndex() < 0) return;
  m_pLayout->setShadePlot(static_cast<OdDbPlotSettings::ShadePlotType>(m_cbShadePlot->currentIndex()));
  UpdateShadePlot(false);
}

void CPageSetupDlg::OnSelchangeQuality() {
  UpdateData(true);
  // Same rule as the shade list: the row index is the resolution level.
  if (!Ready() || m_cbQuality->currentIndex() < 0) return;
  m_pLayout->setShadePlotResLevel(static_cast<OdDbPlotSettings::ShadePlotResLevel>(m_cbQuality->currentIndex()));
  UpdateShadePlot(false);
}

void CPageSetupDlg::OnKillfocusDpi() {
  UpdateData(true);
  if (!Ready()) return;
  // The edit's int is narrowed to 16 bits.
  m_pLayout->setShadePlotCustomDPI(static_cast<std::int16_t>(m_nDpi));
  UpdateShadePlot(false);
}

void CPageSetupDlg::OnSelchangeStyleTable() {
  // Also called by UpdatePlotStyleTables to sync after it selects a row. Row 0 is "None": it
  // stores an empty sheet name and disables the "..." edit button (1269).
  if (!Ready()) return;
  const int index = m_cbStyleTable->currentIndex();
  Enable(1269, index > 0);
  m_pValidator->setCurrentStyleSheet(m_pLayout, index > 0 ? toOd(m_cbStyleTable->currentText()) : OdString());
}

void CPageSetupDlg::OnDisplayPlotStyles() {
  UpdateData(true);
  if (!Ready()) return;
  m_pLayout->setShowPlotStyles(m_bDisplayPlotStyles != 0);
  UpdatePlotStyleTables(false);
}

void CPageSetupDlg::OnWindowButton() {
  UpdateData(true);
  // Picking a window in the drawing is not offered: the dialog steps aside, lets the window behind
  // it paint, and comes back with every change kept. QWidget's own hide: the dialog's would end
  // its modal run and throw the changes away.
  QWidget::setVisible(false);
  // Only pending non-input events, such as paints, are handled while the dialog is hidden.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  QWidget::setVisible(true);
  raise();
  activateWindow();
  // The window area is read back from the layout after the dialog returns.
  UpdateWindowFields();
}

void CPageSetupDlg::OnEditPlotStyleTable() {
  // Needs the layout's database for its host services; without it nothing happens.
  if (!m_pLayout || !m_pLayout->database()) return;
  // Kit and standard errors thrown below are caught and dropped, so the dialog stays open.
  try {
    const OdString name = toOd(m_cbStyleTable->currentText());
    OdDbHostAppServices* host = m_pLayout->database()->appServices();
    // The table name is located through the host services; with no host or no file found, the
    // editor is not run.
    const OdString path = host ? host->locateFile(name, nullptr, kDefault) : OdString();
    if (path.isEmpty()) return;
    OdStreamBufPtr stream;
    OdDbSystemServices* system = odSystemServices();
    // The stream is opened only for a readable file. With no stream or no plot style services the
    // table stays null, and the runner is still called with it.
    if (system && system->canAccessFile(path, Oda_GENERIC_READ))
      stream = system->openFileStream(path, Oda_GENERIC_READ, Oda_ShareDenyNo, Oda_OPEN_EXISTING);
    OdPsPlotStyleTablePtr table;
    if (OdPsPlotStyleServicesPtr services = odpsLoadPlotStyleServices(); services && stream)
      table = services->loadTableFromStream(stream.get());
    OdPsPlotStyleTablePtr edited;
    const int result =
        EditorRunner() ? EditorRunner()(QApplication::activeWindow(), path, table.get(), edited) : IDCANCEL;
    // Only an OK from the runner, with both tables present, copies the edited table into the
    // loaded one; every other result changes nothing.
    if (result == IDOK && table && edited) table->assignFrom(edited.get());
  } catch (const OdError&) {
  } catch (const std::exception&) {
  }
}
