/*
 * Gives the DXF type name for each object kind and counts a database's entities by the name each
 * object reports. Counts are grouped by the block that holds the entity: model space, paper space,
 * or any other block.
 */
#include "kit/db/OdDbEntityNames.h"

#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbSymbolTable.h"

// Several kinds share one name, such as every old-style polyline and mesh under "POLYLINE" and
// both insert kinds under "INSERT". Unknown kinds, including kCount, give "".
const char* odDbDxfNameOfKind(OdDbKind kind) {
  switch (kind) {
    case OdDbKind::kLine: return "LINE";
    case OdDbKind::kPoint: return "POINT";
    case OdDbKind::kCircle: return "CIRCLE";
    case OdDbKind::kArc: return "ARC";
    case OdDbKind::kEllipse: return "ELLIPSE";
    case OdDbKind::kPolyline: return "LWPOLYLINE";
    case OdDbKind::k2dPolyline:
    case OdDbKind::k3dPolyline:
    case OdDbKind::kPolyFaceMesh:
    case OdDbKind::kPolygonMesh: return "POLYLINE";
    case OdDbKind::kSpline: return "SPLINE";
    case OdDbKind::kText: return "TEXT";
    case OdDbKind::kMText: return "MTEXT";
    case OdDbKind::kAttribute: return "ATTRIB";
    case OdDbKind::kAttributeDefinition: return "ATTDEF";
    case OdDbKind::kBlockReference:
    case OdDbKind::kMInsertBlock: return "INSERT";
    case OdDbKind::kDimension: return "DIMENSION";
    case OdDbKind::kLeader: return "LEADER";
    case OdDbKind::kHatch: return "HATCH";
    case OdDbKind::kSolid: return "SOLID";
    case OdDbKind::kTrace: return "TRACE";
    case OdDbKind::kFace: return "3DFACE";
    case OdDbKind::kXline: return "XLINE";
    case OdDbKind::kRay: return "RAY";
    case OdDbKind::kMline: return "MLINE";
    case OdDbKind::kRasterImage: return "IMAGE";
    case OdDbKind::kWipeout: return "WIPEOUT";
    case OdDbKind::kViewport: return "VIEWPORT";
    case OdDbKind::kMLeader: return "MULTILEADER";
    case OdDbKind::kTable: return "ACAD_TABLE";
    case OdDbKind::kShape: return "SHAPE";
    case OdDbKind::kSubDMesh: return "MESH";
    case OdDbKind::kFcf: return "TOLERANCE";
    case OdDbKind::kProxyEntity: return "ACAD_PROXY_ENTITY";
    case OdDbKind::kUnknownEntity: return "";
    case OdDbKind::kLayerTableRecord: return "LAYER";
    case OdDbKind::kLinetypeTableRecord: return "LTYPE";
    case OdDbKind::kTextStyleTableRecord: return "STYLE";
    case OdDbKind::kBlockTableRecord: return "BLOCK_RECORD";
    case OdDbKind::kViewportTableRecord: return "VPORT";
    case OdDbKind::kViewTableRecord: return "VIEW";
    case OdDbKind::kDimStyleTableRecord: return "DIMSTYLE";
    case OdDbKind::kUCSTableRecord: return "UCS";
    case OdDbKind::kRegAppTableRecord: return "APPID";
    case OdDbKind::kLayerTable:
    case OdDbKind::kLinetypeTable:
    case OdDbKind::kTextStyleTable:
    case OdDbKind::kBlockTable:
    case OdDbKind::kViewportTable:
    case OdDbKind::kViewTable:
    case OdDbKind::kDimStyleTable:
    case OdDbKind::kUCSTable:
    case OdDbKind::kRegAppTable: return "TABLE";
    case OdDbKind::kDictionary: return "DICTIONARY";
    case OdDbKind::kDictionaryWithDefault: return "ACDBDICTIONARYWDFLT";
    case OdDbKind::kLayout: return "LAYOUT";
    case OdDbKind::kPlotSettings: return "PLOTSETTINGS";
    case OdDbKind::kMlineStyle: return "MLINESTYLE";
    case OdDbKind::kRasterImageDef: return "IMAGEDEF";
    case OdDbKind::kXrecord: return "XRECORD";
    case OdDbKind::kPlaceHolder: return "ACDBPLACEHOLDER";
    case OdDbKind::kWipeoutVariables: return "WIPEOUTVARIABLES";
    case OdDbKind::kSpatialFilter: return "SPATIAL_FILTER";
    case OdDbKind::kSortentsTable: return "SORTENTSTABLE";
    case OdDbKind::kUnknownObject:
    case OdDbKind::kCount: return "";
  }
  // Reached only by a value that matches no enumerator.
  return "";
}

// Walks every record of the block table and each record's entity list.
OdDbEntityCounts odDbCountEntities(const OdDbDatabase& db) {
  OdDbEntityCounts counts;
  auto table = db.getBlockTableId().openAs<OdDbBlockTable>();
  // With no block table, all three maps stay empty.
  if (!table) return counts;
  for (const OdDbObjectId& bid : table->recordIds()) {
    auto block = bid.openAs<OdDbBlockTableRecord>();
    if (!block) continue;
    // Model space is tested first, and every paper space block adds to the same map.
    auto& target = block->isModelSpace() ? counts.model : block->isPaperSpace() ? counts.paper : counts.blocks;
    for (const OdDbObjectId& eid : block->entities) {
      // Ids that no longer resolve to an object are skipped.
      OdDbObject* e = db.object(eid.getHandle());
      if (!e) continue;
      // Counts under the object's own dxfName rather than its kind. A dimension whose typeName is
      // "ARC_DIMENSION" counts under that name, not "DIMENSION".
      ++target[e->dxfName().toUtf8()];
    }
  }
  return counts;
}
