#include "kit/db/OdDbAcisWireframe.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "kit/db/OdDbAcisRecords.h"
#include "kit/db/OdDbCurves.h"

namespace {

using Field = OdDbAcisField;
using Record = OdDbAcisRecord;

bool finitePoint(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

constexpr double kAcisTwoPi = 6.283185307179586;
// Points per whole turn when a circle or ellipse is sampled to find a face's extent.
constexpr int kTurnSamples = 48;
// Polyline segments per knot span of a spline edge, and at most per edge.
constexpr int kSpanSegments = 8;
constexpr std::size_t kMaxSplinePoints = 4096;

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}
bool isWord(const Field& f, std::string_view w) { return f.kind == Field::kWord && f.text == w; }

// Reads a record's values in order after its head.
class Cursor {
public:
  Cursor(const Record& r, std::size_t at) : m_f(r.fields), m_i(at) {}
  bool done() const { return m_i >= m_f.size(); }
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
  bool skipBound() {
    if (done()) return false;
    const Field& f = m_f[m_i++];
    if (isWord(f, "F") || f.kind == Field::kTrue) {
      double v;
      return number(v);
    }
    return isWord(f, "I") || f.kind == Field::kFalse;
  }

private:
  const std::vector<Field>& m_f;
  std::size_t m_i;
};

class AcisModel {
public:
  AcisModel(const OdDbAcisRecords& r) : m_r(r) {}

  const Record* at(const Field& f) const {
    if (f.kind != Field::kPointer || !(f.number >= 0) || f.number >= double(m_r.records.size())) return nullptr;
    return &m_r.records[std::size_t(f.number)];
  }
  // The first record a field of `r` points at whose name is `name`.
  const Record* linked(const Record& r, std::string_view name, std::size_t from = 0) const {
    for (std::size_t i = from; i < r.fields.size(); ++i)
      if (const Record* t = at(r.fields[i]); t && t->name == name) return t;
    return nullptr;
  }

  // Where a record's own values start: after its attribute pointer, from version 700 its id,
  // and the pointers that follow (a curve's or surface's pattern).
  std::size_t dataStart(const Record& r) const {
    std::size_t i = 0;
    if (i < r.fields.size() && r.fields[i].kind == Field::kPointer) ++i;
    if (m_r.version >= 700 && i < r.fields.size() && r.fields[i].kind == Field::kNumber) ++i;
    while (i < r.fields.size() && r.fields[i].kind == Field::kPointer) ++i;
    return i;
  }
  Cursor data(const Record& r) const { return Cursor(r, dataStart(r)); }

  bool vertexPoint(const Record* vertex, OdGePoint3d& p) const {
    if (!vertex || vertex->name != "vertex") return false;
    const Record* point = linked(*vertex, "point");
    if (!point) return false;
    Cursor c = data(*point);
    double v[3];
    if (!c.numbers(v, 3)) return false;
    p = OdGePoint3d(v[0], v[1], v[2]);
    return finitePoint(p);
  }

  // The body's placement: the images of the axes, the translation and the scale.
  OdGeMatrix3d transform() const {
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

bool readEdge(const AcisModel& model, const Record& r, Edge& e) {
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
      if (i + 1 < r.fields.size() && r.fields[i + 1].kind == Field::kNumber && paramCount == which) {
        params[which] = r.fields[i + 1].number;
        ++paramCount;
      }
    } else if (t && !e.curve && endsWith(t->name, "-curve")) {
      e.curve = t;
    } else if (!senseSeen && (isWord(f, "reversed") || isWord(f, "forward") || f.kind == Field::kTrue ||
                              f.kind == Field::kFalse)) {
      senseSeen = true;
      e.reversed = isWord(f, "reversed") || f.kind == Field::kTrue;
    }
  }
  if (!e.curve || !model.vertexPoint(vertices[0], e.a) ||
      !model.vertexPoint(vertices[1] ? vertices[1] : vertices[0], e.b))
    return false;
  e.closed = !vertices[1] || vertices[1] == vertices[0];
  e.hasParams = paramCount == 2 && params[1] > params[0];
  e.t0 = params[0];
  e.t1 = params[1];
  return true;
}

// An ellipse (a circle when the ratio is 1) of a curve record, in model coordinates.
struct Ellipse {
  OdGePoint3d centre;
  OdGeVector3d normal, major, minor;
  double ratio = 1;
  double param(const OdGePoint3d& p) const {
    const OdGeVector3d d = p - centre;
    return std::atan2(d.dotProduct(minor) / minor.dotProduct(minor), d.dotProduct(major) / major.dotProduct(major));
  }
  OdGePoint3d at(double t) const { return centre + major * std::cos(t) + minor * std::sin(t); }
};

bool readEllipse(const AcisModel& model, const Record& curve, Ellipse& el) {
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
  el.ratio = std::min(1.0, el.ratio);
  el.minor = el.normal.crossProduct(el.major).normal() * (el.major.length() * el.ratio);
  return !el.minor.isZeroLength();
}

// The stretch of the ellipse an edge covers, in the curve's sense.
void ellipseRange(const Ellipse& el, const Edge& e, double& t0, double& t1) {
  t0 = el.param(e.a);
  t1 = el.param(e.b);
  if (e.reversed) std::swap(t0, t1);
  if (e.closed) t1 = t0 + kAcisTwoPi;
  while (t1 <= t0 + 1e-12) t1 += kAcisTwoPi;
}

// A B-spline curve: the exact or approximating curve an intcurve carries.
struct Spline {
  int degree = 0;
  bool rational = false;
  std::vector<double> knots;  // whole, each end once more than stored
  std::vector<double> coords;  // x, y, z (and w when rational) per control point
  int stride() const { return rational ? 4 : 3; }
  std::size_t count() const { return coords.size() / std::size_t(stride()); }

  OdGePoint3d at(double t) const {
    const int p = degree;
    const std::size_t n = count();
    // The span holding t: knots[k] <= t < knots[k + 1], within the curve's own spans.
    const auto first = knots.begin() + p, last = knots.begin() + std::ptrdiff_t(n);
    std::size_t k = std::size_t(std::upper_bound(first, last, t) - knots.begin());
    k = std::clamp<std::size_t>(k == 0 ? 0 : k - 1, std::size_t(p), n - 1);
    double d[32][4];
    for (int j = 0; j <= p; ++j) {
      const double* c = &coords[(k - std::size_t(p) + std::size_t(j)) * std::size_t(stride())];
      const double w = rational ? c[3] : 1;
      d[j][0] = c[0] * w;
      d[j][1] = c[1] * w;
      d[j][2] = c[2] * w;
      d[j][3] = w;
    }
    for (int r = 1; r <= p; ++r)
      for (int j = p; j >= r; --j) {
        const std::size_t i = k - std::size_t(p) + std::size_t(j);
        const double span = knots[i + std::size_t(p) + 1 - std::size_t(r)] - knots[i];
        const double a = span > 0 ? (t - knots[i]) / span : 0;
        for (int q = 0; q < 4; ++q) d[j][q] = (1 - a) * d[j - 1][q] + a * d[j][q];
      }
    const double w = d[p][3] != 0 ? d[p][3] : 1;
    return OdGePoint3d(d[p][0] / w, d[p][1] / w, d[p][2] / w);
  }
};

// "{ exactcur [full] nubs|nurbs degree [rational] open|closed|periodic n knot mult ... points }":
// the knots are stored once each with their multiplicity, the ends one short of clamped.
bool readSpline(const AcisModel& model, const Record& curve, Spline& s, bool& curveReversed) {
  Cursor c = model.data(curve);
  curveReversed = false;
  if (!c.done() && (isWord(c.peek(), "reversed") || c.peek().kind == Field::kTrue)) curveReversed = true;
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
  if (!c.nextNumber(knotCount) || knotCount < 2 || knotCount > 1e6) return false;
  std::vector<double> expanded;
  for (int i = 0; i < int(knotCount); ++i) {
    double knot, mult;
    if (!c.numbers(&knot, 1) || !c.numbers(&mult, 1) || mult < 1 || mult > degree + 1) return false;
    if (!expanded.empty() && knot < expanded.back()) return false;
    expanded.insert(expanded.end(), std::size_t(mult), knot);
    if (expanded.size() > 1000000) return false;
  }
  s.knots.reserve(expanded.size() + 2);
  s.knots.push_back(expanded.front());
  s.knots.insert(s.knots.end(), expanded.begin(), expanded.end());
  s.knots.push_back(expanded.back());
  if (s.knots.size() < std::size_t(2 * s.degree + 2)) return false;
  const std::size_t points = s.knots.size() - std::size_t(s.degree) - 1;
  s.coords.resize(points * std::size_t(s.stride()));
  for (double& v : s.coords)
    if (!c.number(v)) return false;
  if (s.rational)
    for (std::size_t i = 3; i < s.coords.size(); i += 4)
      if (!(s.coords[i] > 0)) return false;
  return s.knots.back() > s.knots.front();
}

// Points along a spline edge, from its start to its end.
bool splinePoints(const AcisModel& model, const Edge& e, std::vector<OdGePoint3d>& pts,
                  std::size_t maxSegments = kMaxSplinePoints - 1) {
  Spline s;
  bool curveReversed = false;
  if (!readSpline(model, *e.curve, s, curveReversed)) return false;
  const double lo = s.knots[std::size_t(s.degree)], hi = s.knots[s.count()];
  // The edge's parameters run along the curve, or against it (negated) when either is reversed.
  double a = lo, b = hi;
  if (e.hasParams) {
    const bool against = e.reversed != curveReversed;
    a = against ? -e.t1 : e.t0;
    b = against ? -e.t0 : e.t1;
    if (a < lo - 1e-9 || b > hi + 1e-9 || b <= a) a = lo, b = hi;
  }
  const std::size_t spans = std::max<std::size_t>(1, s.count() - std::size_t(s.degree));
  const std::size_t segments = std::min(maxSegments, spans * kSpanSegments);
  pts.clear();
  for (std::size_t i = 0; i <= segments; ++i) pts.push_back(s.at(a + (b - a) * double(i) / double(segments)));
  // The edge runs against the curve: its points go from the end vertex back.
  if (e.reversed != curveReversed) std::reverse(pts.begin(), pts.end());
  return std::all_of(pts.begin(), pts.end(), finitePoint);
}

void addByBlock(std::vector<OdDbEntityPtr>& out, const OdDbEntityPtr& e) {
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
    p->vertices.push_back(v);
  }
  addByBlock(out, p);
}

// Samples of an edge in model coordinates (a face's bounds are found from them).
void edgeSamples(const AcisModel& model, const Edge& e, std::vector<OdGePoint3d>& pts) {
  pts.clear();
  if (e.curve->name == "ellipse-curve") {
    Ellipse el;
    if (!readEllipse(model, *e.curve, el)) return;
    double t0, t1;
    ellipseRange(el, e, t0, t1);
    const int n = std::max(2, int(std::ceil((t1 - t0) / kAcisTwoPi * kTurnSamples)));
    for (int i = 0; i <= n; ++i) pts.push_back(el.at(t0 + (t1 - t0) * i / n));
  } else if (e.curve->name == "intcurve-curve" && splinePoints(model, e, pts, kTurnSamples)) {
  } else {
    pts = {e.a, e.b};
  }
}

void drawEdge(const AcisModel& model, const Edge& e, const OdGeMatrix3d& m, std::vector<OdDbEntityPtr>& out) {
  const std::string_view kind = e.curve->name;
  if (kind == "straight-curve") {
    if (e.closed) return;
    auto l = OdDbLine::createObject();
    l->startPoint = m.transform(e.a);
    l->endPoint = m.transform(e.b);
    if (finitePoint(l->startPoint) && finitePoint(l->endPoint)) addByBlock(out, l);
  } else if (kind == "ellipse-curve") {
    Ellipse el;
    if (!readEllipse(model, *e.curve, el)) return;
    double t0, t1;
    ellipseRange(el, e, t0, t1);
    auto d = OdDbEllipse::createObject();
    d->center = m.transform(el.centre);
    d->majorAxis = m.transform(el.major);
    d->normal = m.transform(el.normal).normal();
    d->radiusRatio = el.ratio;
    d->startParam = t0;
    d->endParam = t1;
    if (finitePoint(d->center) && !d->normal.isZeroLength() && !d->majorAxis.isZeroLength()) addByBlock(out, d);
  } else if (kind == "intcurve-curve") {
    std::vector<OdGePoint3d> pts;
    if (splinePoints(model, e, pts)) addPolyline(out, pts, m);
  }
  // Other curves (helices, procedural curves without a spline) are not drawn.
}

// The edges round a face: its loops, each a ring of coedges, each on an edge.
// `budget` bounds the steps of all walks of a model, whatever rings a damaged one makes.
// A damaged model's ring may close on a later member instead of its first: each loop and coedge
// is taken once, so such a ring ends where it repeats instead of walking the whole budget.
std::vector<const Record*> faceEdges(const AcisModel& model, const Record& face, std::size_t& budget) {
  std::vector<const Record*> edges;
  std::unordered_set<const Record*> seen;
  for (const Record* loop = model.linked(face, "loop"); loop && budget > 0 && seen.insert(loop).second; --budget) {
    for (const Record* co = model.linked(*loop, "coedge"); co && budget > 0 && seen.insert(co).second; --budget) {
      if (const Record* edge = model.linked(*co, "edge")) edges.push_back(edge);
      co = model.linked(*co, "coedge");  // the next of the ring comes first
    }
    loop = model.linked(*loop, "loop");
  }
  return edges;
}

// Lines along a cylindrical or conical face, spread round its axis, as far as its edges reach.
void drawIsolines(const AcisModel& model, const Record& face, const Record& surface, int isolines,
                  std::size_t& budget, const OdGeMatrix3d& m, std::vector<OdDbEntityPtr>& out) {
  Cursor c = model.data(surface);
  double n[10];
  if (!c.numbers(n, 10)) return;
  const OdGePoint3d centre(n[0], n[1], n[2]);
  const OdGeVector3d axis = OdGeVector3d(n[3], n[4], n[5]).normal();
  const OdGeVector3d major(n[6], n[7], n[8]);
  const double ratio = n[9];
  double sine = 0, cosine = 1;
  if (!c.skipBound() || !c.skipBound() || !c.number(sine) || !c.number(cosine)) return;
  const double radius = major.length();
  if (axis.isZeroLength() || !(radius > 0) || !(ratio > 0) || ratio > 1 + 1e-9 || !finitePoint(centre)) return;
  const OdGeVector3d minor = axis.crossProduct(major).normal() * (radius * std::min(ratio, 1.0));
  // The face's reach along the axis and round it, from samples of its edges.
  std::vector<OdGePoint3d> samples, pts;
  for (const Record* er : faceEdges(model, face, budget)) {
    Edge e;
    if (!readEdge(model, *er, e)) continue;
    edgeSamples(model, e, pts);
    samples.insert(samples.end(), pts.begin(), pts.end());
  }
  if (samples.size() < 2) return;
  double hMin = 1e300, hMax = -1e300;
  std::vector<double> angles;
  for (const OdGePoint3d& p : samples) {
    const OdGeVector3d d = p - centre;
    const double h = d.dotProduct(axis);
    hMin = std::min(hMin, h);
    hMax = std::max(hMax, h);
    const OdGeVector3d radial = d - axis * h;
    if (!radial.isZeroLength(radius * 1e-9))
      angles.push_back(std::atan2(radial.dotProduct(minor) / minor.lengthSqrd(), radial.dotProduct(major) / major.lengthSqrd()));
  }
  if (!(hMax - hMin > radius * 1e-9)) return;
  // A cone widens or narrows along its axis: the slope that fits the edges.
  double slope = 0;
  if (std::abs(sine) > 1e-12 && std::abs(cosine) > 1e-12) {
    const double k = std::abs(sine / cosine);
    double errWide = 0, errNarrow = 0;
    for (const OdGePoint3d& p : samples) {
      const OdGeVector3d d = p - centre;
      const double h = d.dotProduct(axis), r = (d - axis * h).length();
      errWide += std::abs(r - radius * (1 + h * k / radius));
      errNarrow += std::abs(r - radius * (1 - h * k / radius));
    }
    slope = errWide <= errNarrow ? k : -k;
  }
  // Angles the face does not cover: the widest gap between its edges' angles, when it is more
  // than the sampling leaves between neighbours of a whole turn.
  std::sort(angles.begin(), angles.end());
  double gapFrom = 0, gapTo = 0;
  for (std::size_t i = 0; i < angles.size(); ++i) {
    const double a = angles[i], b = i + 1 < angles.size() ? angles[i + 1] : angles[0] + kAcisTwoPi;
    if (b - a > gapTo - gapFrom) gapFrom = a, gapTo = b;
  }
  const bool whole = angles.empty() || gapTo - gapFrom < 3 * kAcisTwoPi / kTurnSamples;
  for (int k = 0; k < isolines; ++k) {
    double u = kAcisTwoPi * k / isolines;
    if (!whole) {
      while (u < gapFrom) u += kAcisTwoPi;
      while (u >= gapFrom + kAcisTwoPi) u -= kAcisTwoPi;
      if (u > gapFrom + 1e-9 && u < gapTo - 1e-9) continue;
    }
    const OdGeVector3d round = major * std::cos(u) + minor * std::sin(u);
    auto point = [&](double h) { return centre + axis * h + round * std::max(0.0, 1 + h * slope / radius); };
    auto l = OdDbLine::createObject();
    l->startPoint = m.transform(point(hMin));
    l->endPoint = m.transform(point(hMax));
    if (finitePoint(l->startPoint) && finitePoint(l->endPoint)) addByBlock(out, l);
  }
}

}  // namespace

bool odDbAcisLooksReadable(std::string_view model) {
  OdDbAcisRecords none;
  OdDbAcisReadLimits limits;
  limits.maxRecords = 0;
  return odDbAcisReadRecords(model.substr(0, std::min<std::size_t>(model.size(), 4096)), none, limits);
}

std::string odDbAcisDecodeDxfLine(std::string_view stored) {
  std::string out(stored);
  for (char& c : out)
    if (c != ' ') c = char(159 - static_cast<unsigned char>(c));
  return out;
}

bool odDbAcisWireframe(std::string_view data, std::vector<OdDbEntityPtr>& out, const OdDbAcisLimits& limits) {
  OdDbAcisRecords records;
  OdDbAcisReadLimits readLimits;
  readLimits.maxRecords = limits.maxRecords;
  if (!odDbAcisReadRecords(data, records, readLimits)) return false;
  const AcisModel model(records);
  const OdGeMatrix3d m = model.transform();
  std::size_t edges = 0;
  std::size_t budget = limits.maxEdges * 8;  // steps of the faces' walks round their edges
  for (const Record& r : model.records()) {
    if (r.name == "edge") {
      if (++edges > limits.maxEdges) break;
      Edge e;
      if (readEdge(model, r, e)) drawEdge(model, e, m, out);
    } else if (r.name == "face" && limits.isolines > 0) {
      const Record* surface = nullptr;
      for (const Field& f : r.fields)
        if (const Record* t = model.at(f); t && endsWith(t->name, "-surface")) {
          surface = t;
          break;
        }
      if (surface && surface->name == "cone-surface" && budget > 0)
        drawIsolines(model, r, *surface, std::min(limits.isolines, 2048), budget, m, out);
    }
  }
  return true;
}
