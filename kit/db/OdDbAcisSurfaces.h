#pragma once

#include <memory>
#include <vector>

#include "kit/db/OdDbAcisModel.h"

// The curved faces' surfaces whose isolines the wireframe shows (spheres, tori and B-spline
// surfaces), each with its own (u, v) parameters, the way back from a point to them, and the
// curves of constant u or v.
namespace acis {

class Surface {
public:
  virtual ~Surface() = default;
  virtual OdGePoint3d at(double u, double v) const = 0;
  // The parameters of a point on the surface (or close to it); `hint` those of a point near it,
  // or null. `uFree`: the point is where every u meets (a sphere's pole).
  virtual bool param(const OdGePoint3d& p, const double* hint, double& u, double& v, bool& uFree) const = 0;
  // The constant-u and constant-v lines `isolines` asks for.
  virtual std::vector<double> uLines(int isolines) const;
  virtual std::vector<double> vLines(int isolines) const;
  // Draws the stretch [from, to] of the line of constant u (or v).
  virtual void drawULine(double u, double from, double to, const OdGeMatrix3d& m,
                         std::vector<OdDbEntityPtr>& out) const;
  virtual void drawVLine(double v, double from, double to, const OdGeMatrix3d& m,
                         std::vector<OdDbEntityPtr>& out) const;

  double u0 = 0, u1 = 1, v0 = 0, v1 = 1;  // the parameters' ranges (a whole period when periodic)
  bool uPeriodic = false, vPeriodic = false;
  // +1 when the surface's own normal (outward for a sphere or torus) is Su x Sv, -1 when against.
  int sense = 1;
};

// The surface of a sphere-, torus- or spline-surface record; null for other kinds or bad data.
std::unique_ptr<Surface> readSurface(const Model& model, const Record& surface);

}  // namespace acis
