/*
 * Turns an ACIS model into drawable entities and, separately, into a warning text about edges that
 * can only be drawn straight. Both public entry points parse the data with odDbAcisReadRecords
 * under a record limit, wrap the records in an acis::Model and walk them in file order. In the
 * wireframe pass, edge records go through readEdge and drawEdge, while face records get isolines
 * from the first surface record they refer to. The warning pass reads the same edges, tests them
 * with drawable and gathers the ones that fail in Approximated.
 */
#include "kit/db/OdDbAcisWireframe.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "kit/db/OdDbAcisIsolines.h"
#include "kit/db/OdDbAcisModel.h"
#include "kit/db/OdDbAcisRecords.h"

namespace {

using acis::Edge;
using acis::Field;
using acis::Record;

// The kind of a curve record's data: the subtype of an intcurve ("exactcur", "surfintcur").
std::string_view curveSubtype(const Record& curve) {
  // Returns the first word that directly follows a "{" word, so only the first bracketed block
  // counts; an empty view means no such pair was found.
  for (std::size_t i = 0; i + 1 < curve.fields.size(); ++i)
    if (acis::isWord(curve.fields[i], "{") && curve.fields[i + 1].kind == Field::kWord) return curve.fields[i + 1].text;
  return {};
}

// Edges whose curve cannot be drawn along: the kinds (an intcurve by its subtype), each once.
struct Approximated {
  std::size_t edges = 0;
  std::vector<std::string> kinds;
  void add(const Record& curve) {
    ++edges;
    // When an intcurve has no readable subtype, it is listed under the record name instead.
    std::string kind(curve.name == "intcurve-curve" ? curveSubtype(curve) : curve.name);
    if (kind.empty()) kind = std::string(curve.name);
    // Kinds are cut to 40 characters and non-printable bytes are replaced, so a damaged record
    // cannot bloat or garble the warning.
    kind = kind.substr(0, 40);
    for (char& c : kind)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';  // damaged bytes
    // Every edge adds to the count, but at most 8 distinct kind names are kept, so a model with
    // many kinds still names only the first 8 met.
    if (kinds.size() < 8 && std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
  }
};

// Whether the edge can be drawn along its curve; a point-like curve has nothing to draw.
bool drawable(const acis::Model& model, const Edge& e) {
  // Must agree with drawEdge: an intcurve counts as drawable only when readSpline succeeds on it,
  // and any other kind falls to the straight-line fallback there.
  const std::string_view kind = e.curve->name;
  if (kind == "straight-curve" || kind == "ellipse-curve" || kind == "degenerate-curve") return true;
  acis::Spline s;
  bool reversed = false;
  return kind == "intcurve-curve" && acis::readSpline(model, *e.curve, s, reversed);
}

// A closed straight edge is skipped because its two ends coincide. An ellipse edge whose record
// cannot be read draws nothing, rather than a chord.
void drawEdge(const acis::Model& model, const Edge& e, const OdGeMatrix3d& m, std::vector<OdDbEntityPtr>& out) {
  const std::string_view kind = e.curve->name;
  if (kind == "straight-curve") {
    if (!e.closed) acis::addLine(out, e.a, e.b, m);
  } else if (kind == "ellipse-curve") {
    acis::Ellipse el;
    if (!acis::readEllipse(model, *e.curve, el)) return;
    double t0, t1;
    acis::ellipseRange(el, e, t0, t1);
    acis::addArc(out, el.centre, el.major, el.normal, el.ratio, t0, t1, m);
  } else if (kind == "degenerate-curve") {
    // The apex of a cone: a point, nothing to draw.
  } else {
    std::vector<OdGePoint3d> pts;
    // When edgePath fails on an intcurve, control falls through to the chord between the ends, the
    // same fallback used for unknown kinds.
    if (kind == "intcurve-curve" && acis::edgePath(model, e, pts)) {
      acis::addPolyline(out, pts, m);
      return;
    }
    // A procedural curve saved without its spline (or a kind this reader does not know): its
    // ends show where the edge runs.
    if (!e.closed && e.a.distanceTo(e.b) > 0) acis::addLine(out, e.a, e.b, m);
  }
}

}  // namespace

// Only the first 4096 bytes are parsed, with a record limit of zero and the parsed records thrown
// away, so the answer rests only on what odDbAcisReadRecords makes of that prefix.
bool odDbAcisLooksReadable(std::string_view model) {
  OdDbAcisRecords none;
  OdDbAcisReadLimits limits;
  limits.maxRecords = 0;
  return odDbAcisReadRecords(model.substr(0, std::min<std::size_t>(model.size(), 4096)), none, limits);
}

// Each byte except the space becomes 159 minus itself; applying the map twice gives the input back
// (100 becomes 59 and 59 becomes 100).
std::string odDbAcisDecodeDxfLine(std::string_view stored) {
  std::string out(stored);
  for (char& c : out)
    if (c != ' ') c = char(159 - static_cast<unsigned char>(c));
  return out;
}

// The isoline budgets grow with maxEdges: the default of 500000 gives walk 4,000,000 and work
// 128,000,000. Isolines are capped at 2048 per direction. Once either budget reaches zero, later
// faces get no isolines, while edges are still drawn.
bool odDbAcisWireframe(std::string_view data, std::vector<OdDbEntityPtr>& out, const OdDbAcisLimits& limits) {
  OdDbAcisRecords records;
  OdDbAcisReadLimits readLimits;
  readLimits.maxRecords = limits.maxRecords;
  if (!odDbAcisReadRecords(data, records, readLimits)) return false;
  const acis::Model model(records);
  const OdGeMatrix3d m = model.transform();
  std::size_t edges = 0;
  acis::IsolineBudget budget;
  budget.walk = limits.maxEdges * 8;
  budget.work = limits.maxEdges * 256;
  const int isolines = std::min(limits.isolines, 2048);
  for (const Record& r : model.records()) {
    if (r.name == "edge") {
      // Exceeding maxEdges ends the whole walk, so faces that come after that edge get no isolines
      // either.
      if (++edges > limits.maxEdges) break;
      Edge e;
      if (acis::readEdge(model, r, e)) drawEdge(model, e, m, out);
    } else if (r.name == "face" && isolines > 0 && budget.walk > 0 && budget.work > 0) {
      const Record* surface = nullptr;
      for (const Field& f : r.fields)
        if (const Record* t = model.at(f); t && acis::endsWith(t->name, "-surface")) {
          surface = t;
          break;
        }
      // A face with no field resolving to a "-surface" record is skipped. Plane faces get no
      // isolines, and cones take their own routine.
      if (!surface) continue;
      if (surface->name == "cone-surface")
        acis::drawConeIsolines(model, r, *surface, isolines, budget, m, out);
      else if (surface->name != "plane-surface")
        acis::drawSurfaceIsolines(model, r, *surface, isolines, budget, m, out);
    }
  }
  // True even when nothing was drawn: false only means the records could not be read.
  return true;
}

// The message is built as, for example, "3 edges on curves without spline data (exactcur,
// surfintcur) drawn as straight lines between their ends". Edges that readEdge rejects are not
// counted, and an empty string also comes back for unreadable data.
std::string odDbAcisApproximatedEdges(std::string_view data, const OdDbAcisLimits& limits) {
  OdDbAcisRecords records;
  OdDbAcisReadLimits readLimits;
  readLimits.maxRecords = limits.maxRecords;
  if (!odDbAcisReadRecords(data, records, readLimits)) return {};
  const acis::Model model(records);
  Approximated approximated;
  std::size_t edges = 0;
  for (const Record& r : model.records()) {
    if (r.name != "edge") continue;
    if (++edges > limits.maxEdges) break;
    Edge e;
    if (acis::readEdge(model, r, e) && !drawable(model, e)) approximated.add(*e.curve);
  }
  if (approximated.edges == 0) return {};
  std::string kinds;
  for (const std::string& k : approximated.kinds) kinds += (kinds.empty() ? "" : ", ") + k;
  return std::to_string(approximated.edges) + (approximated.edges == 1 ? " edge" : " edges") +
         " on curves without spline data (" + kinds + ") drawn as straight lines between their ends";
}
