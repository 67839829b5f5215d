#include "kit/db/OdDbAcisWireframe.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "kit/db/OdDbCurves.h"

namespace {

bool finitePoint(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

constexpr double kAcisTwoPi = 6.283185307179586;

// One record: its name and its fields (pointers "$n", numbers, words; "@n text" strings whole).
struct AcisRecord {
  std::string_view name;
  std::vector<std::string_view> fields;
};

bool isPointer(std::string_view f) { return f.size() >= 2 && f[0] == '$'; }
long pointerTarget(std::string_view f) { return std::strtol(std::string(f.substr(1)).c_str(), nullptr, 10); }
bool isNumber(std::string_view f, double& v) {
  if (f.empty() || f[0] == '$' || f[0] == '@') return false;
  const std::string s(f);
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(v);
}

// Splits the records after the three header lines; false when the text is no SAT model.
bool splitRecords(std::string_view sat, std::vector<AcisRecord>& records, std::size_t maxRecords) {
  std::size_t pos = 0;
  for (int line = 0; line < 3; ++line) {
    const std::size_t nl = sat.find('\n', pos);
    if (nl == std::string_view::npos) return false;
    if (line == 0) {
      double version = 0;
      const std::string_view first = sat.substr(0, sat.find(' '));
      if (!isNumber(first, version) || version < 100) return false;
    }
    pos = nl + 1;
  }
  AcisRecord rec;
  bool started = false;
  while (pos < sat.size()) {
    while (pos < sat.size() && std::isspace(static_cast<unsigned char>(sat[pos]))) ++pos;
    if (pos >= sat.size()) break;
    std::size_t end = pos;
    if (sat[pos] == '@') {
      // A counted string: "@n" then a space and n characters.
      std::size_t digits = pos + 1;
      while (digits < sat.size() && std::isdigit(static_cast<unsigned char>(sat[digits]))) ++digits;
      const std::size_t n = std::strtoul(std::string(sat.substr(pos + 1, digits - pos - 1)).c_str(), nullptr, 10);
      end = std::min(sat.size(), digits + 1 + std::min<std::size_t>(n, sat.size()));
    } else {
      while (end < sat.size() && !std::isspace(static_cast<unsigned char>(sat[end]))) ++end;
    }
    const std::string_view token = sat.substr(pos, end - pos);
    pos = end;
    if (token == "#") {
      if (started) records.push_back(std::move(rec));
      rec = AcisRecord();
      started = false;
      if (records.size() >= maxRecords) return true;
      continue;
    }
    if (!started) {
      // Some writers number their records ("-12 edge ..."): the number is the index we count.
      if (token.size() > 1 && token[0] == '-' && std::isdigit(static_cast<unsigned char>(token[1]))) continue;
      if (token == "End-of-ACIS-data" || token == "End-of-ASM-data") return true;
      rec.name = token;
      started = true;
      continue;
    }
    if (rec.fields.size() < 4096) rec.fields.push_back(token);
  }
  return true;
}

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The numbers of a record in order, skipping its pointers and words.
std::vector<double> numbersOf(const AcisRecord& r) {
  std::vector<double> out;
  double v;
  for (std::string_view f : r.fields)
    if (isNumber(f, v)) out.push_back(v);
  return out;
}

class AcisModel {
public:
  explicit AcisModel(std::vector<AcisRecord> records) : m_records(std::move(records)) {}

  const AcisRecord* at(std::string_view pointer) const {
    if (!isPointer(pointer)) return nullptr;
    const long i = pointerTarget(pointer);
    return (i >= 0 && std::size_t(i) < m_records.size()) ? &m_records[std::size_t(i)] : nullptr;
  }
  const std::vector<AcisRecord>& records() const { return m_records; }

  // The point of a vertex record (its pointer to a point record).
  bool vertexPoint(const AcisRecord* vertex, OdGePoint3d& p) const {
    if (!vertex || vertex->name != "vertex") return false;
    for (std::string_view f : vertex->fields)
      if (const AcisRecord* r = at(f); r && r->name == "point") {
        const std::vector<double> n = numbersOf(*r);
        if (n.size() < 3) return false;
        p = OdGePoint3d(n[n.size() - 3], n[n.size() - 2], n[n.size() - 1]);
        return true;
      }
    return false;
  }

  // The body's placement: rows of the rotation, the translation and the scale.
  void readTransform() {
    for (const AcisRecord& r : m_records) {
      if (r.name != "transform") continue;
      const std::vector<double> n = numbersOf(r);
      if (n.size() < 13) return;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m_xform.entry[j][i] = n[std::size_t(i * 3 + j)] * n[12];
      for (int j = 0; j < 3; ++j) m_xform.entry[j][3] = n[std::size_t(9 + j)];
      return;  // one body per model
    }
  }
  const OdGeMatrix3d& xform() const { return m_xform; }

private:
  std::vector<AcisRecord> m_records;
  OdGeMatrix3d m_xform;
};

void addByBlock(std::vector<OdDbEntityPtr>& out, const OdDbEntityPtr& e) {
  e->color = OdCmColor::fromIndex(0);
  e->lineWeight = OdDb::kLnWtByBlock;
  out.push_back(e);
}

// An edge on an ellipse (a circle when the ratio is 1) from `a` to `b` in the curve's sense.
void addEllipseEdge(std::vector<OdDbEntityPtr>& out, const std::vector<double>& n, const OdGePoint3d& a,
                    const OdGePoint3d& b, bool reversed, bool closed, const OdGeMatrix3d& m) {
  if (n.size() < 10) return;
  const OdGePoint3d centre = m.transform(OdGePoint3d(n[0], n[1], n[2]));
  OdGeVector3d normal = m.transform(OdGeVector3d(n[3], n[4], n[5]));
  const OdGeVector3d major = m.transform(OdGeVector3d(n[6], n[7], n[8]));
  const double ratio = n[9];
  if (normal.isZeroLength() || major.isZeroLength() || !(ratio > 0) || ratio > 1 + 1e-9 || !finitePoint(centre)) return;
  normal = normal.normal();
  const OdGeVector3d minor = normal.crossProduct(major).normal() * (major.length() * ratio);
  auto param = [&](const OdGePoint3d& p) {
    const OdGeVector3d d = p - centre;
    return std::atan2(d.dotProduct(minor) / minor.dotProduct(minor), d.dotProduct(major) / major.dotProduct(major));
  };
  double t0 = param(a), t1 = param(b);
  if (reversed) std::swap(t0, t1);
  if (closed) t1 = t0 + kAcisTwoPi;
  while (t1 <= t0 + 1e-12) t1 += kAcisTwoPi;
  auto e = OdDbEllipse::createObject();
  e->center = centre;
  e->majorAxis = major;
  e->normal = normal;
  e->radiusRatio = std::min(1.0, ratio);
  e->startParam = t0;
  e->endParam = t1;
  addByBlock(out, e);
}

}  // namespace

bool odDbAcisLooksReadable(std::string_view sat) {
  std::vector<AcisRecord> none;
  return splitRecords(sat.substr(0, std::min<std::size_t>(sat.size(), 4096)), none, 0);
}

std::string odDbAcisDecodeDxfLine(std::string_view stored) {
  std::string out(stored);
  for (char& c : out)
    if (c != ' ') c = char(159 - static_cast<unsigned char>(c));
  return out;
}

bool odDbAcisWireframe(std::string_view sat, std::vector<OdDbEntityPtr>& out, const OdDbAcisLimits& limits) {
  std::vector<AcisRecord> records;
  if (!splitRecords(sat, records, limits.maxRecords)) return false;
  AcisModel model(std::move(records));
  model.readTransform();
  const OdGeMatrix3d& m = model.xform();
  std::size_t edges = 0;
  for (const AcisRecord& r : model.records()) {
    if (r.name != "edge") continue;
    if (++edges > limits.maxEdges) break;
    // Its vertices in order, its curve, and whether it runs against the curve.
    const AcisRecord* vertices[2] = {nullptr, nullptr};
    const AcisRecord* curve = nullptr;
    bool reversed = false;
    for (std::string_view f : r.fields) {
      if (f == "reversed") reversed = true;
      const AcisRecord* t = model.at(f);
      if (!t) continue;
      if (t->name == "vertex" && !vertices[1]) (vertices[0] ? vertices[1] : vertices[0]) = t;
      if (!curve && endsWith(t->name, "-curve")) curve = t;
    }
    OdGePoint3d a, b;
    if (!curve || !model.vertexPoint(vertices[0], a) || !model.vertexPoint(vertices[1] ? vertices[1] : vertices[0], b))
      continue;
    const bool closed = !vertices[1] || vertices[1] == vertices[0];
    if (curve->name == "straight-curve") {
      if (closed) continue;
      auto l = OdDbLine::createObject();
      l->startPoint = m.transform(a);
      l->endPoint = m.transform(b);
      if (finitePoint(l->startPoint) && finitePoint(l->endPoint)) addByBlock(out, l);
    } else if (curve->name == "ellipse-curve") {
      addEllipseEdge(out, numbersOf(*curve), m.transform(a), m.transform(b), reversed, closed, m);
    }
    // Other curves (intersection and procedural splines) are not drawn yet.
  }
  return true;
}
