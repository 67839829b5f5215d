#pragma once

#include <string>
#include <vector>

#include "kit/db/OdDbObject.h"

// ACAD_PROXY_ENTITY: kept with its class name and the proxy graphics the file stored for it.
class OdDbProxyEntity : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbProxyEntity, kProxyEntity)
public:
  OdString originalDxfName;
  int originalClassId = 0;
  std::string graphicsData;  // raw proxy graphics bytes (group 310 chunks)
  OdString dxfName() const override { return OdString("ACAD_PROXY_ENTITY"); }
};

// An entity of a type the kit does not draw: kept so that counts and ownership stay right.
class OdDbUnknownEntity : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbUnknownEntity, kUnknownEntity)
public:
  OdString typeName;  // DXF type name as read
  std::string graphicsData;  // the graphics the file stored for it (as a proxy's), when any
  std::string modelerData;   // solids, regions, bodies and surfaces: their ACIS model (SAT text or SAB)
  std::string modelerProblem;  // why a model the entity holds cannot be drawn, for the read warnings
  bool modelerPending = false;  // its model is kept in the file's data section, read after it
  OdString dxfName() const override { return typeName; }
};

// An object of a type the kit does not interpret.
class OdDbUnknownObject : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbUnknownObject, kUnknownObject)
public:
  OdString typeName;
  OdString dxfName() const override { return typeName; }
};

// XRECORD: plain data items.
class OdDbXrecord : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbXrecord, kXrecord)
public:
  std::vector<OdDbXDataItem> items;
};

// SPATIAL_FILTER: the clip boundary of a block reference (XCLIP), found through the reference's
// extension dictionary under "ACAD_FILTER" / "SPATIAL".
class OdDbSpatialFilter : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbSpatialFilter, kSpatialFilter)
public:
  std::vector<OdGePoint2d> boundary;  // two points: the corners of a rectangle
  bool enabled = true;                // clipping on (XCLIP ON/OFF)
  // The inverse of the reference's placement when it was clipped: the boundary into block
  // coordinates.
  OdGeMatrix3d inverseInsert;
};

// WIPEOUTVARIABLES (the named objects' "ACAD_WIPEOUT_VARS"): whether wipeouts show their frames
// (0 no, 1 shown and plotted, 2 shown but not plotted).
class OdDbWipeoutVariables : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbWipeoutVariables, kWipeoutVariables)
public:
  int displayFrame = 0;
  OdString dxfName() const override { return OdString("WIPEOUTVARIABLES"); }
};

// ACDBPLACEHOLDER: the entries of the plot style name dictionary.
class OdDbPlaceHolder : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbPlaceHolder, kPlaceHolder)
};
