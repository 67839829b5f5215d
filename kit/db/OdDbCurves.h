#pragma once

#include <vector>

#include "kit/db/OdDbArenaAllocator.h"
#include "kit/db/OdDbObject.h"

// Linear and curved entities. Angles are in radians everywhere in the database.

// LINE: two world points.
class OdDbLine : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbLine, kLine)
public:
  OdGePoint3d startPoint, endPoint;
  double thickness = 0;
  OdGeVector3d normal{0, 0, 1};
};

// POINT: a world position drawn by PDMODE/PDSIZE; ecsRotation is the x axis angle of the display.
class OdDbPoint : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbPoint, kPoint)
public:
  OdGePoint3d position;
  double thickness = 0;
  double ecsRotation = 0;
  OdGeVector3d normal{0, 0, 1};
};

// CIRCLE: centre in OCS.
class OdDbCircle : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbCircle, kCircle)
public:
  OdGePoint3d center;  // OCS
  double radius = 0;
  double thickness = 0;
  OdGeVector3d normal{0, 0, 1};
};

// ARC: counter-clockwise from startAngle to endAngle about the OCS centre.
class OdDbArc : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbArc, kArc)
public:
  OdGePoint3d center;  // OCS
  double radius = 0;
  double startAngle = 0, endAngle = 0;
  double thickness = 0;
  OdGeVector3d normal{0, 0, 1};
};

// ELLIPSE: world centre and major axis; params 0..2pi for a full ellipse.
class OdDbEllipse : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbEllipse, kEllipse)
public:
  OdGePoint3d center;
  OdGeVector3d majorAxis{1, 0, 0};
  OdGeVector3d normal{0, 0, 1};
  double radiusRatio = 1;
  double startParam = 0, endParam = 6.283185307179586;
};

// LWPOLYLINE: 2-D vertices in OCS at an elevation; the bulge (tan of a quarter of the included
// angle) and the widths belong to the segment that starts at the vertex.
class OdDbPolyline : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbPolyline, kPolyline)
public:
  struct Vertex {
    OdGePoint2d point;
    double bulge = 0;
    double startWidth = -1, endWidth = -1;  // -1: the constant width applies
  };
  // Cut from the reader's arena with the polyline: a big drawing has tens of thousands of them.
  OdDbArenaVector<Vertex> vertices;
  bool closed = false;
  bool plinegen = false;  // linetype generated over the whole polyline
  double constantWidth = 0;
  double elevation = 0;
  double thickness = 0;
  OdGeVector3d normal{0, 0, 1};
};

// A vertex of the old-style POLYLINE (VERTEX entities inline: they belong to the polyline).
struct OdDbPolylineVertex {
  OdGePoint3d point;  // OCS for 2-D polylines, world for 3-D polylines and meshes
  double startWidth = 0, endWidth = 0;
  double bulge = 0;
  int flags = 0;  // VERTEX group 70: 1 extra fit vertex, 8 spline fit, 16 frame control point, 32 3-D,
                  // 64 mesh vertex, 128 polyface vertex
  double tangent = 0;
  bool hasTangent = false;
  // Polyface face records (flags 128 without 64): vertex indices 1-based, negative = invisible edge.
  int face[4] = {0, 0, 0, 0};
  // Per-vertex properties kept from the file (vertices are entities of their own there).
  OdDbHandle handle = 0;
};

// 2-D POLYLINE: vertices in OCS at `elevation`.
class OdDb2dPolyline : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDb2dPolyline, k2dPolyline)
public:
  enum Type { kSimplePoly = 0, kFitCurvePoly = 1, kQuadSplinePoly = 2, kCubicSplinePoly = 3 };
  std::vector<OdDbPolylineVertex> vertices;
  Type polyType = kSimplePoly;
  bool closed = false;
  bool linetypeGenerated = false;
  double defaultStartWidth = 0, defaultEndWidth = 0;
  double elevation = 0;
  double thickness = 0;
  OdGeVector3d normal{0, 0, 1};
  int flags = 0;  // POLYLINE group 70 as read
};

// 3-D POLYLINE: world vertices; spline frame control points are flagged 16 and not drawn.
class OdDb3dPolyline : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDb3dPolyline, k3dPolyline)
public:
  enum Type { kSimplePoly = 0, kQuadSplinePoly = 1, kCubicSplinePoly = 2 };
  std::vector<OdDbPolylineVertex> vertices;
  Type polyType = kSimplePoly;
  bool closed = false;
  int flags = 0;
};

// Polygon mesh (POLYLINE flag 16): mSize x nSize world vertices row by row.
class OdDbPolygonMesh : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbPolygonMesh, kPolygonMesh)
public:
  std::vector<OdDbPolylineVertex> vertices;
  int mSize = 0, nSize = 0;
  bool mClosed = false, nClosed = false;
  int mSurfaceDensity = 0, nSurfaceDensity = 0;
  int surfaceType = 0;  // 0 none, 5 quadratic, 6 cubic, 8 Bezier
  int flags = 0;
};

// Polyface mesh (POLYLINE flag 64): the vertices, then the faces indexing them.
class OdDbPolyFaceMesh : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbPolyFaceMesh, kPolyFaceMesh)
public:
  std::vector<OdGePoint3d> vertices;
  struct Face {
    int index[4] = {0, 0, 0, 0};  // 1-based; negative: the edge from this vertex is invisible; 0 unused
    OdCmColor color;              // colour of the face record
    OdDbObjectId layerId;
  };
  std::vector<Face> faces;
  int flags = 0;
};

// SPLINE: NURBS by control points and knots, or fit points only.
class OdDbSpline : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbSpline, kSpline)
public:
  enum Flags { kClosed = 1, kPeriodic = 2, kRational = 4, kPlanar = 8, kLinear = 16 };
  int flags = 0;
  int degree = 3;
  std::vector<double> knots;
  std::vector<OdGePoint3d> controlPoints;
  std::vector<double> weights;  // empty unless rational
  std::vector<OdGePoint3d> fitPoints;
  OdGeVector3d startTangent, endTangent;  // zero when not given
  double knotTolerance = 1e-10, controlPointTolerance = 1e-10, fitTolerance = 1e-10;
  OdGeVector3d normal{0, 0, 1};
  bool isClosed() const { return flags & kClosed; }
  bool isRational() const { return flags & kRational; }
};

// XLINE: infinite both ways.
class OdDbXline : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbXline, kXline)
public:
  OdGePoint3d basePoint;
  OdGeVector3d unitDir{1, 0, 0};
};

// RAY: infinite from the base point.
class OdDbRay : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbRay, kRay)
public:
  OdGePoint3d basePoint;
  OdGeVector3d unitDir{1, 0, 0};
};

using OdDbLinePtr = OdSmartPtr<OdDbLine>;
using OdDbCirclePtr = OdSmartPtr<OdDbCircle>;
using OdDbArcPtr = OdSmartPtr<OdDbArc>;
using OdDbPolylinePtr = OdSmartPtr<OdDbPolyline>;
using OdDbSplinePtr = OdSmartPtr<OdDbSpline>;
