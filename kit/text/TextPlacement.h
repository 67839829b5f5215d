#pragma once

#include <vector>

#include "kit/text/TextLayout.h"

// Shared by the text layouts: glyphs and lines placed on text lines, then mapped to world.
namespace textlayout {

// One glyph or line placed on a text line, in line units (x along the baseline).
struct Placed {
  TextGlyphPtr glyph;
  double x = 0, y = 0;  // origin of the glyph
  double height = 1;
  double widthFactor = 1;
  double shear = 0;  // tan(oblique)
  int run = 0;       // colour run
  // A straight line (underline, bar) when glyph is null.
  OdGePoint2d a, b;
};

struct RunKey {
  int aci = -1;
  bool hasRgb = false;
  std::uint32_t rgb = 0;
  bool operator==(const RunKey&) const = default;
};

class Emitter {
public:
  explicit Emitter(TextGeometry& out) : m_out(out) {}
  int run(const RunKey& k) {
    for (std::size_t i = 0; i < m_keys.size(); ++i)
      if (m_keys[i] == k) return int(i);
    m_keys.push_back(k);
    TextGeometry::Run r;
    r.aci = k.aci;
    r.hasRgb = k.hasRgb;
    r.rgb = k.rgb;
    m_out.runs.push_back(r);
    return int(m_keys.size() - 1);
  }
  // `local` maps line units (after placement) to world.
  void emitRuns(const std::vector<Placed>& items, const OdGeMatrix3d& local) {
    auto map = [&](const Placed& p, const OdGePoint2d& q) {
      double x = p.x + (q.x * p.widthFactor + q.y * p.shear) * p.height;
      double y = p.y + q.y * p.height;
      return local.transform(OdGePoint3d(x, y, 0));
    };
    for (const Placed& p : items) {
      TextGeometry::Run& r = m_out.runs[std::size_t(p.run)];
      if (!p.glyph) {
        r.strokes.push_back(
            {local.transform(OdGePoint3d(p.a.x, p.a.y, 0)), local.transform(OdGePoint3d(p.b.x, p.b.y, 0))});
        continue;
      }
      if (m_out.form == TextGeometry::GlyphForm::kPlaced && (!p.glyph->contours.empty() || !p.glyph->strokes.empty())) {
        // The same map as `map`, kept as origin and axes.
        const OdGePoint3d o = local.transform(OdGePoint3d(p.x, p.y, 0));
        const OdGeVector3d u = local.transform(OdGePoint3d(p.x + p.widthFactor * p.height, p.y, 0)) - o;
        const OdGeVector3d v = local.transform(OdGePoint3d(p.x + p.shear * p.height, p.y + p.height, 0)) - o;
        r.glyphs.push_back({p.glyph, o, u, v});
        continue;
      }
      for (const auto& s : p.glyph->strokes) {
        std::vector<OdGePoint3d> pts;
        pts.reserve(s.size());
        for (const auto& q : s) pts.push_back(map(p, q));
        r.strokes.push_back(std::move(pts));
      }
      if (!p.glyph->contours.empty()) {
        std::vector<std::vector<OdGePoint3d>> rings;
        for (const auto& c : p.glyph->contours) {
          std::vector<OdGePoint3d> pts;
          pts.reserve(c.size());
          for (const auto& q : c) pts.push_back(map(p, q));
          rings.push_back(std::move(pts));
        }
        r.fills.push_back(std::move(rings));
      }
    }
  }

private:
  TextGeometry& m_out;
  std::vector<RunKey> m_keys;
};

}  // namespace textlayout
