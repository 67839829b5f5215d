#include "kit/gs/GsVectorizeText.h"

#include "kit/db/OdDbText.h"
#include "kit/text/TextFontResolver.h"
#include "kit/text/TextLayout.h"

namespace {

void emitText(GsVectorizer& v, const TextGeometry& g, const OdGeMatrix3d& xform, const GsVectorizer::Traits& traits) {
  for (const TextGeometry::Run& run : g.runs) {
    GsVectorizer::Traits t = traits;
    t.linetype = nullptr;  // text is never dashed
    if (run.hasRgb)
      t.attrs.color = v.plotColor(GsColor::fromRgb(ODRGB((run.rgb >> 16) & 0xFF, (run.rgb >> 8) & 0xFF, run.rgb & 0xFF)), t);
    else if (run.aci >= 1 && run.aci <= 255)
      t.attrs.color = v.plotColor(GsColor::fromIndex(run.aci), t);
    for (const auto& s : run.strokes) v.emitPolyline(s, xform, t);
    for (const auto& rings : run.fills) {
      std::vector<std::vector<OdGePoint3d>> world = rings;
      for (auto& ring : world)
        for (auto& p : ring) p = xform.transform(p);
      v.emitRings(world, t);
    }
  }
}

}  // namespace

GsVectorizer::~GsVectorizer() = default;

TextFontResolver& GsVectorizer::fonts() {
  if (!m_fonts) m_fonts = std::make_unique<TextFontResolver>(m_db);
  return *m_fonts;
}

bool gsDrawTextEntity(GsVectorizer& v, const OdDbEntity& e, const OdGeMatrix3d& xform, const GsVectorizer::Traits& t) {
  switch (e.kind()) {
    case OdDbKind::kText:
      emitText(v, layoutText(static_cast<const OdDbText&>(e), v.fonts()), xform, t);
      return true;
    case OdDbKind::kAttribute: {
      const auto& a = static_cast<const OdDbAttribute&>(e);
      if (a.isInvisible()) return true;
      emitText(v, layoutText(a, v.fonts()), xform, t);
      return true;
    }
    case OdDbKind::kAttributeDefinition: {
      // Outside a block an attribute definition shows its tag.
      OdDbAttributeDefinition d = static_cast<const OdDbAttributeDefinition&>(e);
      if (d.isInvisible()) return true;
      d.text = d.tag;
      emitText(v, layoutText(d, v.fonts()), xform, t);
      return true;
    }
    case OdDbKind::kMText:
      emitText(v, layoutMText(static_cast<const OdDbMText&>(e), v.fonts()), xform, t);
      return true;
    default:
      return false;
  }
}
