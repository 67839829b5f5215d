#pragma once

#include "kit/db/OdDbObject.h"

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
};

// MTEXT: paragraph text. `contents` keeps the inline formatting codes (\P, \f, {...}); group 3
// chunks are already joined and \U+XXXX / \M+ escapes decoded.
class OdDbMText : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbMText, kMText)
public:
  enum AttachmentPoint { kTopLeft = 1, kTopCenter, kTopRight, kMiddleLeft, kMiddleCenter, kMiddleRight,
                         kBottomLeft, kBottomCenter, kBottomRight };
  enum FlowDirection { kLtoR = 1, kTtoB = 3, kByStyle = 5 };
  OdGePoint3d location;          // world
  OdGeVector3d normal{0, 0, 1};
  OdGeVector3d direction{1, 0, 0};  // world x axis of the text (group 11, or from rotation 50)
  double textHeight = 0;
  double width = 0;              // reference rectangle width (0: no wrapping)
  double actualHeight = 0, actualWidth = 0;
  AttachmentPoint attachment = kTopLeft;
  FlowDirection flowDirection = kLtoR;
  int lineSpacingStyle = 1;      // 1 at least, 2 exactly
  double lineSpacingFactor = 1;
  OdString contents;
  OdDbObjectId textStyleId;
  int backgroundFlags = 0;       // 1 fill with colour, 2 fill with the drawing background
  double backgroundScale = 1.5;
  OdCmColor backgroundColor;
  int backgroundTransparency = 0;
};

using OdDbTextPtr = OdSmartPtr<OdDbText>;
using OdDbMTextPtr = OdSmartPtr<OdDbMText>;
using OdDbAttributePtr = OdSmartPtr<OdDbAttribute>;
