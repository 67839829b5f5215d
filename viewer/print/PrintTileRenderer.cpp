#include "viewer/print/PrintTileRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <QImage>
#include <QPainter>

#include "kit/base/OdError.h"
#include "kit/base/OdVariant.h"
#include "kit/gs/OdGsLayoutHelper.h"

namespace {
// A tile larger than this is not rendered (bounded memory whatever the caller asks).
constexpr long kMaxTileSide = 8192 + 64;
}  // namespace

CPrintTileRenderer::CPrintTileRenderer(OdGsDevice* device, const OdGsDCRect& fullRect) { SetDevice(device, fullRect); }

void CPrintTileRenderer::SetDevice(OdGsDevice* device, const OdGsDCRect& fullRect) {
  m_full = fullRect;
  m_device = OdGsDevicePtr(device);
}

OdGiRasterImagePtr CPrintTileRenderer::RenderTile(const OdGsDCRect& tile) {
  if (!m_device) return OdGiRasterImagePtr();
  const long x0 = std::min(tile.min.x, tile.max.x), y0 = std::min(tile.min.y, tile.max.y);
  const long w = std::labs(tile.max.x - tile.min.x), h = std::labs(tile.max.y - tile.min.y);
  if (w <= 0 || h <= 0 || w > kMaxTileSide || h > kMaxTileSide) return OdGiRasterImagePtr();
  // The whole output is drawn through a window onto this tile, as one rendering of the whole
  // output shows it, so tiles join without kinks.
  m_device->onSize(m_full);
  OdGsDevice* target = m_device.get();
  if (auto* paper = dynamic_cast<OdGsPaperLayoutHelper*>(target)) paper->placeViewports();
  if (auto* layout = dynamic_cast<OdGsLayoutHelper*>(target)) {
    // Curves are cut for the page's pixels, as a screen cuts them for its zoom: the lists made
    // for the whole model would draw a big circle of a small sheet as a polygon.
    layout->refineCurves();
    target = layout->underlyingDevice().get();
  }
  // Parts of the tile outside the output (past its edges) are blank paper.
  const QImage image = target->renderWindow(QRect(int(x0), int(y0), int(w), int(h)));
  if (image.isNull()) return OdGiRasterImagePtr();
  return OdGiRasterImagePtr::createObject(image);
}

PrintTilePlan PlanPrintTiles(long left, long top, long right, long bottom, int cx, int cy) {
  PrintTilePlan plan;
  if (cx <= 0 || cy <= 0) return plan;
  const long normLeft = std::min(left, right), normTop = std::min(top, bottom);
  const long w = right - left, h = top - bottom;
  const long aw = std::labs(w), ah = std::labs(h);
  plan.full = OdGsDCRect(OdGsDCPoint{w >= 0 ? 0 : aw, h < 0 ? ah : 0}, OdGsDCPoint{w >= 0 ? w : 0, h < 0 ? 0 : h});
  plan.nx = int(aw / cx + (aw % cx ? 1 : 0));
  plan.ny = int(ah / cy + (ah % cy ? 1 : 0));
  const long stepX = w >= 0 ? cx : -cx, stepY = h < 0 ? -cy : cy;
  plan.ox = plan.nx > 1 ? (stepX > 0 ? 8 : -8) : 0;
  plan.oy = plan.ny > 1 ? (stepY > 0 ? 8 : -8) : 0;
  const long fx = plan.full.min.x, fy = plan.full.min.y;
  for (int c = 0; c < plan.nx; ++c) {
    for (int r = 0; r < plan.ny; ++r) {
      const long x = fx + c * stepX, y = fy + r * stepY;
      PrintTile t;
      t.rect = OdGsDCRect(OdGsDCPoint{x - plan.ox, y - plan.oy}, OdGsDCPoint{x + stepX + plan.ox, y + stepY + plan.oy});
      t.destX = normLeft + std::min(x, x + stepX);
      t.destY = normTop + std::min(y, y + stepY);
      plan.tiles.push_back(t);
    }
  }
  return plan;
}

bool PrintDeviceInTiles(QPainter& dc, long left, long top, long right, long bottom, OdGsDevice* device, int cx, int cy,
                        const std::function<bool(double)>& progress, const QRect* visible) {
  if (!device || cx <= 0 || cy <= 0 || cx > 8192 || cy > 8192) return true;
  const PrintTilePlan plan = PlanPrintTiles(left, top, right, bottom, cx, cy);
  CPrintTileRenderer renderer(device, plan.full);
  device->onSize(plan.full);
  const long normLeft = std::min(left, right), normTop = std::min(top, bottom);
  const long w = std::labs(right - left), h = std::labs(top - bottom);
  // Tiles go to a PDF or a printer as they are: no lossy compression of lines and text.
  dc.setRenderHint(QPainter::LosslessImageRendering, true);
  std::size_t done = 0;
  bool whole = true;
  for (const PrintTile& tile : plan.tiles) {
    ++done;
    // The block of the page this tile fills, in the output's own coordinates (top-left 0, 0),
    // one pixel larger inside the page so that a scaled preview shows no hairline between
    // blocks (the pixel is the neighbour's, drawn the same).
    // Tiles at the far edges reach past the output: only the part inside it is drawn.
    const long bx = std::max(0L, tile.destX - normLeft), by = std::max(0L, tile.destY - normTop);
    const long bw = std::min(tile.destX - normLeft + cx + 1, w) - bx,
               bh = std::min(tile.destY - normTop + cy + 1, h) - by;
    if (bw <= 0 || bh <= 0) continue;
    const QRect block(int(normLeft + bx), int(normTop + by), int(bw), int(bh));
    if (visible && !visible->intersects(block)) continue;
    {
      OdGiRasterImagePtr image = renderer.RenderTile(OdGsDCRect(OdGsDCPoint{bx, by + bh}, OdGsDCPoint{bx + bw, by}));
      if (image) dc.drawImage(block.topLeft(), image->image());
    }
    if (progress && !progress(double(done) / double(plan.tiles.size()))) {
      whole = false;
      break;
    }
  }
  renderer.ReleaseDevice();
  return whole;
}
