#include "viewer/print/PrintTileRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <QImage>
#include <QPainter>

#include "kit/base/OdError.h"
#include "kit/base/OdVariant.h"

CPrintTileRenderer::CPrintTileRenderer(OdGsDevice* device, const OdGsDCRect& fullRect) { SetDevice(device, fullRect); }

void CPrintTileRenderer::SetDevice(OdGsDevice* device, const OdGsDCRect& fullRect) {
  m_full = fullRect;
  m_device = OdGsDevicePtr(device);
}

OdGiRasterImagePtr CPrintTileRenderer::RenderTile(const OdGsDCRect& tile) {
  if (!m_device) return OdGiRasterImagePtr();
  const long mx = std::min(tile.m_min.x, tile.m_max.x), my = std::min(tile.m_min.y, tile.m_max.y);
  const OdGsDCRect deviceRect(OdGsDCPoint{tile.m_min.x - mx, tile.m_min.y - my},
                              OdGsDCPoint{tile.m_max.x - mx, tile.m_max.y - my});
  const OdGsDCRect viewRect(OdGsDCPoint{m_full.m_min.x - mx, m_full.m_min.y - my},
                            OdGsDCPoint{m_full.m_max.x - mx, m_full.m_max.y - my});
  m_device->onSize(deviceRect);
  for (int i = 0; i < m_device->numViews(); ++i) m_device->viewAt(i)->setViewport(viewRect);
  m_device->update();
  OdRxObjectPtr held = m_device->properties()->getAt(u"RasterImage");
  if (auto* value = dynamic_cast<OdRxVariantValue*>(held.get()))
    held = value->value().type() == OdVariant::kObject ? value->value().getObject() : OdRxObjectPtr();
  if (!held) return OdGiRasterImagePtr();
  return OdGiRasterImagePtr::cast(held);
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
  const long fx = plan.full.m_min.x, fy = plan.full.m_min.y;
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

void PrintDeviceInTiles(QPainter& dc, long left, long top, long right, long bottom, OdGsDevice* device, int cx,
                        int cy) {
  if (!device || cx <= 0 || cy <= 0 || cx > 8192 || cy > 8192) return;
  const PrintTilePlan plan = PlanPrintTiles(left, top, right, bottom, cx, cy);
  CPrintTileRenderer renderer(device, plan.full);
  device->onSize(plan.full);

  // The tile's pixels as a bottom-up 24-bit section, one overlap wider on each side.
  const long ax = std::labs(plan.ox), ay = std::labs(plan.oy);
  const int width = int(cx + 2 * ax);
  const std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
  std::vector<std::uint8_t> section, line;
  try {
    section.resize(stride * std::size_t(cy));
  } catch (const std::bad_alloc&) {
    return;
  }
  for (const PrintTile& tile : plan.tiles) {
    OdGiRasterImagePtr image = renderer.RenderTile(tile.rect);
    if (!image) continue;
    std::memset(section.data(), 0xFF, section.size());
    line.assign(image->scanLineSize(), 0);
    const unsigned copyBytes = std::min<unsigned>(image->scanLineSize(), unsigned(stride));
    // The tile image has the overlap below and above: its scan lines from the overlap on are the block.
    for (int i = 0; i < cy; ++i) {
      const unsigned scan = unsigned(ay) + unsigned(i);
      if (scan >= image->pixelHeight()) break;
      image->scanLines(line.data(), scan, 1);
      std::memcpy(section.data() + std::size_t(i) * stride, line.data(), copyBytes);
    }
    const QImage bits(section.data(), width, cy, qsizetype(stride), QImage::Format_BGR888);
    dc.drawImage(QPoint(int(tile.destX), int(tile.destY)), bits.mirrored(false, true), QRect(int(ax), 0, cx, cy));
  }
  renderer.ReleaseDevice();
}
