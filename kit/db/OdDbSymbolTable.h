#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "kit/db/OdDbObject.h"

// Base of the table records: a name unique in its table (compared without ASCII case) and the
// DXF group 70 flags (16 xref dependent, 32 resolved xref, 64 referenced).
class OdDbSymbolTableRecord : public OdDbObject {
public:
  OdString name;
  int flags = 0;
  const OdString& getName() const { return name; }
  bool isDependent() const { return flags & 16; }
};

// LAYER. A negative colour in the file means off; flags 1 frozen, 4 locked.
class OdDbLayerTableRecord : public OdDbSymbolTableRecord {
  ODDB_DECLARE_MEMBERS(OdDbLayerTableRecord, kLayerTableRecord)
public:
  OdCmColor color = OdCmColor::fromIndex(7);
  bool isOff = false;
  OdDbObjectId linetypeId;
  OdDb::LineWeight lineWeight = OdDb::kLnWtByLwDefault;
  bool isPlottable = true;
  OdDbObjectId plotStyleNameId;  // placeholder of the plot style name dictionary
  OdDbObjectId materialId;
  std::int32_t transparency = 0;
  bool isFrozen() const { return flags & 1; }
  bool isLocked() const { return flags & 4; }
};

// One element of a linetype pattern: a dash (positive), gap (negative) or dot (0), with an
// optional shape or text drawn at its start.
struct OdDbLinetypeDash {
  double length = 0;
  int complexType = 0;   // group 74: 0 none, 1 absolute rotation, 2 text, 4 shape
  int shapeNumber = 0;   // group 75 (shape code; text index for text)
  OdDbObjectId styleId;  // text style of the shape file or the text
  double scale = 1;      // 46
  double rotation = 0;   // 50, radians
  bool absoluteRotation = false;
  OdGeVector2d offset;  // 44, 45
  OdString text;        // 9
  bool isShape() const { return complexType & 4; }
  bool isText() const { return complexType & 2; }
};

// LTYPE: the dash pattern.
class OdDbLinetypeTableRecord : public OdDbSymbolTableRecord {
  ODDB_DECLARE_MEMBERS(OdDbLinetypeTableRecord, kLinetypeTableRecord)
public:
  OdString description;
  int alignment = 'A';
  double patternLength = 0;
  std::vector<OdDbLinetypeDash> dashes;
  bool scaledToFit = false;
};

// STYLE: a text style (or, with flag 1, a shape file). TrueType styles name a .ttf file and often
// keep the face name in the ACAD xdata (`typeface`).
class OdDbTextStyleTableRecord : public OdDbSymbolTableRecord {
  ODDB_DECLARE_MEMBERS(OdDbTextStyleTableRecord, kTextStyleTableRecord)
public:
  OdString fileName;            // 3: primary font file (txt, simplex.shx, arial.ttf)
  OdString bigFontFileName;     // 4
  double textSize = 0;          // 40: fixed height, 0 not fixed
  double xScale = 1;            // 41: width factor
  double obliquingAngle = 0;    // 50
  double priorSize = 2.5;       // 42
  int textGenerationFlags = 0;  // 71: 2 backward, 4 upside down
  OdString typeface;            // TrueType face from xdata (empty when none)
  int ttfFlags = 0;             // xdata 1071: pitch and family, charset, bold/italic bits
  bool isShapeFile() const { return flags & 1; }
  bool isVertical() const { return flags & 4; }
};

// BLOCK_RECORD with the block's definition: base point and the entities in drawing order.
class OdDbBlockTableRecord : public OdDbSymbolTableRecord {
  ODDB_DECLARE_MEMBERS(OdDbBlockTableRecord, kBlockTableRecord)
public:
  enum BlockFlags {
    kAnonymous = 1,
    kHasAttributes = 2,
    kExternalReference = 4,
    kOverlay = 8,
    kExternal = 16,
    kResolved = 32,
    kReferenced = 64
  };
  OdGePoint3d origin;
  OdString description;
  OdString pathName;   // xref path
  int blockFlags = 0;  // BLOCK group 70
  int insertUnits = 0;
  bool explodable = true;
  bool scaleUniformly = false;
  OdDbObjectId layoutId;  // LAYOUT object for *Model_Space and paper space blocks
  std::vector<OdDbObjectId> entities;

  OdDbObjectId getLayoutId() const { return layoutId; }
  bool isLayout() const { return !layoutId.isNull(); }
  bool isAnonymous() const { return blockFlags & kAnonymous; }
  bool isFromExternalReference() const { return blockFlags & (kExternalReference | kOverlay); }
  bool isModelSpace() const;  // "*Model_Space"
  bool isPaperSpace() const;  // "*Paper_Space..." (any paper layout block)
  // Appends an entity: adds it to the database when needed and sets its owner.
  OdDbObjectId appendOdDbEntity(const OdSmartPtr<OdDbEntity>& entity);
};

// VPORT: tiled model viewports; "*ACTIVE" is the current one.
class OdDbViewportTableRecord : public OdDbSymbolTableRecord {
  ODDB_DECLARE_MEMBERS(OdDbViewportTableRecord, kViewportTableRecord)
public:
  OdGePoint2d lowerLeftCorner{0, 0}, upperRightCorner{1, 1};
  OdGePoint2d centerPoint;  // 12, DCS
  OdGePoint2d snapBase, snapSpacing{1, 1}, gridSpacing{1, 1};
  OdGeVector3d viewDirection{0, 0, 1};
  OdGePoint3d target;
  double height = 1;       // 40
  double aspectRatio = 1;  // 41: width / height
  double lensLength = 50;
  double frontClip = 0, backClip = 0;
  double snapAngle = 0, viewTwist = 0;
  int viewMode = 0;  // 71: 1 perspective, 2 front clip, 4 back clip, 16 front clip at eye
  int circleSides = 1000;
  OdGePoint3d ucsOrigin;
  OdGeVector3d ucsXAxis{1, 0, 0}, ucsYAxis{0, 1, 0};
  double width() const { return height * aspectRatio; }
  bool isPerspectiveOn() const { return viewMode & 1; }
};

// VIEW: a named view.
class OdDbViewTableRecord : public OdDbSymbolTableRecord {
  ODDB_DECLARE_MEMBERS(OdDbViewTableRecord, kViewTableRecord)
public:
  double height = 1, width = 1;
  OdGePoint2d centerPoint;  // DCS
  OdGeVector3d viewDirection{0, 0, 1};
  OdGePoint3d target;
  double lensLength = 50;
  double frontClip = 0, backClip = 0;
  double viewTwist = 0;
  int viewMode = 0;
  bool isPaperspaceView() const { return flags & 1; }
  bool isPerspectiveOn() const { return viewMode & 1; }
};

// DIMSTYLE: dimension variables by their DXF group code (DIMSCALE 40, DIMASZ 41, DIMTXT 140,
// DIMCLRD 176, DIMTXSTY 340, ...). Values as read: numbers in `reals`/`ints`, names in `texts`,
// references in `handles`.
class OdDbDimStyleTableRecord : public OdDbSymbolTableRecord {
  ODDB_DECLARE_MEMBERS(OdDbDimStyleTableRecord, kDimStyleTableRecord)
public:
  std::unordered_map<int, double> reals;
  std::unordered_map<int, int> ints;
  std::unordered_map<int, OdString> texts;
  std::unordered_map<int, OdDbHandle> handles;
  // Colour variables stored as true colours (0xRRGGBB); `ints` holds their nearest index colour.
  std::unordered_map<int, std::uint32_t> trueColors;
  double real(int code, double def) const;
  int integer(int code, int def) const;
};

// UCS: a named user coordinate system.
class OdDbUCSTableRecord : public OdDbSymbolTableRecord {
  ODDB_DECLARE_MEMBERS(OdDbUCSTableRecord, kUCSTableRecord)
public:
  OdGePoint3d origin;
  OdGeVector3d xAxis{1, 0, 0}, yAxis{0, 1, 0};
  double elevation = 0;
};

// APPID: a registered application name (of xdata).
class OdDbRegAppTableRecord : public OdDbSymbolTableRecord {
  ODDB_DECLARE_MEMBERS(OdDbRegAppTableRecord, kRegAppTableRecord)
};

// A symbol table: its records in file order with lookup by name (ASCII case-insensitive).
class OdDbSymbolTable : public OdDbObject {
public:
  // Id of the record with this name; null when none (erased records are not found).
  OdDbObjectId getAt(const OdString& name) const;
  bool has(const OdString& name) const { return !getAt(name).isNull(); }
  // The key names are found by: a-z folded to A-Z, nothing else (as the files' own tables do).
  static std::u16string lookupKey(const OdString& name);
  // Adds the record to the database when needed, sets its owner and lists it. Raises
  // OdError(eDuplicateKey) when the name is taken.
  OdDbObjectId add(const OdSmartPtr<OdDbSymbolTableRecord>& record);
  // Lists a record without claiming its name: the unnamed styles of shape files (linetypes refer to
  // them by id) and records of damaged files whose names are taken. getAt does not find them.
  OdDbObjectId append(const OdSmartPtr<OdDbSymbolTableRecord>& record);
  const std::vector<OdDbObjectId>& recordIds() const { return m_records; }
  // Called by the database when a record was renamed or restored.
  void rebuildIndex();

private:
  std::vector<OdDbObjectId> m_records;
  std::unordered_map<std::u16string, std::size_t> m_index;  // upper-cased name -> position
};

#define ODDB_DECLARE_TABLE(Class, Kind)  \
  class Class : public OdDbSymbolTable { \
    ODDB_DECLARE_MEMBERS(Class, Kind)    \
  };
ODDB_DECLARE_TABLE(OdDbLayerTable, kLayerTable)
ODDB_DECLARE_TABLE(OdDbLinetypeTable, kLinetypeTable)
ODDB_DECLARE_TABLE(OdDbTextStyleTable, kTextStyleTable)
ODDB_DECLARE_TABLE(OdDbBlockTable, kBlockTable)
ODDB_DECLARE_TABLE(OdDbViewTable, kViewTable)
ODDB_DECLARE_TABLE(OdDbDimStyleTable, kDimStyleTable)
ODDB_DECLARE_TABLE(OdDbUCSTable, kUCSTable)
ODDB_DECLARE_TABLE(OdDbRegAppTable, kRegAppTable)
#undef ODDB_DECLARE_TABLE

// VPORT table; its active viewport is the first "*ACTIVE" record.
class OdDbViewportTable : public OdDbSymbolTable {
  ODDB_DECLARE_MEMBERS(OdDbViewportTable, kViewportTable)
public:
  OdDbObjectId getActiveViewportId() const { return getAt(OdString("*ACTIVE")); }
};

using OdDbSymbolTablePtr = OdSmartPtr<OdDbSymbolTable>;
using OdDbBlockTableRecordPtr = OdSmartPtr<OdDbBlockTableRecord>;
using OdDbLayerTableRecordPtr = OdSmartPtr<OdDbLayerTableRecord>;
using OdDbLinetypeTableRecordPtr = OdSmartPtr<OdDbLinetypeTableRecord>;
using OdDbTextStyleTableRecordPtr = OdSmartPtr<OdDbTextStyleTableRecord>;
using OdDbViewportTableRecordPtr = OdSmartPtr<OdDbViewportTableRecord>;
using OdDbViewTableRecordPtr = OdSmartPtr<OdDbViewTableRecord>;
using OdDbViewportTablePtr = OdSmartPtr<OdDbViewportTable>;
using OdDbViewTablePtr = OdSmartPtr<OdDbViewTable>;
