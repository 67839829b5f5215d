/*
 * Holds the plot settings setters that take several values at once, each checking for write access
 * before storing, and finds a paper-space layout's overall viewport by scanning its block's
 * entities.
 */
#include "kit/db/OdDbLayout.h"

#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/db/OdDbViewport.h"

void OdDbPlotSettings::setPlotPaperMargins(double left, double bottom, double right, double top) {
  assertWriteEnabled();
  m_marginLeft = left;
  m_marginBottom = bottom;
  m_marginRight = right;
  m_marginTop = top;
}

void OdDbPlotSettings::setPlotWindowArea(double xmin, double ymin, double xmax, double ymax) {
  assertWriteEnabled();
  m_windowMin = {xmin, ymin};
  m_windowMax = {xmax, ymax};
}

void OdDbPlotSettings::setCustomPrintScale(double numerator, double denominator) {
  assertWriteEnabled();
  m_customScaleNumerator = numerator;
  m_customScaleDenominator = denominator;
}

OdDbObjectId OdDbLayout::overallVportId() const {
  // A model-space layout has no sheet viewport of its own, so the null id comes back at once
  // without opening the block.
  if (modelType()) return OdDbObjectId();
  auto block = getBlockTableRecordId().openAs<OdDbBlockTableRecord>();
  if (!block) return OdDbObjectId();
  // Only viewport 1 is the sheet's own: in a layout without it every viewport shows the model.
  for (const OdDbObjectId& id : block->entities) {
    auto vp = id.openAs<OdDbViewport>();
    if (vp && vp->number == 1) return id;
  }
  return OdDbObjectId();
}
