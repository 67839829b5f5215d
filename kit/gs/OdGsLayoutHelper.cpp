#include "kit/gs/OdGsLayoutHelper.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/db/OdDbViewport.h"
#include "kit/gs/GsClipBoundary.h"

namespace {

// The up vector of a view direction turned by a twist: world z projected onto the view plane
// (world y for views straight along z), turned against the twist.
OdGeVector3d upOf(const OdGeVector3d& dir, double twist) {
  OdGeVector3d z = dir.isZeroLength() ? OdGeVector3d(0, 0, 1) : dir.normal();
  OdGeVector3d up = OdGeVector3d(0, 0, 1) - z * z.z;
  if (up.length() < 1e-9) up = OdGeVector3d(0, 1, 0);
  up = up.normal();
  if (twist != 0 && std::isfinite(twist)) up.rotateBy(-twist, z);
  return up;
}

// Sets a view from a stored view: target, direction, twist, the DCS centre and the field.
void setStoredView(OdGsView& v, OdGePoint3d target, OdGeVector3d dir, double twist, const OdGePoint2d& centre,
                   double fieldWidth, double fieldHeight, bool perspective) {
  if (dir.isZeroLength() || !std::isfinite(dir.x) || !std::isfinite(dir.y) || !std::isfinite(dir.z))
    dir = OdGeVector3d(0, 0, 1);
  if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) target = OdGePoint3d();
  OdGeVector3d up = upOf(dir, twist);
  v.setView(target + dir.normal(), target, up, 1, 1);
  // The centre is in the eye plane: move the camera there.
  if (std::isfinite(centre.x) && std::isfinite(centre.y)) v.dolly(centre.x, centre.y, 0);
  OdGePoint3d t = v.target();
  v.setView(t + dir.normal(), t, up, fieldWidth, fieldHeight,
            perspective ? OdGsView::kPerspective : OdGsView::kParallel);
}

// The camera of a stored perspective view: it stands at the length of the view direction from
// the target. A direction too short for its field (stored as a mere unit vector) puts the camera
// where the lens (mm of a 35 mm camera, 24 mm high picture) sees the field height.
void setPerspective(OdGsView& v, const OdGeVector3d& dir, double lensLength, int viewMode, double frontClip,
                    double backClip) {
  double d = dir.length();
  const double fh = v.fieldHeight();
  if (!std::isfinite(d) || d < fh * 0.05) {
    const double lens = lensLength > 1 && lensLength < 1e5 ? lensLength : 50;
    d = fh * lens / 24;
  }
  d = std::clamp(d, 1e-9, 1e30);
  const OdGePoint3d t = v.target();
  v.setView(t + v.eyeDirection() * d, t, v.upVector(), v.fieldWidth(), fh, OdGsView::kPerspective);
  // Front clipping at the eye (bit 16) is the camera itself, which the projection cuts anyway.
  v.setFrontAndBackClipping((viewMode & 2) && !(viewMode & 16), (viewMode & 4) != 0, frontClip, backClip);
}

bool isActiveName(const OdString& name) {
  std::string n = name.toUtf8();
  std::transform(n.begin(), n.end(), n.begin(), [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
  return n == "*ACTIVE";
}

// The paper of a layout in paper-space units, placed so that the printable area starts at the
// origin.
OdGeExtents3d paperOf(const OdDbLayout& layout, const OdDbDatabase& db) {
  double w = 0, h = 0, l = 0, b = 0, r = 0, t = 0;
  layout.getPlotPaperSize(w, h);
  layout.getPlotPaperMargins(l, b, r, t);
  // The margins are the device's, on the paper as it goes through the printer; the sheet shows
  // the plot upright, turned by quarter turns counter-clockwise on the paper. Each turn takes the
  // paper's bottom margin to the sheet's left, its right to the bottom, and so on round, as on
  // the printed page.
  const int rot = std::clamp(int(layout.plotRotation()), 0, 3);
  for (int i = 0; i < rot; ++i) {
    std::swap(w, h);
    const double left = b, bottom = r, right = t, top = l;
    l = left, b = bottom, r = right, t = top;
  }
  const double unit = layout.plotPaperUnits() == OdDbPlotSettings::kInches ? 1 / 25.4 : 1.0;
  // Millimetres of paper per drawing unit, as printing the layout takes it: a sheet at 1:2 is
  // twice as big in the drawing, one in inches drawn with a 25.4:1 scale a 25.4th.
  double scale = 1;
  if (layout.useStandardScale()) {
    scale = layout.getStdScale();
  } else {
    double num = 0, den = 0;
    layout.getCustomPrintScale(num, den);
    scale = den != 0 ? num / den : 0;
  }
  if (!(scale > 1e-9 && scale < 1e9)) scale = 1;
  // The printable area's corner lies at minus the paper image origin and the plot origin's offset.
  double ox = 0, oy = 0;
  layout.getPlotOrigin(ox, oy);
  const OdGePoint2d image = layout.getPaperImageOrigin();
  const double x0 = -image.x - ox / scale, y0 = -image.y - oy / scale;
  if (w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h) && w < 1e7 && h < 1e7 && std::isfinite(x0) &&
      std::isfinite(y0) && std::fabs(x0) < 1e9 && std::fabs(y0) < 1e9)
    return OdGeExtents3d(OdGePoint3d((x0 - l / scale) * unit, (y0 - b / scale) * unit, 0),
                         OdGePoint3d((x0 + (w - l) / scale) * unit, (y0 + (h - b) / scale) * unit, 0));
  OdGePoint2d mn = db.getPLIMMIN(), mx = db.getPLIMMAX();
  if (mx.x > mn.x && mx.y > mn.y) return OdGeExtents3d(OdGePoint3d(mn.x, mn.y, 0), OdGePoint3d(mx.x, mx.y, 0));
  return OdGeExtents3d();
}

OdGsLayoutHelperPtr setupModel(const OdDbObjectId& layoutId, OdGsDevice* device, OdDbDatabase& db,
                               GsDrawingCache& cache) {
  auto helper = OdSmartPtr<OdGsModelLayoutHelper>::createObject(OdGsDevicePtr(device), layoutId);
  GsDisplayListPtr model = cache.block(db.getModelSpaceId());
  auto* table = dynamic_cast<const OdDbViewportTable*>(db.object(db.getViewportTableId().getHandle()));
  if (table)
    for (const OdDbObjectId& id : table->recordIds()) {
      auto* vp = dynamic_cast<const OdDbViewportTableRecord*>(db.object(id.getHandle()));
      if (!vp || !isActiveName(vp->name)) continue;
      OdGsViewPtr v = device->createView();
      device->addView(v);
      v->setContents({model});
      v->setViewport(vp->lowerLeftCorner, vp->upperRightCorner);
      double h = vp->height > 0 && std::isfinite(vp->height) ? vp->height : 1;
      double w = h * (vp->aspectRatio > 0 && std::isfinite(vp->aspectRatio) ? vp->aspectRatio : 1);
      setStoredView(*v, vp->target, vp->viewDirection, vp->viewTwist, vp->centerPoint, w, h, false);
      if (vp->isPerspectiveOn())
        setPerspective(*v, vp->viewDirection, vp->lensLength, vp->viewMode, vp->frontClip, vp->backClip);
    }
  if (device->numViews() == 0) {
    OdGsViewPtr v = device->createView();
    device->addView(v);
    v->setContents({model});
  }
  return helper;
}

OdGsLayoutHelperPtr setupPaper(const OdDbLayout& layout, OdGsDevice* device, OdDbDatabase& db, GsDrawingCache& cache) {
  auto helper = OdSmartPtr<OdGsPaperLayoutHelper>::createObject(OdGsDevicePtr(device), layout.objectId());
  const OdDbObjectId blockId = layout.getBlockTableRecordId();
  GsDisplayListPtr paper = cache.block(blockId);
  OdGsViewPtr sheet = device->createView();
  device->addView(sheet);
  sheet->setContents({paper});
  sheet->setSheet(paperOf(layout, db), gsSheetColor(device->getBackgroundColor()), true);
  const OdDbObjectId overallId = layout.overallVportId();
  if (auto* ov = dynamic_cast<const OdDbViewport*>(db.object(overallId.getHandle()))) {
    double h = ov->viewHeight > 0 && std::isfinite(ov->viewHeight) ? ov->viewHeight : 1;
    double w = (ov->height > 0 && ov->width > 0) ? h * ov->width / ov->height : h;
    setStoredView(*sheet, OdGePoint3d(), OdGeVector3d(0, 0, 1), 0, ov->viewCenter, w, h, false);
  } else {
    OdGeExtents3d e = sheet->worldExtents();
    if (e.isValidExtents()) {
      OdGePoint3d c = e.center();
      sheet->setView(OdGePoint3d(c.x, c.y, 1), OdGePoint3d(c.x, c.y, 0), OdGeVector3d(0, 1, 0),
                     std::max(e.maxPoint().x - e.minPoint().x, 1e-9), std::max(e.maxPoint().y - e.minPoint().y, 1e-9));
    }
  }
  GsDisplayListPtr model = cache.block(db.getModelSpaceId());
  auto* block = dynamic_cast<const OdDbBlockTableRecord*>(db.object(blockId.getHandle()));
  if (!block) return helper;
  for (const OdDbObjectId& id : block->entities) {
    auto* vp = dynamic_cast<const OdDbViewport*>(db.object(id.getHandle()));
    if (!vp || id == overallId || vp->number == 1 || !vp->isOn()) continue;
    if (!(vp->width > 0) || !(vp->height > 0) || !std::isfinite(vp->width) || !std::isfinite(vp->height)) continue;
    OdGsViewPtr v = device->createView();
    device->addView(v);
    double h = vp->viewHeight > 0 && std::isfinite(vp->viewHeight) ? vp->viewHeight : vp->height;
    // With PSLTSCALE, dashes seen through a viewport keep their paper length at any zoom.
    v->setContents({db.getPSLTSCALE() ? cache.block(db.getModelSpaceId(), h / vp->height) : model});
    setStoredView(*v, vp->viewTarget, vp->viewDirection, vp->twistAngle, vp->viewCenter, h * vp->width / vp->height, h,
                  false);
    if (vp->isPerspectiveOn())
      setPerspective(*v, vp->viewDirection, vp->lensLength, vp->statusFlags, vp->frontClipDistance,
                     vp->backClipDistance);
    for (const OdDbObjectId& layer : vp->frozenLayers)
      for (std::int32_t tag : cache.layerTagsHolding(layer)) v->freezeLayer(tag);
    v->setPaperColor(gsSheetColor(device->getBackgroundColor()));
    OdGsPaperLayoutHelper::Frame frame{vp->centerPoint, vp->width, vp->height, {}};
    if ((vp->statusFlags & OdDbViewport::kNonRectClip) && !vp->clipBoundaryId.isNull())
      if (auto* b = dynamic_cast<const OdDbEntity*>(db.object(vp->clipBoundaryId.getHandle())))
        frame.clip = gsClipBoundaryOutline(*b, std::max(vp->width, vp->height) / 4000);
    helper->setFrame(device->numViews() - 1, frame);
  }
  helper->placeViewports();
  return helper;
}

}  // namespace

ODCOLORREF gsSheetColor(ODCOLORREF background) {
  const bool dark = ODGETRED(background) + ODGETGREEN(background) + ODGETBLUE(background) < 3 * 128;
  if (!dark) return ODRGB(255, 255, 255);
  // On a dark screen the sheet is a slightly lighter shade, so that colour 7 stays visible.
  return ODRGB(std::min(255u, ODGETRED(background) + 32), std::min(255u, ODGETGREEN(background) + 32),
               std::min(255u, ODGETBLUE(background) + 32));
}

OdGsLayoutHelper::OdGsLayoutHelper(const OdGsDevicePtr& device, const OdDbObjectId& layoutId)
    : m_pDevice(device), m_layoutId(layoutId) {}

OdGsLayoutHelper::~OdGsLayoutHelper() {
  if (m_finerReady && m_cache) m_cache->stopFinerLists();
}

void OdGsPaperLayoutHelper::setBackgroundColor(ODCOLORREF color) {
  OdGsLayoutHelper::setBackgroundColor(color);
  // The sheet follows the background: a device set up on a dark screen and then given a white
  // background for plotting must not keep the dark sheet.
  if (OdGsView* sheet = overallView(); sheet && sheet->hasSheet())
    sheet->setSheet(sheet->sheet(), gsSheetColor(getBackgroundColor()), true);
  for (int i = 1; i < numViews(); ++i)
    if (OdGsView* v = viewAt(i)) v->setPaperColor(gsSheetColor(getBackgroundColor()));
}

void OdGsLayoutHelper::refineCurves() {
  if (!m_cache) return;
  for (int i = 0; i < numViews(); ++i) {
    OdGsView* view = viewAt(i);
    if (!view) continue;
    // Drawing units per device pixel, at the target's plane for a perspective view.
    const OdGeMatrix3d m = view->screenMatrix() * view->projectionMatrix() * view->viewingMatrix();
    const double scale = std::hypot(m.entry[0][0], m.entry[0][1], m.entry[0][2]);
    if (!(scale > 0) || !std::isfinite(scale)) continue;
    std::vector<GsDisplayListPtr> lists = view->contents();
    bool changed = false;
    for (auto& list : lists) {
      GsDisplayListPtr better = m_cache->forScreen(list, 1 / scale, m_finerReady);
      changed = changed || better != list;
      list = std::move(better);
    }
    if (changed) view->setContents(std::move(lists));
  }
}

void OdGsLayoutHelper::update(const OdGsDCRect* rect) {
  std::optional<GsDrawingCache::FrameScope> drawing;
  if (m_cache && m_finerReady) drawing.emplace(*m_cache);
  refineCurves();
  m_pDevice->update(rect);
}

void OdGsLayoutHelper::render() {
  std::optional<GsDrawingCache::FrameScope> drawing;
  if (m_cache && m_finerReady) drawing.emplace(*m_cache);
  refineCurves();
  m_pDevice->render();
}

void OdGsPaperLayoutHelper::setFrame(int viewIndex, const Frame& frame) {
  if (viewIndex < 0) return;
  if (m_frames.size() <= std::size_t(viewIndex)) m_frames.resize(std::size_t(viewIndex) + 1);
  m_frames[std::size_t(viewIndex)] = frame;
}

void OdGsPaperLayoutHelper::placeViewports() {
  OdGsView* sheet = overallView();
  if (!sheet) return;
  const OdGeMatrix3d m = sheet->worldToDeviceMatrix();
  for (std::size_t i = 1; i < m_frames.size() && int(i) < numViews(); ++i) {
    const Frame& f = m_frames[i];
    if (!(f.width > 0)) continue;
    OdGePoint3d a = m.transform(f.centre + OdGeVector3d(-f.width / 2, -f.height / 2, 0));
    OdGePoint3d b = m.transform(f.centre + OdGeVector3d(f.width / 2, f.height / 2, 0));
    auto r = [](double v) { return long(std::lround(std::clamp(v, -1e9, 1e9))); };
    // Lower-left to upper-right as the sheet maps them (the device's y runs up).
    OdGsView* view = viewAt(int(i));
    view->setViewport(OdGsDCRect(r(a.x), r(b.x), r(a.y), r(b.y)));
    std::vector<OdGePoint2d> clip;
    clip.reserve(f.clip.size());
    for (const OdGePoint2d& p : f.clip) {
      OdGePoint3d d = m.transform(OdGePoint3d(p.x, p.y, 0));
      clip.emplace_back(std::clamp(d.x, -1e9, 1e9), std::clamp(d.y, -1e9, 1e9));
    }
    view->setViewportClip(std::move(clip));
  }
}

void OdGsPaperLayoutHelper::update(const OdGsDCRect* rect) {
  placeViewports();
  OdGsLayoutHelper::update(rect);
}

void OdGsPaperLayoutHelper::render() {
  placeViewports();
  OdGsLayoutHelper::render();
}

namespace {
// Pixels per hundredth of a millimetre at 96 pixels per inch.
constexpr double kScreenLineweightScale = 96.0 / 2540.0;
}  // namespace

namespace OdDbGsManager {

OdGsLayoutHelperPtr setupLayoutViews(const OdDbObjectId& layoutId, OdGsDevice* device,
                                     OdGiContextForDbDatabase* context) {
  if (!device || !context || !context->getDatabase()) return OdGsLayoutHelperPtr();
  OdDbDatabase& db = *context->getDatabase();
  auto* layout = dynamic_cast<const OdDbLayout*>(db.object(layoutId.getHandle()));
  std::shared_ptr<GsDrawingCache> cache = context->drawingCache();
  device->eraseAllViews();
  const bool model = !layout || layout->getBlockTableRecordId() == db.getModelSpaceId();
  OdGsLayoutHelperPtr helper =
      model ? setupModel(layoutId, device, db, *cache) : setupPaper(*layout, device, db, *cache);
  if (helper) helper->setDrawingCache(cache);
  // Lineweights show when the drawing says so and always on paper; a device that knows its
  // resolution may set its own scale afterwards.
  if (helper && (context->isPlotGeneration() || db.getLWDISPLAY()))
    for (int i = 0; i < device->numViews(); ++i)
      if (OdGsView* v = device->viewAt(i); v && v->lineweightToDeviceScale() == 0)
        v->setLineweightToDeviceScale(kScreenLineweightScale);
  return helper;
}

OdGsLayoutHelperPtr setupActiveLayoutViews(OdGsDevice* device, OdGiContextForDbDatabase* context) {
  if (!device || !context || !context->getDatabase()) return OdGsLayoutHelperPtr();
  OdDbDatabase& db = *context->getDatabase();
  OdDbObjectId layoutId;
  if (auto* btr = dynamic_cast<const OdDbBlockTableRecord*>(db.object(db.getActiveLayoutBTRId().getHandle())))
    layoutId = btr->getLayoutId();
  return setupLayoutViews(layoutId, device, context);
}

}  // namespace OdDbGsManager
