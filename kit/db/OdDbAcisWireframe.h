#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kit/db/OdDbObject.h"

// The wireframe of a solid, region, body or surface from its ACIS model, in SAT text (the lines
// already decoded) or SAB binary form: straight edges as lines, circular and elliptical ones as
// arcs and ellipses, spline edges as polylines through their curve, and the isolines of
// cylindrical and conical faces; in world coordinates and by block (they take the owner's
// properties when drawn).
struct OdDbAcisLimits {
  std::size_t maxRecords = 2u * 1000 * 1000;
  std::size_t maxEdges = 500000;
  int isolines = 4;  // lines drawn along a cylinder or cone round its axis (the ISOLINES setting)
};

// False when the data is not a model this reader understands (no header); a model without edges
// it can draw (a sphere, a torus) is read and gives none.
bool odDbAcisWireframe(std::string_view model, std::vector<OdDbEntityPtr>& out,
                       const OdDbAcisLimits& limits = OdDbAcisLimits());

// Whether the data starts as a SAT or SAB model does.
bool odDbAcisLooksReadable(std::string_view model);

// One line of a DXF file's ACIS data as stored (each character but the space mirrored) decoded.
std::string odDbAcisDecodeDxfLine(std::string_view stored);
