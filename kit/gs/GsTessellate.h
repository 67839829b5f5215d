#pragma once

#include <vector>

#include "kit/ge/OdGeMatrix3d.h"
#include "kit/ge/OdGePoint2d.h"

// Curves to point chains. `deviation` is the largest allowed distance between a curve and its
// chords (drawing units); counts are bounded so that no input makes unbounded output.
namespace gstess {

constexpr int kMaxSegmentsPerCurve = 4096;
constexpr double kTwoPi = 6.283185307179586;

// How finely curves are cut: the largest distance between a curve and its chords, and the most
// chords a whole circle gets however large it is (more for lists made for a closer look).
struct Chords {
  double deviation = 0;
  int perCircle = 128;
  Chords(double d, int n = 128) : deviation(d), perCircle(n) {}  // NOLINT: a plain tolerance converts
};

// Number of chords for a sweep of `sweep` radians on a radius r.
int arcSegments(double r, double sweep, const Chords& chords);

// Points of an arc in the xy plane (counter-clockwise from a0 by sweep; negative sweeps clockwise).
void appendArc(std::vector<OdGePoint3d>& out, const OdGePoint3d& centre, double r, double a0, double sweep,
               const Chords& chords, bool skipFirst = false);

// Elliptical arc: centre, major axis vector, minor axis vector, parameters from p0 to p1.
void appendEllipse(std::vector<OdGePoint3d>& out, const OdGePoint3d& centre, const OdGeVector3d& major,
                   const OdGeVector3d& minor, double p0, double p1, const Chords& chords);

// A bulged segment from a to b (bulge = tan(included angle / 4)); b is appended, a is not.
void appendBulge(std::vector<OdGePoint3d>& out, const OdGePoint3d& a, const OdGePoint3d& b, double bulge,
                 const Chords& chords);

// A NURBS curve; false when the knots, weights or degree do not fit the control points.
bool appendNurbs(std::vector<OdGePoint3d>& out, int degree, const std::vector<double>& knots,
                 const std::vector<OdGePoint3d>& ctrl, const std::vector<double>& weights, int samples);

// A smooth curve through points (Catmull-Rom), for fit-point splines without control points.
void appendThrough(std::vector<OdGePoint3d>& out, const std::vector<OdGePoint3d>& pts, int perSpan);

void transformAll(std::vector<OdGePoint3d>& pts, const OdGeMatrix3d& m);

}  // namespace gstess
