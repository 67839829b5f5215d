#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kit/db/OdDbObject.h"

// The edges of a solid, region, body or surface from its ACIS model in SAT text form (the lines
// already decoded): straight edges as lines, circular and elliptical ones as arcs and ellipses,
// in world coordinates and by block (they take the owner's properties when drawn).
struct OdDbAcisLimits {
  std::size_t maxRecords = 2u * 1000 * 1000;
  std::size_t maxEdges = 500000;
};

// False when the text is not a model this reader understands (no header, or records it cannot
// split); a model without edges it can draw (a sphere, a torus) is read and gives none.
bool odDbAcisWireframe(std::string_view sat, std::vector<OdDbEntityPtr>& out,
                     const OdDbAcisLimits& limits = OdDbAcisLimits());

// Whether the text starts as a SAT model does (a version line and two more header lines).
bool odDbAcisLooksReadable(std::string_view sat);

// One line of a DXF file's ACIS data as stored (each character but the space mirrored) decoded.
std::string odDbAcisDecodeDxfLine(std::string_view stored);
