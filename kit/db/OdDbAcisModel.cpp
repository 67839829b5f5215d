/*
 * Reads geometry out of a parsed ACIS record model and turns it into drawing entities. faceEdges
 * walks a face's loops and coedges to their edges. readEdge pulls each edge's vertices,
 * parameters, curve and sense, and edgePath samples the edge's ellipse, spline or straight curve
 * into points running from its first vertex to its second. The add* helpers transform those points
 * by the body's matrix, drop anything non-finite and emit by-block lines, polylines and ellipses.
 */
#include "kit/db/OdDbAcisModel.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "kit/db/AcisBSpline.h"
#include "kit/db/OdDbCurves.h"

namespace acis {

bool finitePoint(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

bool finiteVector(const OdGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Consumes one field. After "F" or a true field it also consumes the number that follows; "I" or a
// false field stands alone. Any other field is still consumed, and the call returns false.
bool Cursor::skipBound() {
  if (done()) return false;
  const Field& f = m_f[m_i++];
  if (isWord(f, "F") || f.kind == Field::kTrue) {
    double v;
    return number(v);
  }
  return isWord(f, "I") || f.kind == Field::kFalse;
}

// Returns the first field at or after `from` that points to a record named `name`, or nullptr when
// there is none.
const Record* Model::linked(const Record& r, std::string_view name, std::size_t from) const {
  for (std::size_t i = from; i < r.fields.size(); ++i)
    if (const Record* t = at(r.fields[i]); t && t->name == name) return t;
  return nullptr;
}

// Skips a leading pointer, then, from version 700, one number, then any further pointers. For
// example, with fields [pointer, 5, pointer, pointer, 1.0] at version 700, the data starts at
// index 4.
std::size_t Model::dataStart(const Record& r) const {
  std::size_t i = 0;
  if (i < r.fields.size() && r.fields[i].kind == Field::kPointer) ++i;
  if (m_r.version >= 700 && i < r.fields.size() && r.fields[i].kind == Field::kNumber) ++i;
  while (i < r.fields.size() && r.fields[i].kind == Field::kPointer) ++i;
  return i;
}

bool Model::vertexPoint(const Record* vertex, OdGePoint3d& p) const {
  if (!vertex || vertex->name != "vertex") return false;
  const Record* point = linked(*vertex, "point");
  if (!point) return false;
  Cursor c = data(*point);
  double v[3];
  if (!c.numbers(v, 3)) return false;
  p = OdGePoint3d(v[0], v[1], v[2]);
  return finitePoint(p);
}

// Takes the first "transform" record. Each group of three of its first nine numbers becomes a
// column scaled by the thirteenth number, and numbers 10 to 12 become the translation. With fewer
// than 13 numbers, the matrix comes back as default-constructed.
OdGeMatrix3d Model::transform() const {
  OdGeMatrix3d m;
  for (const Record& r : m_r.records) {
    if (r.name != "transform") continue;
    Cursor c = data(r);
    double n[13];
    if (!c.numbers(n, 13)) return m;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m.entry[j][i] = n[i * 3 + j] * n[12];
    for (int j = 0; j < 3; ++j) m.entry[j][3] = n[9 + j];
    return m;  // one body per model
  }
  return m;
}

// Reads the first two vertex pointers in order, the first curve record whose name ends in
// "-curve", and the first sense field. For example, [v1, 0.0, v2, 3.0, curve, sense] gives
// parameters 0 and 3 and sets hasParams.
bool readEdge(const Model& model, const Record& r, Edge& e) {
  const Record* vertices[2] = {nullptr, nullptr};
  double params[2] = {0, 0};
  int paramCount = 0;
  bool senseSeen = false;
  for (std::size_t i = 0; i < r.fields.size(); ++i) {
    const Field& f = r.fields[i];
    const Record* t = model.at(f);
    if (t && t->name == "vertex" && !vertices[1]) {
      const int which = vertices[0] ? 1 : 0;
      vertices[which] = t;
      // A number counts as the second vertex's parameter only if the first vertex also had one, so
      // params[1] is never set alone.
      if (i + 1 < r.fields.size() && r.fields[i + 1].kind == Field::kNumber && paramCount == which) {
        params[which] = r.fields[i + 1].number;
        ++paramCount;
      }
    } else if (t && !e.curve && endsWith(t->name, "-curve")) {
      e.curve = t;
    } else if (!senseSeen && isSense(f)) {
      senseSeen = true;
      e.reversed = isReversed(f);
    }
  }
  if (!e.curve || !model.vertexPoint(vertices[0], e.a) ||
      !model.vertexPoint(vertices[1] ? vertices[1] : vertices[0], e.b))
    return false;
  // A single vertex, or the same vertex at both ends, marks a closed edge such as a full circle.
  e.closed = !vertices[1] || vertices[1] == vertices[0];
  e.hasParams = paramCount == 2 && params[1] > params[0];
  e.t0 = params[0];
  e.t1 = params[1];
  return true;
}

// Returns the angle from the point's coordinates along major and minor, each divided by that
// axis's squared length. The point centre + minor gives atan2(1, 0) = pi/2.
double Ellipse::param(const OdGePoint3d& p) const {
  const OdGeVector3d d = p - centre;
  return std::atan2(d.dotProduct(minor) / minor.dotProduct(minor), d.dotProduct(major) / major.dotProduct(major));
}

OdGePoint3d Ellipse::at(double t) const { return centre + major * std::cos(t) + minor * std::sin(t); }

bool readEllipse(const Model& model, const Record& curve, Ellipse& el) {
  Cursor c = model.data(curve);
  double n[10];
  if (!c.numbers(n, 10)) return false;
  el.centre = OdGePoint3d(n[0], n[1], n[2]);
  el.normal = OdGeVector3d(n[3], n[4], n[5]);
  el.major = OdGeVector3d(n[6], n[7], n[8]);
  el.ratio = n[9];
  if (el.normal.isZeroLength() || el.major.isZeroLength() || !(el.ratio > 0) || el.ratio > 1 + 1e-9 ||
      !finitePoint(el.centre))
    return false;
  el.normal = el.normal.normal();
  // Ratios up to 1 + 1e-9 pass the check above and are clamped here to exactly 1.
  el.ratio = std::min(1.0, el.ratio);
  // If the major axis is parallel to the normal, the cross product is zero, so minor is zero and
  // the read fails.
  el.minor = el.normal.crossProduct(el.major).normal() * (el.major.length() * el.ratio);
  return !el.minor.isZeroLength();
}

// The range runs from the start vertex's angle to the end's; reversed edges swap the two. t1 is
// then pushed up by whole turns until it exceeds t0. For example, t0 = 3 and t1 = 1 give t1 = 1 +
// 2pi, about 7.28.
void ellipseRange(const Ellipse& el, const Edge& e, double& t0, double& t1) {
  t0 = el.param(e.a);
  t1 = el.param(e.b);
  if (e.reversed) std::swap(t0, t1);
  if (e.closed) t1 = t0 + kTwoPi;
  while (t1 <= t0 + 1e-12) t1 += kTwoPi;
}

// Evaluates the curve with de Boor's algorithm on weighted homogeneous points. The 32-row table
// covers the largest degree readSpline accepts (25, so 26 points), and a zero final weight is
// treated as 1.
OdGePoint3d Spline::at(double t) const {
  const int p = degree;
  const std::size_t n = count();
  const std::size_t k = knotSpan(knots, p, n, t);
  double d[32][4];
  for (int j = 0; j <= p; ++j) {
    const double* c = &coords[(k - std::size_t(p) + std::size_t(j)) * std::size_t(stride())];
    const double w = rational ? c[3] : 1;
    d[j][0] = c[0] * w;
    d[j][1] = c[1] * w;
    d[j][2] = c[2] * w;
    d[j][3] = w;
  }
  deBoor(knots, p, k, t, d);
  const double w = d[p][3] != 0 ? d[p][3] : 1;
  return OdGePoint3d(d[p][0] / w, d[p][1] / w, d[p][2] / w);
}

// Expands each knot by its multiplicity (1 to degree + 1), requiring the values never to decrease,
// then adds one more copy at each end. For degree 3, knots 0 and 1, each with multiplicity 3,
// expand to 6 values and then 8, which meets the minimum 2 * 3 + 2.
bool readKnots(Cursor& c, int degree, double count, std::vector<double>& knots) {
  if (!(count >= 2) || count > 1e6) return false;
  std::vector<double> expanded;
  for (int i = 0; i < int(count); ++i) {
    double knot, mult;
    if (!c.numbers(&knot, 1) || !c.numbers(&mult, 1) || mult < 1 || mult > degree + 1) return false;
    if (!expanded.empty() && knot < expanded.back()) return false;
    expanded.insert(expanded.end(), std::size_t(mult), knot);
    if (expanded.size() > 1000000) return false;
  }
  knots.clear();
  knots.reserve(expanded.size() + 2);
  knots.push_back(expanded.front());
  knots.insert(knots.end(), expanded.begin(), expanded.end());
  knots.push_back(expanded.back());
  return knots.size() >= std::size_t(2 * degree + 2) && knots.back() > knots.front();
}

// "{ exactcur [full] nubs|nurbs degree open|closed|periodic n knot mult ... points }": the
// knots are stored once each with their multiplicity, the ends one short of clamped.
bool readSpline(const Model& model, const Record& curve, Spline& s, bool& curveReversed) {
  Cursor c = model.data(curve);
  curveReversed = false;
  // A reversed marker at the very start of the data marks the curve itself as reversed.
  if (!c.done() && isReversed(c.peek())) curveReversed = true;
  while (!c.done() && !isWord(c.peek(), "nubs") && !isWord(c.peek(), "nurbs")) {
    if (isWord(c.peek(), "nullbs") || isWord(c.peek(), "}")) return false;
    c.skip();
  }
  if (c.done()) return false;
  s.rational = isWord(c.peek(), "nurbs");
  c.skip();
  double degree = 0, knotCount = 0;
  if (!c.nextNumber(degree) || degree < 1 || degree > 25) return false;
  s.degree = int(degree);
  if (!c.nextNumber(knotCount) || !readKnots(c, s.degree, knotCount, s.knots)) return false;
  // Control points number the knots minus degree minus 1; in the readKnots example, that is 8 - 3
  // - 1 = 4.
  const std::size_t points = s.knots.size() - std::size_t(s.degree) - 1;
  // Room only for the numbers the record holds: a damaged count asks for no more.
  if (points * std::size_t(s.stride()) > c.remaining()) return false;
  s.coords.resize(points * std::size_t(s.stride()));
  for (double& v : s.coords)
    if (!c.number(v)) return false;
  // Each point's fourth number is its weight, and every weight must be positive.
  if (s.rational)
    for (std::size_t i = 3; i < s.coords.size(); i += 4)
      if (!(s.coords[i] > 0)) return false;
  return true;
}

namespace {

// Points along a spline edge, from its start to its end.
bool splinePath(const Model& model, const Edge& e, std::vector<OdGePoint3d>& pts, std::size_t maxSegments) {
  Spline s;
  bool curveReversed = false;
  if (!readSpline(model, *e.curve, s, curveReversed)) return false;
  // The parameter domain runs from knots[degree] to knots[count()].
  const double lo = s.knots[std::size_t(s.degree)], hi = s.knots[s.count()];
  // The edge's parameters run along the curve, or against it (negated) when either is reversed.
  double a = lo, b = hi;
  if (e.hasParams) {
    const bool against = e.reversed != curveReversed;
    a = against ? -e.t1 : e.t0;
    b = against ? -e.t0 : e.t1;
    // Parameters outside the domain, or an empty range, fall back to the whole curve.
    if (a < lo - 1e-9 || b > hi + 1e-9 || b <= a) a = lo, b = hi;
  }
  const std::size_t spans = std::max<std::size_t>(1, s.count() - std::size_t(s.degree));
  // Each knot span gets kSpanSegments segments, capped at maxSegments and never fewer than one.
  const std::size_t segments = std::max<std::size_t>(1, std::min(maxSegments, spans * kSpanSegments));
  pts.clear();
  for (std::size_t i = 0; i <= segments; ++i) pts.push_back(s.at(a + (b - a) * double(i) / double(segments)));
  // The edge runs against the curve: its points go from the end vertex back.
  if (e.reversed != curveReversed) std::reverse(pts.begin(), pts.end());
  return std::all_of(pts.begin(), pts.end(), finitePoint);
}

}  // namespace

// Ellipses get kTurnSamples segments per full turn, rounded up and never fewer than 2, so half a
// turn gets half of them. A spline that fails to read falls through to the two end vertices. Those
// two points are always left in pts, but the call returns true only for a straight curve.
bool edgePath(const Model& model, const Edge& e, std::vector<OdGePoint3d>& pts, std::size_t maxSegments) {
  pts.clear();
  if (e.curve->name == "ellipse-curve") {
    Ellipse el;
    if (!readEllipse(model, *e.curve, el)) return false;
    double t0, t1;
    ellipseRange(el, e, t0, t1);
    const int n = std::max(2, int(std::ceil((t1 - t0) / kTwoPi * kTurnSamples)));
    for (int i = 0; i <= n; ++i) pts.push_back(el.at(t0 + (t1 - t0) * i / n));
    // A reversed edge was sampled from its end vertex, because ellipseRange swapped the angles;
    // reversing puts the points back in the edge's own order.
    if (e.reversed) std::reverse(pts.begin(), pts.end());
    return true;
  }
  if (e.curve->name == "intcurve-curve" && splinePath(model, e, pts, maxSegments)) return true;
  pts = {e.a, e.b};
  return e.curve->name == "straight-curve";
}

std::vector<FaceEdge> faceEdges(const Model& model, const Record& face, std::size_t& budget) {
  // A damaged model's ring may close on a later member instead of its first: each loop and
  // coedge is taken once, so such a ring ends where it repeats instead of walking the whole budget.
  std::vector<FaceEdge> edges;
  std::unordered_set<const Record*> seen;
  // The budget is shared by reference across faces: every loop and every coedge step takes one
  // from it, and a walk stops when it reaches zero.
  for (const Record* loop = model.linked(face, "loop"); loop && budget > 0 && seen.insert(loop).second; --budget) {
    for (const Record* co = model.linked(*loop, "coedge"); co && budget > 0 && seen.insert(co).second; --budget) {
      if (const Record* edge = model.linked(*co, "edge")) {
        FaceEdge fe;
        fe.edge = edge;
        // The coedge's first sense field decides whether the edge runs against the loop.
        for (const Field& f : co->fields)
          if (isSense(f)) {
            fe.reversed = isReversed(f);
            break;
          }
        edges.push_back(fe);
      }
      co = model.linked(*co, "coedge");  // the next of the ring comes first
    }
    loop = model.linked(*loop, "loop");
  }
  return edges;
}

void addByBlock(std::vector<OdDbEntityPtr>& out, const OdDbEntityPtr& e) {
  // Colour index 0 and the by-block lineweight make the pieces take the colour and weight of
  // whatever block reference draws them.
  e->color = OdCmColor::fromIndex(0);
  e->lineWeight = OdDb::kLnWtByBlock;
  out.push_back(e);
}

void addPolyline(std::vector<OdDbEntityPtr>& out, const std::vector<OdGePoint3d>& pts, const OdGeMatrix3d& m) {
  if (pts.size() < 2) return;
  auto p = OdDb3dPolyline::createObject();
  p->vertices.reserve(pts.size());
  for (const OdGePoint3d& q : pts) {
    OdDbPolylineVertex v;
    v.point = m.transform(q);
    // A single non-finite transformed point drops the whole polyline.
    if (!finitePoint(v.point)) return;
    p->vertices.push_back(v);
  }
  addByBlock(out, p);
}

void addLine(std::vector<OdDbEntityPtr>& out, const OdGePoint3d& a, const OdGePoint3d& b, const OdGeMatrix3d& m) {
  auto l = OdDbLine::createObject();
  l->startPoint = m.transform(a);
  l->endPoint = m.transform(b);
  if (finitePoint(l->startPoint) && finitePoint(l->endPoint)) addByBlock(out, l);
}

void addArc(std::vector<OdDbEntityPtr>& out, const OdGePoint3d& centre, const OdGeVector3d& major,
            const OdGeVector3d& normal, double ratio, double t0, double t1, const OdGeMatrix3d& m) {
  auto d = OdDbEllipse::createObject();
  d->center = m.transform(centre);
  d->majorAxis = m.transform(major);
  // The normal is normalised again after transforming, since the matrix may scale it. The ratio
  // and parameters are copied unchanged.
  d->normal = m.transform(normal).normal();
  d->radiusRatio = ratio;
  d->startParam = t0;
  d->endParam = t1;
  if (finitePoint(d->center) && finiteVector(d->majorAxis) && finiteVector(d->normal) && !d->normal.isZeroLength() &&
      !d->majorAxis.isZeroLength() && std::isfinite(t0) && std::isfinite(t1))
    addByBlock(out, d);
}

}  // namespace acis
