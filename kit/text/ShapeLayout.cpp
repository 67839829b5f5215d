/*
 * Lays out a SHAPE entity as strokes in world space. findShape picks the compiled shape file and
 * code from the shape's own text style or, failing that, from another shape-file style in the
 * database. layoutShape then runs the font's outline for that code, scales font units to the
 * entity's size, applies width factor and obliquing, and places the result by rotation, position
 * and the plane of its normal. Any failure, including a size that is not positive, not finite or
 * over 1e12, gives an empty geometry.
 */
#include <cmath>

#include "kit/text/TextLayout.h"
#include "kit/text/TextPlacement.h"

namespace {

// The shape file and code a SHAPE draws: by number in its style's file, else by name in the
// first shape-file style whose file has it.
std::shared_ptr<const ShxFont> findShape(const OdDbShape& s, TextFontResolver& fonts, std::uint32_t& code) {
  const OdDbDatabase* db = fonts.database();
  if (!db) return nullptr;
  auto tryStyle = [&](const OdDbObjectId& id) -> std::shared_ptr<const ShxFont> {
    auto* style = dynamic_cast<const OdDbTextStyleTableRecord*>(db->object(id.getHandle()));
    if (!style || style->fileName.isEmpty()) return nullptr;
    auto shx = fonts.shapeFile(style->fileName);
    if (!shx) return nullptr;
    // A positive shape number wins; otherwise the name is looked up, and codeOf's 0 for an unknown
    // name makes this style fail.
    code = s.shapeNumber > 0 ? std::uint32_t(s.shapeNumber) : shx->codeOf(s.name.toUtf8());
    return code && shx->hasShape(code) ? shx : nullptr;
  };
  if (!s.styleId.isNull())
    if (auto shx = tryStyle(s.styleId)) return shx;
  auto* table = dynamic_cast<const OdDbSymbolTable*>(db->object(db->getTextStyleTableId().getHandle()));
  if (!table) return nullptr;
  for (const OdDbObjectId& id : table->recordIds()) {
    auto* style = dynamic_cast<const OdDbTextStyleTableRecord*>(db->object(id.getHandle()));
    // Only shape-file styles are tried here, and the shape's own style is skipped because it was
    // already tried. Each try rewrites code, so code holds the found code only when a font is
    // returned.
    if (style && style->isShapeFile() && id != s.styleId)
      if (auto shx = tryStyle(id)) return shx;
  }
  return nullptr;
}

}  // namespace

TextGeometry layoutShape(const OdDbShape& s, TextFontResolver& fonts) {
  TextGeometry out;
  if (!(s.size > 0) || !std::isfinite(s.size) || s.size > 1e12) return out;
  std::uint32_t code = 0;
  auto shx = findShape(s, fonts, code);
  if (!shx) return out;
  ShxFont::Outline o = shx->outline(code);
  // Font units are scaled so the font's above height equals the shape's size: size 3 with above 6
  // gives 0.5 per unit. A font whose above is 0 counts as 1 unit high.
  const double unit = s.size / (shx->above() > 0 ? shx->above() : 1);
  const double wf = s.widthFactor > 0 && std::isfinite(s.widthFactor) ? s.widthFactor : 1;
  double shear = std::tan(s.oblique);
  if (!std::isfinite(shear) || std::fabs(shear) > 10) shear = 0;
  // Applied right to left: rotate about the plane's z axis, move to the position, then carry the
  // plane into world space by its normal.
  const OdGeMatrix3d place = OdGeMatrix3d::planeToWorld(s.normal) * OdGeMatrix3d::translation(s.position.asVector()) *
                             OdGeMatrix3d::rotation(s.rotation, OdGeVector3d(0, 0, 1));
  TextGeometry::Run run;
  for (const auto& stroke : o.strokes) {
    std::vector<OdGePoint3d> pts;
    pts.reserve(stroke.size());
    for (const auto& p : stroke)
      pts.push_back(place.transform(OdGePoint3d((p.x * wf + p.y * shear) * unit, p.y * unit, 0)));
    run.strokes.push_back(std::move(pts));
  }
  out.runs.push_back(std::move(run));
  return out;
}
