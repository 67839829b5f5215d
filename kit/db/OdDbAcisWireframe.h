#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kit/db/OdDbObject.h"

// The wireframe of a solid, region, body or surface from its ACIS model, in SAT text (the lines
// already decoded) or SAB binary form: straight edges as lines, circular and elliptical ones as
// arcs and ellipses, spline edges as polylines through their curve, and the isolines of
// cylindrical, conical, spherical, toroidal and spline faces; in world coordinates and by block
// (they take the owner's properties when drawn). An edge on a procedural curve saved without its
// spline is drawn straight between its ends.
struct OdDbAcisLimits {
  std::size_t maxRecords = 2u * 1000 * 1000;
  std::size_t maxEdges = 500000;
  int isolines = 4;  // lines each way across a curved face (the ISOLINES setting)
};

// False when the data is not a model this reader understands (no header).
bool odDbAcisWireframe(std::string_view model, std::vector<OdDbEntityPtr>& out,
                       const OdDbAcisLimits& limits = OdDbAcisLimits());

// For the read warnings: how many edges of the model lie on curves drawn only as straight lines
// between their ends (procedural curves without their spline), naming the kinds; empty when none.
std::string odDbAcisApproximatedEdges(std::string_view model, const OdDbAcisLimits& limits = OdDbAcisLimits());

// Whether the data starts as a SAT or SAB model does.
bool odDbAcisLooksReadable(std::string_view model);

// One line of a DXF file's ACIS data as stored (each character but the space mirrored) decoded.
std::string odDbAcisDecodeDxfLine(std::string_view stored);
