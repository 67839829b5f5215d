#pragma once

#include <cstddef>
#include <vector>

#include "kit/db/OdDbAcisModel.h"

// The isolines of a model's curved faces, as a plain wireframe viewer shows them: `isolines`
// lines each way, kept to the face.
namespace acis {

// Bounds the work of all faces of one model: a step for each boundary point mapped and each
// segment an isoline is tried against.
struct IsolineBudget {
  std::size_t walk = 0;  // steps of the faces' walks round their edges
  std::size_t work = 0;
};

// Lines along a cylindrical or conical face, spread round its axis, as far as its edges reach.
void drawConeIsolines(const Model& model, const Record& face, const Record& surface, int isolines,
                      IsolineBudget& budget, const OdGeMatrix3d& m, std::vector<OdDbEntityPtr>& out);

// Lines of constant u and v of a spherical, toroidal or spline face, cut where the face's loops
// cross them.
void drawSurfaceIsolines(const Model& model, const Record& face, const Record& surface, int isolines,
                         IsolineBudget& budget, const OdGeMatrix3d& m, std::vector<OdDbEntityPtr>& out);

}  // namespace acis
