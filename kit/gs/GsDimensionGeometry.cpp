#include "kit/gs/GsDimensionGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "kit/db/OdDbBlockReference.h"
#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbDimension.h"
#include "kit/db/OdDbFaces.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/db/OdDbText.h"

namespace {

constexpr double kDimPi = 3.14159265358979323846;

// The dimension variables by their group codes: the dimension's own overrides first, then its style.
class DimVars {
public:
  DimVars(const OdDbDimension& d, const OdDbDatabase* db) {
    if (db) m_style = dynamic_cast<const OdDbDimStyleTableRecord*>(db->object(d.dimStyleId.getHandle()));
    // Overrides: "DSTYLE", then pairs of a 1070 code and its value between braces.
    if (const OdDbXData* x = d.xdataFor(OdString("ACAD"))) {
      bool inStyle = false;
      for (std::size_t i = 0; i < x->items.size(); ++i) {
        const OdDbXDataItem& it = x->items[i];
        if (it.code == 1000 && it.text == OdString("DSTYLE")) inStyle = true;
        if (!inStyle || it.code != 1070 || i + 1 >= x->items.size()) continue;
        const OdDbXDataItem& v = x->items[++i];
        const int code = int(it.integer);
        if (v.code == 1040)
          m_reals[code] = v.real;
        else if (v.code == 1070 || v.code == 1071)
          m_ints[code] = int(v.integer);
        else if (v.code == 1005 && db)
          m_handles[code] = db->getOdDbObjectId(OdDbHandle(std::strtoull(v.text.toUtf8().c_str(), nullptr, 16)));
        else if (v.code == 1000)
          m_texts[code] = v.text;
      }
    }
  }
  double real(int code, double def) const {
    auto it = m_reals.find(code);
    if (it != m_reals.end()) return finite(it->second, def);
    return m_style ? finite(m_style->real(code, def), def) : def;
  }
  int integer(int code, int def) const {
    auto it = m_ints.find(code);
    if (it != m_ints.end()) return it->second;
    return m_style ? m_style->integer(code, def) : def;
  }
  // A colour variable: an override's index colour, else the style's true or index colour.
  OdCmColor color(int code) const {
    const int aci = integer(code, 0);
    if (m_ints.find(code) == m_ints.end() && m_style) {
      auto rgb = m_style->trueColors.find(code);
      if (rgb != m_style->trueColors.end())
        return OdCmColor::fromRgb(std::uint8_t(rgb->second >> 16), std::uint8_t(rgb->second >> 8),
                                  std::uint8_t(rgb->second));
    }
    return OdCmColor::fromIndex(aci >= 0 && aci <= 256 ? aci : 0);
  }
  OdString text(int code) const {
    auto it = m_texts.find(code);
    if (it != m_texts.end()) return it->second;
    if (m_style) {
      auto st = m_style->texts.find(code);
      if (st != m_style->texts.end()) return st->second;
    }
    return OdString();
  }
  OdDbHandle handle(int code) const {
    auto it = m_handles.find(code);
    if (it != m_handles.end()) return it->second.getHandle();
    if (m_style) {
      auto st = m_style->handles.find(code);
      if (st != m_style->handles.end()) return st->second;
    }
    return 0;
  }

private:
  static double finite(double v, double def) { return std::isfinite(v) ? v : def; }
  const OdDbDimStyleTableRecord* m_style = nullptr;
  std::unordered_map<int, double> m_reals;
  std::unordered_map<int, int> m_ints;
  std::unordered_map<int, OdString> m_texts;
  std::unordered_map<int, OdDbObjectId> m_handles;
};

class DimBuilder {
public:
  DimBuilder(const OdDbDimension& d, const OdDbDatabase* db) : m_d(d), m_db(db), m_vars(d, db) {
    m_normal = d.normal.isZeroLength() ? OdGeVector3d(0, 0, 1) : d.normal.normal();
    m_toWorld = OdGeMatrix3d::planeToWorld(m_normal);
    m_toOcs = OdGeMatrix3d::worldToPlane(m_normal);
    const double scale = m_vars.real(40, 1);
    m_scale = scale > 0 ? scale : 1;
    m_arrow = std::max(0.0, m_vars.real(41, 0.18)) * m_scale;
    m_tick = std::max(0.0, m_vars.real(142, 0)) * m_scale;
    m_textHeight = std::max(0.0, m_vars.real(140, 0.18)) * m_scale;
    m_gap = std::fabs(m_vars.real(147, 0.09)) * m_scale;
  }

  std::vector<OdDbEntityPtr> build() {
    // Kinds with names of their own keep a type number of another kind in their flags.
    if (m_d.typeName == OdString("ARC_DIMENSION")) {
      arcLength();
      return std::move(m_out);
    }
    if (m_d.typeName == OdString("LARGE_RADIAL_DIMENSION")) {
      joggedRadius();
      return std::move(m_out);
    }
    switch (m_d.type()) {
      case OdDbDimension::kRotated:
      case OdDbDimension::kAligned: linear(); break;
      case OdDbDimension::kRadius: radial(false); break;
      case OdDbDimension::kDiameter: radial(true); break;
      case OdDbDimension::kAngular: angular2Line(); break;
      case OdDbDimension::kAngular3Point: angular3Point(); break;
      case OdDbDimension::kOrdinate: ordinate(); break;
      default: break;
    }
    return std::move(m_out);
  }

private:
  // Points in the dimension's plane (x, y of its OCS).
  OdGePoint3d ocs(const OdGePoint3d& world) const { return m_toOcs.transform(world); }
  OdGePoint3d flat(const OdGePoint3d& p) const { return OdGePoint3d(p.x, p.y, m_elevation); }

  void add(const OdDbEntityPtr& e, int colorCode) {
    e->color = m_vars.color(colorCode);
    e->lineWeight = OdDb::kLnWtByBlock;
    if (m_db) e->setLinetypeId(m_db->getLinetypeByBlockId());
    m_out.push_back(e);
  }
  void line(const OdGePoint3d& a, const OdGePoint3d& b, int colorCode = 176) {
    if (a.isEqualTo(b, 1e-12)) return;
    auto l = OdDbLine::createObject();
    l->startPoint = m_toWorld.transform(flat(a));
    l->endPoint = m_toWorld.transform(flat(b));
    add(l, colorCode);
  }
  void arc(const OdGePoint3d& centre, double r, double a0, double a1) {
    auto a = OdDbArc::createObject();
    a->center = flat(centre);
    a->radius = r;
    a->startAngle = a0;
    a->endAngle = a1;
    a->normal = m_normal;
    add(a, 176);
  }

  // An arrowhead with its tip at `tip`, its body toward `from` (the style's block, a tick, or a
  // closed filled triangle). `which` is 1 or 2 for the style's separate first and second arrows.
  void arrow(const OdGePoint3d& tip, const OdGeVector3d& towardBody, int which) {
    if (towardBody.isZeroLength()) return;
    const OdGeVector3d u = towardBody.normal();
    if (m_tick > 0) {
      const OdGeVector3d diag = (OdGeVector3d(u.x - u.y, u.y + u.x, 0)).normal() * (m_tick / 2 * std::sqrt(2.0));
      line(tip - diag, tip + diag);
      return;
    }
    if (!(m_arrow > 0)) return;
    OdDbHandle block = m_vars.integer(173, 0) ? m_vars.handle(which == 1 ? 343 : 344) : m_vars.handle(342);
    if (block && m_db) {
      if (auto* rec = dynamic_cast<const OdDbBlockTableRecord*>(m_db->object(block)); rec && !rec->entities.empty()) {
        auto ref = OdDbBlockReference::createObject();
        ref->blockTableRecord = rec->objectId();
        ref->normal = m_normal;
        ref->position = flat(tip);
        ref->scale = OdGeScale3d(m_arrow, m_arrow, m_arrow);
        ref->rotation = std::atan2(-u.y, -u.x);  // the blocks point along their +x axis
        add(ref, 176);
        return;
      }
    }
    const OdGeVector3d body = u * m_arrow, side(-u.y * m_arrow / 6, u.x * m_arrow / 6, 0);
    auto s = OdDbSolid::createObject();
    s->normal = m_normal;
    s->points[0] = flat(tip);
    s->points[1] = flat(tip + body + side);
    s->points[2] = flat(tip + body - side);
    s->points[3] = s->points[2];
    add(s, 176);
  }

  OdString number(double v, int decimals) const {
    decimals = std::clamp(decimals, 0, 8);
    const double round = m_vars.real(45, 0);
    if (round > 0) v = std::round(v / round) * round;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    if (s == "-0" || (s.rfind("-0.", 0) == 0 && s.find_first_not_of("-0.") == std::string::npos)) s.erase(0, 1);
    const int zin = m_vars.integer(78, 0);
    if ((zin & 8) && s.find('.') != std::string::npos) {
      while (!s.empty() && s.back() == '0') s.pop_back();
      if (!s.empty() && s.back() == '.') s.pop_back();
    }
    if ((zin & 4) && s.rfind("0.", 0) == 0) s.erase(0, 1);
    const int sep = m_vars.integer(278, '.');
    if (sep > 32 && sep < 127 && sep != '.')
      for (char& c : s)
        if (c == '.') c = char(sep);
    return OdString(s);
  }

  // The text shown: the override with "<>" standing for the measurement, and the style's
  // prefix and suffix around the measurement.
  OdString label(const OdString& measured) const {
    OdString value = measured;
    const std::string post = m_vars.text(3).toUtf8();
    const std::size_t at = post.find("<>");
    if (!post.empty())
      value = at == std::string::npos ? OdString(measured.toUtf8() + post)
                                      : OdString(post.substr(0, at) + measured.toUtf8() + post.substr(at + 2));
    std::string o = m_d.textOverride.toUtf8();
    if (o.empty()) return value;
    if (o == " ") return OdString();
    const std::size_t mark = o.find("<>");
    if (mark == std::string::npos) return m_d.textOverride;
    return OdString(o.substr(0, mark) + value.toUtf8() + o.substr(mark + 2));
  }

  OdString linearValue(double length) const {
    return label(number(length * m_vars.real(144, 1), m_vars.integer(271, 4)));
  }

  // Single-line text centred on `at` (OCS), along `direction` turned to read from left to right.
  void text(const OdString& s, const OdGePoint3d& at, OdGeVector3d direction) {
    if (s.isEmpty() || !(m_textHeight > 0)) return;
    double rotation = 0;
    if (m_d.textRotation != 0 && std::isfinite(m_d.textRotation))
      rotation = m_d.textRotation;
    else if (!direction.isZeroLength() && !m_horizontalText) {
      rotation = std::atan2(direction.y, direction.x);
      if (rotation > kDimPi / 2 + 1e-9) rotation -= kDimPi;
      if (rotation <= -kDimPi / 2 + 1e-9) rotation += kDimPi;
    }
    if (const int fill = m_vars.integer(69, 0); fill == 1 || fill == 2) {
      filledText(s, at, rotation, fill);
      return;
    }
    auto t = OdDbText::createObject();
    t->normal = m_normal;
    t->position = flat(at);
    t->alignmentPoint = flat(at);
    t->hasAlignmentPoint = true;
    t->horizontalMode = OdDb::kTextMid;
    t->height = m_textHeight;
    t->rotation = rotation;
    t->text = s;
    if (const OdDbHandle style = m_vars.handle(340); style && m_db) t->textStyleId = m_db->getOdDbObjectId(style);
    add(t, 178);
  }

  // Text on a background fill (DIMTFILL 1: the drawing's background, 2: DIMTFILLCLR), as the
  // blocks CAD programs make for dimensions hold it: an MTEXT centred on its point with a mask a
  // quarter of the text height wider than the text.
  void filledText(const OdString& s, const OdGePoint3d& at, double rotation, int fill) {
    auto m = OdDbMText::createObject();
    m->location = m_toWorld.transform(flat(at));
    m->normal = m_normal;
    m->direction = m_toWorld.transform(OdGeVector3d(std::cos(rotation), std::sin(rotation), 0));
    m->textHeight = m_textHeight;
    m->attachment = OdDbMText::kMiddleCenter;
    m->contents = s;
    if (const OdDbHandle style = m_vars.handle(340); style && m_db) m->textStyleId = m_db->getOdDbObjectId(style);
    m->backgroundFlags = fill == 1 ? 3 : 1;
    m->backgroundScale = 1.25;
    if (fill == 2) m->backgroundColor = fillColor();
    add(m, 178);
  }

  // DIMTFILLCLR as a colour of its own: by block is the dimension's colour, by layer its layer's.
  // What stays unresolved (a dimension by block inside a block) fills in the text's colour.
  OdCmColor fillColor() const {
    OdCmColor c = m_vars.color(70);
    if (c.isByBlock()) c = m_d.color;
    if (c.isByLayer() && m_db)
      if (auto* layer = dynamic_cast<const OdDbLayerTableRecord*>(m_db->object(m_d.layerHandle()))) c = layer->color;
    return c;
  }

  // Where the text goes: the stored middle point, or above the middle of the dimension line.
  OdGePoint3d textAt(const OdGePoint3d& fallback) const {
    const OdGePoint3d stored = m_d.textPosition;
    if (stored.x == 0 && stored.y == 0 && stored.z == 0 && !(m_d.dimType & 128)) return fallback;
    return stored;
  }

  // Text meant above its line (DIMTAD) whose point lies on the line through `on` along `dir`:
  // lifted off the line by the gap, on the side the text reads up to.
  OdGePoint3d liftedAbove(const OdGePoint3d& at, const OdGePoint3d& on, const OdGeVector3d& dir) const {
    const OdGePoint3d p(at.x, at.y, 0);
    if (m_vars.integer(77, 0) == 0 || dir.isZeroLength()) return p;
    OdGeVector3d up(-dir.y, dir.x, 0);
    if (m_horizontalText || up.y < 0 || (up.y == 0 && up.x > 0)) up = m_horizontalText ? OdGeVector3d(0, 1, 0) : -up;
    up = up.normal();
    const double off = OdGeVector3d(p.x - on.x, p.y - on.y, 0).dotProduct(up);
    if (std::fabs(off) >= m_textHeight / 2) return p;
    return p + up * (m_gap + m_textHeight / 2 - off);
  }

  void extensionLine(const OdGePoint3d& origin, const OdGePoint3d& onDimLine, bool suppressed) {
    const OdGeVector3d e = onDimLine - origin;
    if (suppressed || e.length() < 1e-12) return;
    const OdGeVector3d u = e.normal();
    const double exo = m_vars.real(42, 0.0625) * m_scale, exe = m_vars.real(44, 0.18) * m_scale;
    if (e.length() <= exo) return;
    line(origin + u * exo, onDimLine + u * exe, 177);
  }

  void linear() {
    const OdGePoint3d x1 = ocs(m_d.defPoint13), x2 = ocs(m_d.defPoint14), at = ocs(m_d.definitionPoint);
    m_elevation = at.z;
    OdGeVector3d dir = m_d.type() == OdDbDimension::kAligned ? OdGeVector3d(x2.x - x1.x, x2.y - x1.y, 0)
                                                             : OdGeVector3d(std::cos(m_d.rotation), std::sin(m_d.rotation), 0);
    if (dir.length() < 1e-12) dir = OdGeVector3d(1, 0, 0);
    dir = dir.normal();
    auto onLine = [&](const OdGePoint3d& p) {
      return OdGePoint3d(at.x, at.y, 0) + dir * (OdGeVector3d(p.x - at.x, p.y - at.y, 0).dotProduct(dir));
    };
    const OdGePoint3d p1 = onLine(x1), p2 = onLine(x2);
    m_horizontalText = m_vars.integer(73, 1) != 0;
    extensionLine(OdGePoint3d(x1.x, x1.y, 0), p1, m_vars.integer(75, 0) != 0);
    extensionLine(OdGePoint3d(x2.x, x2.y, 0), p2, m_vars.integer(76, 0) != 0);
    dimensionLine(p1, p2);
    const OdGeVector3d up(-dir.y, dir.x, 0);
    const OdGePoint3d mid = p1 + (p2 - p1) * 0.5 + up * (m_gap + m_textHeight / 2);
    text(linearValue((p2 - p1).length()), liftedAbove(textAt(mid), p1, dir), dir);
  }

  // A dimension line between two points with its arrows (outside when they do not fit).
  void dimensionLine(const OdGePoint3d& p1, const OdGePoint3d& p2) {
    const OdGeVector3d d = p2 - p1;
    if (d.length() < 1e-12) return;
    const OdGeVector3d u = d.normal();
    const double ext = m_tick > 0 ? m_vars.real(46, 0) * m_scale : 0;
    const bool inside = m_tick > 0 || d.length() >= 2.5 * m_arrow;
    if (inside) {
      line(p1 - u * ext, p2 + u * ext);
      arrow(p1, u, 1);
      arrow(p2, -u, 2);
    } else {
      line(p1, p2);
      line(p1 - u * (2 * m_arrow), p1);
      line(p2, p2 + u * (2 * m_arrow));
      arrow(p1, -u, 1);
      arrow(p2, u, 2);
    }
  }

  void radial(bool diameter) {
    const OdGePoint3d a = ocs(m_d.definitionPoint), b = ocs(m_d.defPoint15);
    m_elevation = a.z;
    const OdGePoint3d p10(a.x, a.y, 0), p15(b.x, b.y, 0);
    const OdGePoint3d centre = diameter ? p10 + (p15 - p10) * 0.5 : p10;
    const double r = (p15 - centre).length();
    if (!(r > 0)) return;
    m_horizontalText = m_vars.integer(74, 1) != 0;
    const OdGePoint3d t0 = textAt(p15 + (p15 - centre).normal() * (m_arrow * 2 + m_textHeight));
    const OdGePoint3d tp(t0.x, t0.y, 0);
    const bool textOutside = (tp - centre).length() > r;
    // Text inside: the line across (diameter) or from the centre (radius), arrows at the circle.
    // Text outside: a leader from the circle to the text, the arrows pointing in from outside.
    const OdGeVector3d out = (p15 - centre).normal();
    if (!textOutside) {
      line(diameter ? p10 : centre, p15);
      arrow(p15, -out, 2);
      if (diameter) arrow(p10, out, 1);
    } else {
      // The leader runs out along the radius to below the text.
      const double reach = std::max(0.0, (tp - p15).dotProduct(out));
      line(p15, p15 + out * reach);
      arrow(p15, out, 2);
      if (diameter) {
        line(p10, p10 - out * (2 * m_arrow));
        arrow(p10, -out, 1);
      }
    }
    const double cen = m_vars.real(141, 0.09) * m_scale;
    if (cen > 0 && textOutside) {
      line(centre - OdGeVector3d(cen, 0, 0), centre + OdGeVector3d(cen, 0, 0));
      line(centre - OdGeVector3d(0, cen, 0), centre + OdGeVector3d(0, cen, 0));
    }
    const OdString value = number((diameter ? 2 * r : r) * m_vars.real(144, 1), m_vars.integer(271, 4));
    text(label(OdString(diameter ? "%%c" : "R") + value), liftedAbove(tp, p15, out), out);
  }

  OdString angleValue(double radians) const {
    const double degrees = radians * 180 / kDimPi;
    return label(OdString(number(degrees, m_vars.integer(179, 0)).toUtf8() + "%%d"));
  }

  // An angular dimension's arc round `vertex` from angle a0 counter-clockwise by `sweep`, with
  // extension lines from the defining points that the arc does not reach.
  void angularArc(const OdGePoint3d& vertex, double r, double a0, double sweep, const OdGePoint3d& from1,
                  const OdGePoint3d& from2, const OdString* value = nullptr) {
    if (!(r > 0) || !(sweep > 1e-12)) return;
    m_horizontalText = m_vars.integer(73, 1) != 0;
    arc(vertex, r, a0, a0 + sweep);
    const OdGePoint3d e1 = vertex + OdGeVector3d(std::cos(a0), std::sin(a0), 0) * r;
    const OdGePoint3d e2 = vertex + OdGeVector3d(std::cos(a0 + sweep), std::sin(a0 + sweep), 0) * r;
    if ((from1 - vertex).length() < r) extensionLine(from1, e1, m_vars.integer(75, 0) != 0);
    if ((from2 - vertex).length() < r) extensionLine(from2, e2, m_vars.integer(76, 0) != 0);
    // Arrows along the arc's tangents, pointing outward from its middle.
    arrow(e1, OdGeVector3d(-std::sin(a0), std::cos(a0), 0), 1);
    arrow(e2, OdGeVector3d(std::sin(a0 + sweep), -std::cos(a0 + sweep), 0), 2);
    const double mid = a0 + sweep / 2;
    const OdGeVector3d out(std::cos(mid), std::sin(mid), 0);
    const OdGePoint3d t = textAt(vertex + out * (r + m_gap + m_textHeight / 2));
    text(value ? *value : angleValue(sweep), OdGePoint3d(t.x, t.y, 0), OdGeVector3d(-out.y, out.x, 0));
  }

  static double angleOf(const OdGeVector3d& v) { return std::atan2(v.y, v.x); }
  static double ccw(double from, double to) {
    double s = std::fmod(to - from, 2 * kDimPi);
    if (s < 0) s += 2 * kDimPi;
    return s;
  }

  void angular3Point() {
    const OdGePoint3d v = ocs(m_d.defPoint15), a = ocs(m_d.defPoint13), b = ocs(m_d.defPoint14),
                      on = ocs(m_d.definitionPoint);
    m_elevation = v.z;
    const OdGePoint3d vx(v.x, v.y, 0), pa(a.x, a.y, 0), pb(b.x, b.y, 0), po(on.x, on.y, 0);
    const double r = (po - vx).length();
    double a0 = angleOf(pa - vx), a1 = angleOf(pb - vx);
    // The sweep that holds the arc's point.
    if (ccw(a0, angleOf(po - vx)) > ccw(a0, a1)) std::swap(a0, a1);
    angularArc(vx, r, a0, ccw(a0, a1), a0 == angleOf(pa - vx) ? pa : pb, a0 == angleOf(pa - vx) ? pb : pa);
  }

  void angular2Line() {
    const OdGePoint3d s1 = ocs(m_d.defPoint13), e1 = ocs(m_d.defPoint14), s2 = ocs(m_d.defPoint15),
                      e2 = ocs(m_d.definitionPoint);
    const OdGePoint3d arcPt = m_d.defPoint16;  // OCS already
    m_elevation = e2.z;
    const OdGeVector3d d1(e1.x - s1.x, e1.y - s1.y, 0), d2(e2.x - s2.x, e2.y - s2.y, 0);
    const double den = d1.x * d2.y - d1.y * d2.x;
    if (std::fabs(den) < 1e-12 * d1.length() * d2.length() || !(std::fabs(den) > 0)) return;
    const double t = ((s2.x - s1.x) * d2.y - (s2.y - s1.y) * d2.x) / den;
    const OdGePoint3d vx(s1.x + d1.x * t, s1.y + d1.y * t, 0);
    const OdGePoint3d p(arcPt.x, arcPt.y, 0);
    const double r = (p - vx).length();
    const double ap = angleOf(p - vx);
    // Of the four sectors between the lines, the one that holds the arc's point: it runs
    // counter-clockwise from a ray of one line to a ray of the other.
    struct Ray {
      double angle;
      OdGePoint3d a, b;  // the line's points
    };
    const OdGePoint3d f1(s1.x, s1.y, 0), g1(e1.x, e1.y, 0), f2(s2.x, s2.y, 0), g2(e2.x, e2.y, 0);
    const Ray rays1[] = {{angleOf(d1), f1, g1}, {angleOf(d1) + kDimPi, f1, g1}};
    const Ray rays2[] = {{angleOf(d2), f2, g2}, {angleOf(d2) + kDimPi, f2, g2}};
    // The point of a line farther along the ray: its extension line starts there.
    auto far = [&](const Ray& r) {
      const OdGeVector3d u(std::cos(r.angle), std::sin(r.angle), 0);
      return (r.a - vx).dotProduct(u) > (r.b - vx).dotProduct(u) ? r.a : r.b;
    };
    for (const Ray& x : rays1)
      for (const Ray& y : rays2)
        for (int order = 0; order < 2; ++order) {
          const Ray& from = order ? y : x;
          const Ray& to = order ? x : y;
          const double sweep = ccw(from.angle, to.angle);
          if (sweep < kDimPi && ccw(from.angle, ap) <= sweep) {
            angularArc(vx, r, from.angle, sweep, far(from), far(to));
            return;
          }
        }
  }

  // ARC_DIMENSION: the length of the arc round 15 from 13 to 14, on an arc through 10 with
  // extension lines out from the arc's ends; the arc symbol goes before the text unless the
  // style puts it above (drawn there as a small arc) or leaves it out (DIMARCSYM 1, 2).
  void arcLength() {
    const OdGePoint3d c = ocs(m_d.defPoint15), a = ocs(m_d.defPoint13), b = ocs(m_d.defPoint14),
                      on = ocs(m_d.definitionPoint);
    m_elevation = c.z;
    const OdGePoint3d vx(c.x, c.y, 0), pa(a.x, a.y, 0), pb(b.x, b.y, 0), po(on.x, on.y, 0);
    const double measured = (pa - vx).length(), r = (po - vx).length();
    if (!(measured > 0) || !(r > 0)) return;
    double a0 = angleOf(pa - vx), a1 = angleOf(pb - vx);
    const bool swapped = ccw(a0, angleOf(po - vx)) > ccw(a0, a1);
    if (swapped) std::swap(a0, a1);
    const double sweep = ccw(a0, a1);
    const int symbol = m_vars.integer(90, 0);
    const OdString length = linearValue(measured * sweep);
    const OdString value = symbol == 0 ? OdString("\xE2\x8C\x92" + length.toUtf8()) : length;
    angularArc(vx, r, a0, sweep, swapped ? pb : pa, swapped ? pa : pb, &value);
    if (symbol == 1 && sweep > 1e-12) {
      const double mid = a0 + sweep / 2;
      const OdGePoint3d top = vx + OdGeVector3d(std::cos(mid), std::sin(mid), 0) * (r + m_gap * 2 + m_textHeight * 1.2);
      arc(OdGePoint3d(top.x, top.y - m_textHeight * 0.25, 0), m_textHeight * 0.5, kDimPi / 6, kDimPi * 5 / 6);
    }
  }

  // LARGE_RADIAL_DIMENSION (jogged radius): the radius of the arc round 10 through 13, drawn
  // from the stand-in centre 14 along the radius's direction to a jog through 15, then along the
  // radius to the arc with its arrow.
  void joggedRadius() {
    const OdGePoint3d c = ocs(m_d.definitionPoint), chord = ocs(m_d.defPoint13), stand = ocs(m_d.defPoint14),
                      jog = ocs(m_d.defPoint15);
    m_elevation = c.z;
    const OdGePoint3d vx(c.x, c.y, 0), p13(chord.x, chord.y, 0), p14(stand.x, stand.y, 0), p15(jog.x, jog.y, 0);
    const double r = (p13 - vx).length();
    if (!(r > 0)) return;
    m_horizontalText = m_vars.integer(74, 1) != 0;
    const OdGeVector3d u = (p13 - vx).normal(), across(-u.y, u.x, 0);
    // The jog crosses from the stand-in centre's line to the radius's line at 45 degrees (or
    // the style's jog angle), its middle on 15.
    const double offset = (p14 - p13).dotProduct(across);
    double angle = m_vars.real(50, kDimPi / 4);  // DIMJOGANG, radians (some writers: degrees)
    if (angle >= 5 && angle <= 90) angle *= kDimPi / 180;
    if (!(angle > 0.08 && angle <= kDimPi / 2)) angle = kDimPi / 4;
    const double half = std::fabs(offset) / std::tan(angle) / 2;
    const OdGePoint3d onRadius = p13 + u * (p15 - p13).dotProduct(u);
    const OdGePoint3d onStand = onRadius + across * offset;
    line(p14, onStand - u * half);
    line(onStand - u * half, onRadius + u * half);
    line(onRadius + u * half, p13);
    arrow(p13, -u, 2);
    const OdGePoint3d t0 = textAt(p13 + u * (m_arrow * 2 + m_textHeight));
    const OdGePoint3d tp(t0.x, t0.y, 0);
    if ((tp - vx).length() > r) {
      // Text beyond the arc: the line reaches out along the radius to below it.
      const double reach = (tp - p13).dotProduct(u);
      if (reach > 0) line(p13, p13 + u * reach);
    }
    const OdString value = number(r * m_vars.real(144, 1), m_vars.integer(271, 4));
    text(label(OdString("R") + value), liftedAbove(tp, p13, u), u);
  }

  void ordinate() {
    const OdGePoint3d origin = ocs(m_d.definitionPoint), feature = ocs(m_d.defPoint13), leader = ocs(m_d.defPoint14);
    m_elevation = feature.z;
    const bool xType = (m_d.dimType & 64) != 0;
    const OdGePoint3d f(feature.x, feature.y, 0), l(leader.x, leader.y, 0);
    const double exo = m_vars.real(42, 0.0625) * m_scale;
    const OdGeVector3d along = xType ? OdGeVector3d(0, l.y >= f.y ? 1 : -1, 0) : OdGeVector3d(l.x >= f.x ? 1 : -1, 0, 0);
    line(f + along * exo, l, 177);
    m_horizontalText = true;
    const double value = xType ? feature.x - origin.x : feature.y - origin.y;
    const OdGePoint3d t = textAt(l + along * (m_gap + m_textHeight));
    text(linearValue(std::fabs(value)), OdGePoint3d(t.x, t.y, 0), along);
  }

  const OdDbDimension& m_d;
  const OdDbDatabase* m_db;
  DimVars m_vars;
  OdGeVector3d m_normal;
  OdGeMatrix3d m_toWorld, m_toOcs;
  double m_scale = 1, m_arrow = 0.18, m_tick = 0, m_textHeight = 0.18, m_gap = 0.09, m_elevation = 0;
  bool m_horizontalText = false;
  std::vector<OdDbEntityPtr> m_out;
};

}  // namespace

std::vector<OdDbEntityPtr> gsDimensionEntities(const OdDbDimension& dim, const OdDbDatabase* db) {
  return DimBuilder(dim, db).build();
}
