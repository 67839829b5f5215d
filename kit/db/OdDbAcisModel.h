#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "kit/db/OdDbAcisRecords.h"
#include "kit/db/OdDbObject.h"

// The topology and curves of an ACIS model as its wireframe needs them: records found through
// their pointers, edges with their ends and curves, and the curves sampled. Shared by the edges
// and the isolines of the faces.
namespace acis {

using Field = OdDbAcisField;
using Record = OdDbAcisRecord;

constexpr double kTwoPi = 6.283185307179586;
// Points per whole turn when a circle or ellipse is sampled to find a face's extent.
constexpr int kTurnSamples = 48;
// Polyline segments per knot span of a spline edge, and at most per edge.
constexpr int kSpanSegments = 8;
constexpr std::size_t kMaxSplinePoints = 4096;

bool finitePoint(const OdGePoint3d& p);
bool finiteVector(const OdGeVector3d& v);
bool endsWith(std::string_view s, std::string_view tail);
inline bool isWord(const Field& f, std::string_view w) { return f.kind == Field::kWord && f.text == w; }
// "reversed" in the text form, true in the binary one.
inline bool isReversed(const Field& f) { return isWord(f, "reversed") || f.kind == Field::kTrue; }
inline bool isSense(const Field& f) {
  return isWord(f, "reversed") || isWord(f, "forward") || f.kind == Field::kTrue || f.kind == Field::kFalse;
}

// Reads a record's values in order after its head.
class Cursor {
public:
  Cursor(const Record& r, std::size_t at) : m_f(r.fields), m_i(at) {}
  bool done() const { return m_i >= m_f.size(); }
  std::size_t remaining() const { return done() ? 0 : m_f.size() - m_i; }
  const Field& peek() const { return m_f[m_i]; }
  void skip() { ++m_i; }
  bool number(double& v) {
    if (done() || m_f[m_i].kind != Field::kNumber) return false;
    v = m_f[m_i++].number;
    return true;
  }
  bool numbers(double* v, int n) {
    for (int i = 0; i < n; ++i)
      if (!number(v[i])) return false;
    return true;
  }
  // The next number, skipping the words and flags before it.
  bool nextNumber(double& v) {
    while (!done() && m_f[m_i].kind != Field::kNumber) ++m_i;
    return number(v);
  }
  // An interval bound: "I" (infinite) or "F" and a number; binary: false, or true and a number.
  bool skipBound();

private:
  const std::vector<Field>& m_f;
  std::size_t m_i;
};

class Model {
public:
  explicit Model(const OdDbAcisRecords& r) : m_r(r) {}

  const Record* at(const Field& f) const {
    if (f.kind != Field::kPointer || !(f.number >= 0) || f.number >= double(m_r.records.size())) return nullptr;
    return &m_r.records[std::size_t(f.number)];
  }
  // The first record a field of `r` points at whose name is `name`.
  const Record* linked(const Record& r, std::string_view name, std::size_t from = 0) const;
  // Where a record's own values start: after its attribute pointer, from version 700 its id,
  // and the pointers that follow (a curve's or surface's pattern).
  std::size_t dataStart(const Record& r) const;
  Cursor data(const Record& r) const { return Cursor(r, dataStart(r)); }
  bool vertexPoint(const Record* vertex, OdGePoint3d& p) const;
  // The body's placement: the images of the axes, the translation and the scale.
  OdGeMatrix3d transform() const;
  const std::vector<Record>& records() const { return m_r.records; }

private:
  const OdDbAcisRecords& m_r;
};

// An edge as the records give it: its ends, the curve it lies on and the curve's stretch.
struct Edge {
  OdGePoint3d a, b;
  bool closed = false;
  bool reversed = false;
  const Record* curve = nullptr;
  bool hasParams = false;
  double t0 = 0, t1 = 0;  // the edge's own parameters at its ends (from version 500)
};
bool readEdge(const Model& model, const Record& r, Edge& e);

// An ellipse (a circle when the ratio is 1) of a curve record, in model coordinates.
struct Ellipse {
  OdGePoint3d centre;
  OdGeVector3d normal, major, minor;
  double ratio = 1;
  double param(const OdGePoint3d& p) const;
  OdGePoint3d at(double t) const;
};
bool readEllipse(const Model& model, const Record& curve, Ellipse& el);
// The stretch of the ellipse an edge covers, in the curve's sense.
void ellipseRange(const Ellipse& el, const Edge& e, double& t0, double& t1);

// The knots of one direction of a B-spline, as stored: each value once with its multiplicity,
// the ends one short of clamped. Read into the whole vector.
bool readKnots(Cursor& c, int degree, double count, std::vector<double>& knots);

// A B-spline curve: the exact or approximating curve an intcurve carries.
struct Spline {
  int degree = 0;
  bool rational = false;
  std::vector<double> knots;   // whole, each end once more than stored
  std::vector<double> coords;  // x, y, z (and w when rational) per control point
  int stride() const { return rational ? 4 : 3; }
  std::size_t count() const { return coords.size() / std::size_t(stride()); }
  OdGePoint3d at(double t) const;
};
// False when the curve carries no B-spline (a procedural curve saved without its approximation).
bool readSpline(const Model& model, const Record& curve, Spline& s, bool& curveReversed);

// Points along an edge from its start vertex to its end; `maxSegments` bounds a spline's.
bool edgePath(const Model& model, const Edge& e, std::vector<OdGePoint3d>& pts,
              std::size_t maxSegments = kMaxSplinePoints - 1);

// A coedge of a face: the edge and whether the face's loop runs against it.
struct FaceEdge {
  const Record* edge = nullptr;
  bool reversed = false;
};
// The edges round a face: its loops, each a ring of coedges, each on an edge.
// `budget` bounds the steps of all walks of a model, whatever rings a damaged one makes.
std::vector<FaceEdge> faceEdges(const Model& model, const Record& face, std::size_t& budget);

// Entities of the wireframe, drawn by block.
void addByBlock(std::vector<OdDbEntityPtr>& out, const OdDbEntityPtr& e);
void addPolyline(std::vector<OdDbEntityPtr>& out, const std::vector<OdGePoint3d>& pts, const OdGeMatrix3d& m);
void addLine(std::vector<OdDbEntityPtr>& out, const OdGePoint3d& a, const OdGePoint3d& b, const OdGeMatrix3d& m);
// An arc of the circle or ellipse `centre + major cos t + (normal x major) ratio sin t`.
void addArc(std::vector<OdDbEntityPtr>& out, const OdGePoint3d& centre, const OdGeVector3d& major,
            const OdGeVector3d& normal, double ratio, double t0, double t1, const OdGeMatrix3d& m);

}  // namespace acis
