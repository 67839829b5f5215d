#pragma once

#include <vector>

#include "kit/db/OdDbObject.h"

// MLINESTYLE: the element lines of a multiline and its caps.
class OdDbMlineStyle : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbMlineStyle, kMlineStyle)
public:
  struct Element {
    double offset = 0;
    OdCmColor color;
    OdDbObjectId linetypeId;
    OdString linetypeName;  // as read, for files whose linetype is resolved late
  };
  OdString name;
  OdString description;
  int flags = 0;  // 1 fill on, 2 show miters, 16 start square cap, 32 start inner arcs, 64 start round,
                  // 256 end square, 512 end inner arcs, 1024 end round
  OdCmColor fillColor;
  double startAngle = 1.5707963267948966, endAngle = 1.5707963267948966;
  std::vector<Element> elements;
};

// MLINE: vertices with their miter directions and, per element, the parameters along each segment.
class OdDbMline : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbMline, kMline)
public:
  enum Justification { kTop = 0, kZero = 1, kBottom = 2 };
  struct Vertex {
    OdGePoint3d position;
    OdGeVector3d direction;  // of the segment starting here
    OdGeVector3d miter;
    // Per element: the segment parameters (distances along the miter then along the segment)
    // and the area fill parameters.
    std::vector<std::vector<double>> elementParams;
    std::vector<std::vector<double>> fillParams;
  };
  OdDbObjectId styleId;
  double scale = 1;
  Justification justification = kTop;
  int flags = 1;  // 1 has vertices, 2 closed, 4 suppress start caps, 8 suppress end caps
  int numElements = 0;
  OdGePoint3d startPoint;
  OdGeVector3d normal{0, 0, 1};
  std::vector<Vertex> vertices;
  bool isClosed() const { return flags & 2; }
};
