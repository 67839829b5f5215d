#pragma once

#include <vector>

#include "kit/db/OdDbObject.h"
#include "kit/ge/OdGeScale3d.h"

// DIMENSION of any kind: drawn through its anonymous block ("*D..."), which holds the lines, arrows
// and text in world coordinates: draw the block without any transform. `blockInsertion` (group 12)
// is only the insertion point for baseline/continued clones, not a placement of the block. The
// definition points are kept for callers that want them.
class OdDbDimension : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbDimension, kDimension)
public:
  enum Type { kRotated = 0, kAligned = 1, kAngular = 2, kDiameter = 3, kRadius = 4, kAngular3Point = 5, kOrdinate = 6 };
  int dimType = 0;  // group 70 as read (low bits the type, 32 block used by this dimension only, ...)
  OdDbObjectId blockTableRecord;
  OdDbObjectId dimStyleId;
  OdGePoint3d definitionPoint;  // 10, world
  OdGePoint3d textPosition;     // 11, OCS
  OdGePoint3d blockInsertion;   // 12, OCS: clone insertion point (not a block placement)
  OdGePoint3d defPoint13, defPoint14, defPoint15, defPoint16;
  OdString textOverride;  // group 1; "<>" stands for the measurement
  double measurement = 0;
  double textRotation = 0;
  double rotation = 0;  // 50 for rotated dimensions
  double obliqueAngle = 0;
  double leaderLength = 0;
  int attachment = 5;
  OdGeVector3d normal{0, 0, 1};
  // The file's type name for the dimension kinds with names of their own ("ARC_DIMENSION",
  // "LARGE_RADIAL_DIMENSION"); empty for DIMENSION.
  OdString typeName;

  Type type() const { return static_cast<Type>(dimType & 7); }
  OdString dxfName() const override { return typeName.isEmpty() ? OdString("DIMENSION") : typeName; }
};

// TOLERANCE: a feature control frame. `text` holds its rows ("^J" between them), cells ("%%v"
// between them) and symbols of the GD&T font ("{\Fgdt;j}") as the file stores them.
class OdDbFcf : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbFcf, kFcf)
public:
  OdGePoint3d location;  // world: the middle of the first row's left side
  OdGeVector3d direction{1, 0, 0};
  OdGeVector3d normal{0, 0, 1};
  OdString text;
  OdDbObjectId dimStyleId;
  OdString dxfName() const override { return OdString("TOLERANCE"); }
};

// LEADER: a polyline path with an optional arrowhead, drawn with its dimension style.
class OdDbLeader : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbLeader, kLeader)
public:
  std::vector<OdGePoint3d> vertices;  // world
  bool hasArrowHead = true;
  bool isSplined = false;
  bool hasHookLine = false;
  int annotationType = 3;  // 0 mtext, 1 tolerance, 2 block, 3 none
  OdDbObjectId dimStyleId;
  OdDbObjectId annotationId;
  double textHeight = 0, textWidth = 0;
  OdGeVector3d normal{0, 0, 1};
  OdGeVector3d horizontalDirection{1, 0, 0};
  OdCmColor dimLineColor;  // group 77 override
};

// MLEADER: what it stores for display: leader lines with arrows, the landing, and its content
// (mtext or a block).
class OdDbMLeader : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbMLeader, kMLeader)
public:
  struct Line {
    std::vector<OdGePoint3d> vertices;  // world, from the arrow end to the landing
  };
  struct Leader {
    OdGePoint3d lastLeaderLinePoint;  // landing connection
    OdGeVector3d doglegDirection{1, 0, 0};
    double doglegLength = 0;
    bool hasDogleg = false;
    std::vector<Line> lines;
  };
  std::vector<Leader> leaders;
  OdDbObjectId styleId;
  OdDbObjectId arrowBlockId;  // null: closed filled arrow
  double arrowSize = 0;
  int leaderType = 1;  // 0 invisible, 1 straight, 2 spline
  OdCmColor leaderLineColor;
  OdDbObjectId leaderLinetypeId;
  OdDb::LineWeight leaderLineWeight = OdDb::kLnWtByBlock;
  int contentType = 2;  // 0 none, 1 block, 2 mtext
  // MText content
  OdString text;
  OdGePoint3d textLocation;
  OdGeVector3d textDirection{1, 0, 0};
  OdGeVector3d textNormal{0, 0, 1};
  double textHeight = 0, textWidth = 0, textRotation = 0;
  double textDefinedHeight = 0;
  double lineSpacingFactor = 1;
  int lineSpacingStyle = 1;
  int textAttachment = 1;     // MTEXT attachment point of the text at textLocation
  int textFlowDirection = 1;  // 1 left to right, 3 top to bottom, 5 by style
  OdDbObjectId textStyleId;
  OdCmColor textColor;
  bool textFrame = false;  // a rectangle around the text, landingGap away from it
  // The text's background mask as MTEXT keeps it: 1 a mask, 2 in the drawing's background colour.
  int textBackgroundFlags = 0;
  double textBackgroundScale = 1.5;
  OdCmColor textBackgroundColor;
  int textBackgroundTransparency = 0;
  double landingGap = 0;
  // Block content
  OdDbObjectId blockContentId;
  OdGePoint3d blockPosition;
  OdGeScale3d blockScale;
  double blockRotation = 0;
  OdGeVector3d blockNormal{0, 0, 1};
  OdCmColor blockColor;
  double scale = 1;  // overall scale of the content
};
