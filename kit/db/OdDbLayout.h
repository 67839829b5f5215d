/*
 * Holds one layout tab on top of the inherited plot settings: its name, tab order, limits,
 * extents, elevation and UCS, plus its block table record and last active viewport kept as
 * handles. Every setter calls assertWriteEnabled before writing, so an open transaction records
 * the object and an abort brings back the old values. The id getters pair a stored handle with the
 * layout's own database().
 */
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
  // Only the handle is stored; the id is rebuilt on each call from database(), so it always names
  // a record of the layout's own database.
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
  // The paper viewport of a paper layout: its VIEWPORT numbered 1; null for the model layout or
  // a layout without one.
  OdDbObjectId overallVportId() const;

  int layoutFlags() const { return m_layoutFlags; }  // 70: 1 PSLTSCALE, 2 LIMCHECK
  void setLayoutFlags(int flags) {
    assertWriteEnabled();
    m_layoutFlags = flags;
  }
  const OdGePoint2d& limMin() const { return m_limMin; }
  const OdGePoint2d& limMax() const { return m_limMax; }
  void setLimits(const OdGePoint2d& min, const OdGePoint2d& max) {
    assertWriteEnabled();
    m_limMin = min;
    m_limMax = max;
  }
  const OdGePoint3d& insertionBase() const { return m_insertionBase; }
  void setInsertionBase(const OdGePoint3d& p) {
    assertWriteEnabled();
    m_insertionBase = p;
  }
  const OdGePoint3d& extMin() const { return m_extMin; }
  const OdGePoint3d& extMax() const { return m_extMax; }
  // Both corners are stored as given; nothing here checks that min lies below max.
  void setExtents(const OdGePoint3d& min, const OdGePoint3d& max) {
    assertWriteEnabled();
    m_extMin = min;
    m_extMax = max;
  }
  double elevation() const { return m_elevation; }
  void setElevation(double e) {
    assertWriteEnabled();
    m_elevation = e;
  }
  const OdGePoint3d& ucsOrigin() const { return m_ucsOrigin; }
  const OdGeVector3d& ucsXAxis() const { return m_ucsXAxis; }
  const OdGeVector3d& ucsYAxis() const { return m_ucsYAxis; }
  // The axes are stored as given, without normalizing them or checking them against each other.
  void setUcs(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis) {
    assertWriteEnabled();
    m_ucsOrigin = origin;
    m_ucsXAxis = xAxis;
    m_ucsYAxis = yAxis;
  }
  int ucsOrthographicType() const { return m_ucsOrthographicType; }
  void setUcsOrthographicType(int type) {
    assertWriteEnabled();
    m_ucsOrthographicType = type;
  }

private:
  OdString m_name;
  int m_tabOrder = 0;
  OdDbHandle m_block = 0;
  OdDbHandle m_activeViewport = 0;
  // The default 1 sets PSLTSCALE and clears LIMCHECK, matching the header's psLtScale default of
  // true.
  int m_layoutFlags = 1;
  OdGePoint2d m_limMin{0, 0}, m_limMax{12, 9};
  OdGePoint3d m_insertionBase;
  // Extents start inverted, with min at 1e20 and max at -1e20, so a layout whose extents were
  // never set has min greater than max.
  OdGePoint3d m_extMin{1e20, 1e20, 1e20}, m_extMax{-1e20, -1e20, -1e20};
  double m_elevation = 0;
  OdGePoint3d m_ucsOrigin;
  OdGeVector3d m_ucsXAxis{1, 0, 0}, m_ucsYAxis{0, 1, 0};
  int m_ucsOrthographicType = 0;
};

using OdDbLayoutPtr = OdSmartPtr<OdDbLayout>;
