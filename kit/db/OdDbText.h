#pragma once

#include <memory>
#include <vector>

#include "kit/db/OdDbObject.h"

class OdDbMText;

// Single-line TEXT. `text` keeps the file's control codes (%%d, %%u, \U+XXXX already decoded).
class OdDbText : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbText, kText)
public:
  OdGePoint3d position;        // OCS, group 10
  OdGePoint3d alignmentPoint;  // OCS, group 11 (used unless left/base aligned)
  bool hasAlignmentPoint = false;
  double height = 0;
  double rotation = 0;
  double widthFactor = 1;
  double oblique = 0;
  OdString text;
  OdDbObjectId textStyleId;
  OdDb::TextHorzMode horizontalMode = OdDb::kTextLeft;
  OdDb::TextVertMode verticalMode = OdDb::kTextBase;
  bool mirroredInX = false;  // generation flag 2 (backward)
  bool mirroredInY = false;  // generation flag 4 (upside down)
  double thickness = 0;
  OdGeVector3d normal{0, 0, 1};
};

// ATTDEF: a text with a tag and prompt, drawn in the block definition only.
class OdDbAttributeDefinition : public OdDbText {
  ODDB_DECLARE_MEMBERS(OdDbAttributeDefinition, kAttributeDefinition)
public:
  enum Flags { kInvisible = 1, kConstant = 2, kVerify = 4, kPreset = 8 };
  OdString tag;
  OdString prompt;
  int flags = 0;
  int fieldLength = 0;
  bool lockPosition = false;
  bool isInvisible() const { return flags & kInvisible; }
  bool isConstant() const { return flags & kConstant; }
  // A multi-line attribute's text as MTEXT (its embedded object); null for one line.
  std::shared_ptr<OdDbMText> mtext;
};

// ATTRIB: a text belonging to an INSERT (listed in OdDbBlockReference::attributes).
class OdDbAttribute : public OdDbText {
  ODDB_DECLARE_MEMBERS(OdDbAttribute, kAttribute)
public:
  OdString tag;
  int flags = 0;  // as ATTDEF
  int fieldLength = 0;
  bool lockPosition = false;
  bool isInvisible() const { return flags & 1; }
  // A multi-line attribute's text as MTEXT (its embedded object); null for one line.
  std::shared_ptr<OdDbMText> mtext;
};

// MTEXT: paragraph text. `contents` keeps the inline formatting codes (\P, \f, {...}); group 3
// chunks are already joined and \U+XXXX / \M+ escapes decoded.
class OdDbMText : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbMText, kMText)
public:
  enum AttachmentPoint {
    kTopLeft = 1,
    kTopCenter,
    kTopRight,
    kMiddleLeft,
    kMiddleCenter,
    kMiddleRight,
    kBottomLeft,
    kBottomCenter,
    kBottomRight
  };
  enum FlowDirection { kLtoR = 1, kTtoB = 3, kByStyle = 5 };
  OdGePoint3d location;  // world
  OdGeVector3d normal{0, 0, 1};
  OdGeVector3d direction{1, 0, 0};  // world x axis of the text (group 11, or from rotation 50)
  double textHeight = 0;
  double width = 0;  // reference rectangle width (0: no wrapping)
  double actualHeight = 0, actualWidth = 0;
  AttachmentPoint attachment = kTopLeft;
  FlowDirection flowDirection = kLtoR;
  int lineSpacingStyle = 1;  // 1 at least, 2 exactly
  double lineSpacingFactor = 1;
  OdString contents;
  OdDbObjectId textStyleId;
  int backgroundFlags = 0;  // 1 fill with colour, 2 fill with the drawing background
  double backgroundScale = 1.5;
  OdCmColor backgroundColor;
  int backgroundTransparency = 0;

  // Height of the text frame (group 46, "defined height"); 0 when the frame follows the text.
  // Static columns and dynamic columns with auto height use it as the height of every column.
  double definedHeight = 0;

  // Columns as stored (R2018 groups 75/76/78/79/48/49/50 or the embedded object; older files
  // keep the same values in "ACAD" xdata, read by mtextColumnsFromXData()).
  enum ColumnType { kNoColumns = 0, kStaticColumns = 1, kDynamicColumns = 2 };
  ColumnType columnType = kNoColumns;
  int columnCount = 0;                // static: the count; dynamic: as saved (auto height: a hint)
  double columnWidth = 0;             // every column has this width
  double columnGutter = 0;            // space between two columns
  bool columnAutoHeight = false;      // dynamic: every column is definedHeight high
  bool columnFlowReversed = false;    // columns run right to left
  std::vector<double> columnHeights;  // dynamic without auto height: the height of each column
  // Files before R2018 save each further column as an MTEXT entity of its own: the first one
  // lists them here and holds only the first column's text; each of them points back to it.
  std::vector<OdDbObjectId> linkedColumns;
  OdDbObjectId columnOwner;
  bool hasColumns() const { return columnType != kNoColumns; }
};

// Reads the column data that older files keep in the "ACAD" xdata of an MTEXT
// ("ACAD_MTEXT_COLUMN_INFO_BEGIN" ... "_END", "ACAD_MTEXT_DEFINED_HEIGHT_BEGIN" ... and
// "ACAD_MTEXT_COLUMNS_BEGIN" with the handles of the linked column entities, which then get
// their `columnOwner`). Call it once the drawing's objects are all in the database. Fields the
// entity already has from its own groups are kept; damaged data is skipped item by item.
void mtextColumnsFromXData(OdDbMText& mtext);

// SHAPE: one shape of a compiled shape file, found by name (DXF) or by number in the file of a
// shape-file text style (`styleId`, DWG).
class OdDbShape : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbShape, kShape)
public:
  OdGePoint3d position;    // OCS, group 10
  double size = 1;         // 40: the height of the shape file's "above" value
  double rotation = 0;     // 50
  double widthFactor = 1;  // 41
  double oblique = 0;      // 51
  double thickness = 0;    // 39
  OdGeVector3d normal{0, 0, 1};
  OdString name;         // 2
  int shapeNumber = 0;   // 0: by name
  OdDbObjectId styleId;  // null: any shape-file style of the drawing
};

using OdDbTextPtr = OdSmartPtr<OdDbText>;
using OdDbMTextPtr = OdSmartPtr<OdDbMText>;
using OdDbAttributePtr = OdSmartPtr<OdDbAttribute>;
