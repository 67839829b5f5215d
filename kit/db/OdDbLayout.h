#pragma once

#include "kit/db/OdDbPlotSettings.h"

// LAYOUT: a model or paper tab; the plot settings plus its block, tab order, limits and extents.
class OdDbLayout : public OdDbPlotSettings {
  ODDB_DECLARE_MEMBERS(OdDbLayout, kLayout)
public:
  const OdString& getLayoutName() const { return m_name; }
  void setLayoutName(const OdString& name) {
    assertWriteEnabled();
    m_name = name;
  }
  int getTabOrder() const { return m_tabOrder; }
  void setTabOrder(int order) {
    assertWriteEnabled();
    m_tabOrder = order;
  }
  OdDbObjectId getBlockTableRecordId() const { return OdDbObjectId(database(), m_block); }
  void setBlockTableRecordId(OdDbHandle h) {
    assertWriteEnabled();
    m_block = h;
  }
  // The last active viewport as stored (group 331).
  OdDbObjectId activeViewportId() const { return OdDbObjectId(database(), m_activeViewport); }
  void setActiveViewportId(OdDbHandle h) {
    assertWriteEnabled();
    m_activeViewport = h;
  }
  // The paper viewport of a paper layout: its VIEWPORT numbered 1, else its first VIEWPORT;
  // null for the model layout or a layout without viewports.
  OdDbObjectId overallVportId() const;

  int layoutFlags = 1;  // 70: 1 PSLTSCALE, 2 LIMCHECK
  OdGePoint2d limMin{0, 0}, limMax{12, 9};
  OdGePoint3d insertionBase;
  OdGePoint3d extMin{1e20, 1e20, 1e20}, extMax{-1e20, -1e20, -1e20};
  double elevation = 0;
  OdGePoint3d ucsOrigin;
  OdGeVector3d ucsXAxis{1, 0, 0}, ucsYAxis{0, 1, 0};
  int ucsOrthographicType = 0;

private:
  OdString m_name;
  int m_tabOrder = 0;
  OdDbHandle m_block = 0;
  OdDbHandle m_activeViewport = 0;
};

using OdDbLayoutPtr = OdSmartPtr<OdDbLayout>;
