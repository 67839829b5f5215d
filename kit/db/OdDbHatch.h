#pragma once

#include <vector>

#include "kit/db/OdDbObject.h"

// HATCH: boundary loops in OCS (2-D, at `elevation`), filled solid, with a gradient, or with the
// pattern lines stored in the entity (already scaled and rotated as the file keeps them).
class OdDbHatch : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbHatch, kHatch)
public:
  enum HatchPatternType { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
  enum HatchStyle { kNormal = 0, kOuter = 1, kIgnore = 2 };
  enum LoopFlags {
    kExternal = 1,
    kPolyline = 2,
    kDerived = 4,
    kTextbox = 8,
    kOutermost = 16,
    kNotClosed = 32,
    kSelfIntersecting = 64,
    kTextIsland = 128,
    kDuplicate = 256
  };

  // One edge of a non-polyline loop.
  struct Edge {
    enum Type { kLine = 1, kCircArc = 2, kEllipArc = 3, kSpline = 4 };
    Type type = kLine;
    OdGePoint2d start, end;               // line
    OdGePoint2d center;                   // arc, ellipse
    double radius = 0;                    // arc
    OdGeVector2d majorAxis;               // ellipse: endpoint of the major axis relative to centre
    double minorRatio = 1;                // ellipse
    double startAngle = 0, endAngle = 0;  // arc and ellipse, radians
    bool counterClockwise = true;
    // spline
    int degree = 3;
    bool rational = false, periodic = false;
    std::vector<double> knots;
    std::vector<OdGePoint2d> controlPoints;
    std::vector<double> weights;
    std::vector<OdGePoint2d> fitPoints;
    OdGeVector2d startTangent, endTangent;
  };
  struct PolylineVertex {
    OdGePoint2d point;
    double bulge = 0;
  };
  struct Loop {
    int flags = 0;
    bool isPolyline() const { return flags & kPolyline; }
    std::vector<PolylineVertex> polyline;  // when isPolyline()
    bool polylineClosed = true;
    std::vector<Edge> edges;              // otherwise
    std::vector<OdDbObjectId> sourceIds;  // associated boundary objects
  };
  // One pattern line family: lines through base + k*offset at angle, dashed by `dashes`
  // (positive dash, negative gap, 0 dot).
  struct PatternLine {
    double angle = 0;
    OdGePoint2d basePoint;
    OdGeVector2d offset;
    std::vector<double> dashes;
  };

  OdString patternName;
  bool solidFill = false;
  bool associative = false;
  HatchPatternType patternType = kPreDefined;
  HatchStyle hatchStyle = kNormal;
  double patternAngle = 0;
  double patternScale = 1;
  bool patternDouble = false;
  double elevation = 0;
  OdGeVector3d normal{0, 0, 1};
  std::vector<Loop> loops;
  std::vector<PatternLine> patternLines;
  std::vector<OdGePoint2d> seedPoints;
  // Gradient fill (group 450 non-zero).
  bool isGradient = false;
  OdString gradientName;  // "LINEAR", "CYLINDER", "INVSPHERICAL", ...
  double gradientAngle = 0;
  double gradientShift = 0;
  bool gradientOneColor = false;
  double gradientTint = 0;
  std::vector<OdCmColor> gradientColors;
  std::vector<double> gradientValues;
};

using OdDbHatchPtr = OdSmartPtr<OdDbHatch>;
