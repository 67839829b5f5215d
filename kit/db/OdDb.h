#pragma once

#include <cstdint>

// Common enumerations of the drawing database.

using OdDbHandle = std::uint64_t;  // an object's handle; 0 is no object

namespace OdDb {

enum OpenMode { kNotOpen = -1, kForRead = 0, kForWrite = 1, kForNotify = 2 };

// Lineweights in hundredths of a millimetre, or one of the three special values. Two bytes: every
// entity keeps one.
enum LineWeight : std::int16_t {
  kLnWt000 = 0,
  kLnWt005 = 5,
  kLnWt009 = 9,
  kLnWt013 = 13,
  kLnWt015 = 15,
  kLnWt018 = 18,
  kLnWt020 = 20,
  kLnWt025 = 25,
  kLnWt030 = 30,
  kLnWt035 = 35,
  kLnWt040 = 40,
  kLnWt050 = 50,
  kLnWt053 = 53,
  kLnWt060 = 60,
  kLnWt070 = 70,
  kLnWt080 = 80,
  kLnWt090 = 90,
  kLnWt100 = 100,
  kLnWt106 = 106,
  kLnWt120 = 120,
  kLnWt140 = 140,
  kLnWt158 = 158,
  kLnWt200 = 200,
  kLnWt211 = 211,
  kLnWtByLayer = -1,
  kLnWtByBlock = -2,
  kLnWtByLwDefault = -3
};

// How an entity or layer names its plot style (named plot style drawings).
enum PlotStyleNameType {
  kPlotStyleNameByLayer = 0,
  kPlotStyleNameByBlock = 1,
  kPlotStyleNameIsDictDefault = 2,
  kPlotStyleNameById = 3
};

enum Visibility { kVisible = 0, kInvisible = 1 };

// Text alignment (TEXT group codes 72 and 73).
enum TextHorzMode { kTextLeft = 0, kTextCenter = 1, kTextRight = 2, kTextAlign = 3, kTextMid = 4, kTextFit = 5 };
enum TextVertMode { kTextBase = 0, kTextBottom = 1, kTextVertMid = 2, kTextTop = 3 };

}  // namespace OdDb

// Every class of object the database holds; the renderer switches on it. Unknown kinds read from a
// file are kept as kProxyEntity / kUnknownEntity / kUnknownObject with their file names.
enum class OdDbKind : std::uint16_t {
  // entities
  kLine,
  kPoint,
  kCircle,
  kArc,
  kEllipse,
  kPolyline,
  k2dPolyline,
  k3dPolyline,
  kPolyFaceMesh,
  kPolygonMesh,
  kSpline,
  kText,
  kMText,
  kAttribute,
  kAttributeDefinition,
  kBlockReference,
  kMInsertBlock,
  kDimension,
  kLeader,
  kHatch,
  kSolid,
  kTrace,
  kFace,
  kXline,
  kRay,
  kMline,
  kRasterImage,
  kWipeout,
  kViewport,
  kMLeader,
  kTable,
  kShape,
  kSubDMesh,
  kFcf,
  kProxyEntity,
  kUnknownEntity,
  // table records and tables
  kLayerTableRecord,
  kLinetypeTableRecord,
  kTextStyleTableRecord,
  kBlockTableRecord,
  kViewportTableRecord,
  kViewTableRecord,
  kDimStyleTableRecord,
  kUCSTableRecord,
  kRegAppTableRecord,
  kLayerTable,
  kLinetypeTable,
  kTextStyleTable,
  kBlockTable,
  kViewportTable,
  kViewTable,
  kDimStyleTable,
  kUCSTable,
  kRegAppTable,
  // other objects
  kDictionary,
  kDictionaryWithDefault,
  kLayout,
  kPlotSettings,
  kMlineStyle,
  kRasterImageDef,
  kXrecord,
  kPlaceHolder,
  kWipeoutVariables,
  kSpatialFilter,
  kSortentsTable,
  kUnknownObject,
  kCount
};

// True for the kinds up to kUnknownEntity.
constexpr bool odDbIsEntityKind(OdDbKind k) { return k <= OdDbKind::kUnknownEntity; }
