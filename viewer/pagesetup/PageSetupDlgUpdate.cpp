/*
 * Reads the layout back into the controls. Each Update method returns unless both layout and
 * validator exist, and some refill their list when fill is true (the handlers pass false). Each
 * then sets the selection, the bound members and which controls are enabled or shown, and most end
 * by pushing the members to the controls with UpdateData(false). The enabling rules depend on
 * whether the layout is model space and on its plot type.
 */
#include <cmath>

#include <QCheckBox>
#include <QComboBox>

#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbSymbolTable.h"
#include "viewer/pagesetup/PageSetupDlg.h"
#include "viewer/pagesetup/PageSetupTables.h"

namespace {

// Inverse of plotTypeOf; any other type, such as 4, gives null and leaves the list unselected.
const char* plotAreaText(int type) {
  switch (type) {
    case 0: return "Display";
    case 1: return "Extents";
    case 2: return "Limits";
    case 3: return "View";
    case 5: return "Layout";
    default: return nullptr;
  }
}

// The views a layout of this kind can plot, in table order.
std::vector<OdString> viewNames(const OdDbPlotSettings& layout) {
  std::vector<OdString> names;
  OdDbDatabase* db = layout.database();
  // No database or no view table gives an empty list.
  auto table = db ? db->getViewTableId().openAs<OdDbViewTable>() : OdSmartPtr<OdDbViewTable>();
  if (!table) return names;
  // A view is kept when its space matches the layout's: a model layout keeps model views, since
  // false != true, and a paper layout keeps paperspace ones.
  for (const OdDbObjectId& id : table->recordIds())
    if (auto view = id.openAs<OdDbViewTableRecord>(); view && view->isPaperspaceView() != layout.modelType())
      names.push_back(view->getName());
  return names;
}

}  // namespace

void CPageSetupDlg::UpdatePlotArea(bool fill) {
  if (!Ready()) return;
  if (fill) {
    m_cbPlotArea->clear();
    m_cbPlotArea->addItem(QStringLiteral("Display"));
    m_cbPlotArea->addItem(QStringLiteral("Extents"));
    // The third entry depends on the layout: Limits for model space, Layout for paper space; View
    // is added only when named views exist.
    m_cbPlotArea->addItem(IsModelLayout() ? QStringLiteral("Limits") : QStringLiteral("Layout"));
    if (HasNamedViews()) m_cbPlotArea->addItem(QStringLiteral("View"));
  }
  const int type = m_pLayout->plotType();
  Show(1149, type == OdDbPlotSettings::kView);
  Show(1257, type == OdDbPlotSettings::kWindow);
  const char* text = plotAreaText(type);
  // A stored type with no entry here, for example View with no named views, selects nothing (-1).
  m_cbPlotArea->setCurrentIndex(text ? m_cbPlotArea->findText(QString::fromLatin1(text)) : -1);
  UpdateData(false);
}

void CPageSetupDlg::UpdateViewList(bool fill) {
  if (!Ready()) return;
  if (fill) {
    m_cbView->clear();
    for (const OdString& name : viewNames(*m_pLayout)) m_cbView->addItem(toQ(name));
  }
  m_cbView->setEnabled(m_cbView->count() > 0);
  // MatchFixedString matches the stored view name case-insensitively; an unknown name selects
  // nothing.
  if (m_cbView->count() > 0)
    m_cbView->setCurrentIndex(m_cbView->findText(toQ(m_pLayout->getPlotViewName()), Qt::MatchFixedString));
}

void CPageSetupDlg::UpdateOffsetAndPaper() {
  if (!Ready()) return;
  // A layout plot is never centred: its offset is its own.
  m_bCenter = m_pLayout->plotCentered() && m_pLayout->plotType() != OdDbPlotSettings::kLayout;
  Enable(1137, !m_bCenter);
  Enable(1138, !m_bCenter);
  double x = 0, y = 0;
  m_pLayout->getPlotOrigin(x, y);
  // Undoes the swap OnKillfocusOffset applies for a quarter turn.
  if (IsRotatedQuarter()) std::swap(x, y);
  const int units = m_pLayout->plotPaperUnits();
  // The origin is stored in millimetres; for inch paper it is divided by the first paper unit
  // factor for display.
  if (units == OdDbPlotSettings::kInches) {
    x /= PaperUnitNames[0].factor;
    y /= PaperUnitNames[0].factor;
  }
  m_dOffsetX = x;
  m_dOffsetY = y;
  m_dPaperImageOriginX = m_pLayout->getPaperImageOrigin().x;
  m_dPaperImageOriginY = m_pLayout->getPaperImageOrigin().y;
  // The margins come back in left, bottom, right, top order.
  m_pLayout->getPlotPaperMargins(m_dMarginLeft, m_dMarginBottom, m_dMarginRight, m_dMarginTop);
  m_strCanonicalPaperName = toQ(m_pLayout->getCanonicalMediaName());
  m_strOffsetXUnits = PaperUnitText(units, m_dOffsetX);
  m_strOffsetYUnits = PaperUnitText(units, m_dOffsetY);
  UpdateData(false);
}

void CPageSetupDlg::UpdateScale(bool fill) {
  if (!Ready()) return;
  if (fill) {
    m_cbScale->clear();
    for (const StandardScaleRow& row : StandardScaleTable) m_cbScale->addItem(QString::fromUtf8(row.text));
  }
  int T = m_pLayout->stdScaleType();
  // An out-of-range type falls back to 0, keeping StandardScaleTable[T] in bounds.
  if (T < 0 || T >= kStandardScaleCount) T = 0;
  const bool S = m_pLayout->useStandardScale();
  const bool layoutPlot = m_pLayout->plotType() == OdDbPlotSettings::kLayout;
  // Row 0 stands for a custom or fitted scale. Example: standard type 0 on a non-layout plot
  // checks Fit to paper, disables the scale controls and shows the custom print scale numbers;
  // standard type 5 selects row 5 and shows that row's paper and drawing units.
  m_cbScale->setCurrentIndex(S && T != 0 ? T : 0);
  m_bFitToPaper = S && T == 0 && !layoutPlot;
  m_bScaleLineweights = m_pLayout->scaleLineweights();
  // Matches UpdateOffsetAndPaper: a layout plot is never centred.
  if (layoutPlot) m_bCenter = 0;
  // Scale lineweights is offered only on paper layouts.
  Enable(1260, !IsModelLayout());
  Enable(1259, !layoutPlot);
  Enable(1258, !layoutPlot);
  for (unsigned id : {1136u, 1139u, 1140u}) Enable(id, !m_bFitToPaper);
  if (S && !m_bFitToPaper) {
    m_dScaleNumerator = StandardScaleTable[T].paperUnits;
    m_dScaleDenominator = StandardScaleTable[T].drawingUnits;
  } else {
    m_pLayout->getCustomPrintScale(m_dScaleNumerator, m_dScaleDenominator);
  }
  m_strScaleUnits = PaperUnitText(m_pLayout->plotPaperUnits(), m_dScaleNumerator) + QStringLiteral(" =");
  m_strDrawingUnits = PaperUnitText(3, m_dScaleDenominator);
  UpdateData(false);
}

void CPageSetupDlg::UpdateOrientation() {
  if (!Ready()) return;
  const int R = m_pLayout->plotRotation();
  m_nOrientation = R & 1;
  // Bit 0 of the rotation reads as the orientation on portrait paper and is flipped on landscape
  // paper; bit 1 means upside down. Example: rotation 1 on portrait paper gives orientation 1, not
  // upside down.
  if (!IsPaperPortrait()) m_nOrientation = 1 - m_nOrientation;
  m_bUpsideDown = (R >> 1) & 1;
  UpdateData(false);
}

void CPageSetupDlg::UpdatePlotOptions() {
  if (!Ready()) return;
  m_bPlotObjectLineweights = m_pLayout->printLineweights();
  m_bPlotWithPlotStyles = m_pLayout->plotPlotStyles();
  m_bPlotPaperspaceLast = m_pLayout->drawViewportsFirst();
  m_bHidePaperspaceObjects = m_pLayout->plotHidden();
  Enable(1265, !IsModelLayout());
  Enable(1263, !IsModelLayout());
  // With plot styles on, the lineweights box is disabled and shown checked; only the member
  // changes, not the layout.
  Enable(1262, !m_bPlotWithPlotStyles);
  if (m_bPlotWithPlotStyles) m_bPlotObjectLineweights = 1;
  UpdateData(false);
}

void CPageSetupDlg::UpdateShadePlot(bool fill) {
  if (!Ready()) return;
  // Row order must follow the resolution and shade plot enums, since the handlers cast rows
  // straight to them.
  if (fill) {
    m_cbQuality->clear();
    for (const char* text : {"Draft", "Preview", "Normal", "Presentation", "Maximum", "Custom"})
      m_cbQuality->addItem(QString::fromLatin1(text));
    m_cbShadePlot->clear();
    for (const char* text : {"As displayed", "Wireframe", "Hidden", "Rendered"})
      m_cbShadePlot->addItem(QString::fromLatin1(text));
  }
  const int mode = m_pLayout->shadePlot(), level = m_pLayout->shadePlotResLevel();
  m_cbShadePlot->setCurrentIndex(mode);
  m_cbQuality->setCurrentIndex(level);
  // DPI is read only for the custom level; otherwise the edit keeps its last value.
  if (level == OdDbPlotSettings::kCustom) m_nDpi = m_pLayout->shadePlotCustomDPI();
  // Model layouts: shade mode always editable, quality only for as-displayed or rendered. Paper
  // layouts: shade mode locked, quality always editable.
  if (IsModelLayout()) {
    const bool quality = mode == OdDbPlotSettings::kAsDisplayed || mode == OdDbPlotSettings::kRendered;
    m_cbShadePlot->setEnabled(true);
    m_cbQuality->setEnabled(quality);
    Enable(1152, level == OdDbPlotSettings::kCustom && quality);
  } else {
    m_cbShadePlot->setEnabled(false);
    m_cbQuality->setEnabled(true);
    Enable(1152, level == OdDbPlotSettings::kCustom);
  }
  UpdateData(false);
}

void CPageSetupDlg::UpdatePlotStyleTables(bool fill) {
  if (!Ready()) return;
  if (fill) {
    m_cbStyleTable->clear();
    m_cbStyleTable->addItem(QStringLiteral("None"));
    for (const OdString& name : m_pValidator->plotStyleSheetList()) m_cbStyleTable->addItem(toQ(name));
  }
  const OdString sheet = m_pLayout->getCurrentStyleSheet();
  int index = 0;
  // Row 0 is None; a sheet matches case-insensitively, the last match wins, and no match leaves
  // None.
  if (!sheet.isEmpty())
    for (int i = 1; i < m_cbStyleTable->count(); ++i)
      if (m_cbStyleTable->itemText(i).compare(toQ(sheet), Qt::CaseInsensitive) == 0) index = i;
  m_cbStyleTable->setCurrentIndex(index);
  // Syncs the edit button and writes the selected name back through the validator.
  OnSelchangeStyleTable();
  Enable(1276, !IsModelLayout());
  m_bDisplayPlotStyles = m_pLayout->showPlotStyles();
  UpdateData(false);
}

void CPageSetupDlg::UpdateWindowFields() {
  if (!Ready()) return;
  // The window is only read back here for the read-only fields, never set.
  m_pLayout->getPlotWindowArea(m_dWindowMinX, m_dWindowMinY, m_dWindowMaxX, m_dWindowMaxY);
  UpdateData(false);
}
