#include "kit/gs/OdGsDevice.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

#include <QPaintEngine>
#include <QPainter>

#include "kit/base/OdParallel.h"

#include "kit/gs/GsRenderer.h"
#include "kit/gs/OdGiRasterImage.h"
#include "kit/gs/OdGsDeviceFrameState.h"

namespace {
// A frame larger than this is not rendered (bounded memory for any device rectangle).
constexpr long long kMaxFramePixels = 64LL * 1024 * 1024;
constexpr long kMaxFrameSide = 32767;
}  // namespace

OdGsDevice::OdGsDevice() { std::memcpy(m_palette, odcmAcadDarkPalette(), sizeof(m_palette)); }

OdGsDevice::~OdGsDevice() {
  for (auto& v : m_views) v->setDevice(nullptr);
}

void OdGsDevice::setBackgroundColor(ODCOLORREF color) {
  m_background = color & 0x00FFFFFFu;
  invalidate();
}

void OdGsDevice::setLogicalPalette(const ODCOLORREF* palette, int numColors) {
  std::memcpy(m_palette, odcmAcadDarkPalette(), sizeof(m_palette));
  if (palette)
    for (int i = 0; i < std::min(numColors, 256); ++i) m_palette[i] = palette[i] & 0x00FFFFFFu;
  invalidate();
}

const ODCOLORREF* OdGsDevice::getLogicalPalette(int& numColors) const {
  numColors = 256;
  return m_palette;
}

OdGsViewPtr OdGsDevice::createView() const { return OdGsViewPtr::createObject(); }

void OdGsDevice::addView(const OdGsViewPtr& view) { insertView(numViews(), view); }

void OdGsDevice::insertView(int index, const OdGsViewPtr& view) {
  if (!view) return;
  index = std::clamp(index, 0, numViews());
  view->setDevice(this);
  m_views.insert(m_views.begin() + index, view);
  invalidate();
}

bool OdGsDevice::eraseView(const OdGsViewPtr& view) {
  auto it = std::find(m_views.begin(), m_views.end(), view);
  if (it == m_views.end()) return false;
  (*it)->setDevice(nullptr);
  m_views.erase(it);
  invalidate();
  return true;
}

void OdGsDevice::eraseAllViews() {
  for (auto& v : m_views) v->setDevice(nullptr);
  m_views.clear();
  invalidate();
}

OdGsView* OdGsDevice::viewAt(int index) const {
  if (index < 0 || index >= numViews()) return nullptr;
  return m_views[std::size_t(index)].get();
}

void OdGsDevice::onSize(const OdGsDCRect& rect) {
  if (rect == m_rect) return;
  m_rect = rect;
  invalidate();
}

namespace {
QRect normalisedDeviceRect(const OdGsDCRect& r, long limit) {
  return QRect(QPoint(int(std::clamp<long>(std::min(r.min.x, r.max.x), -limit, limit)),
                      int(std::clamp<long>(std::min(r.min.y, r.max.y), -limit, limit))),
               QPoint(int(std::clamp<long>(std::max(r.min.x, r.max.x), -limit, limit)),
                      int(std::clamp<long>(std::max(r.min.y, r.max.y), -limit, limit))));
}
}  // namespace

void OdGsDevice::render() {
  long w = std::labs(m_rect.max.x - m_rect.min.x), h = std::labs(m_rect.max.y - m_rect.min.y);
  ++m_renderCount;
  m_frameValid = true;
  m_drawnPixels = 0;
  std::shared_ptr<PanState> last = std::move(m_lastState);
  if (w <= 0 || h <= 0 || w > kMaxFrameSide || h > kMaxFrameSide || (long long)w * h > kMaxFramePixels) {
    m_frame = QImage();
    m_standInBase = QImage();
    m_standInState.reset();
    return;
  }
  if (m_frame.width() != w || m_frame.height() != h) m_frame = QImage(int(w), int(h), QImage::Format_RGB32);
  if (m_frame.isNull()) return;  // no memory for the frame: nothing is shown
  const QPointF origin(std::min(m_rect.min.x, m_rect.max.x), std::min(m_rect.min.y, m_rect.max.y));

  auto now = std::make_shared<PanState>();
  now->rect = m_rect;
  now->background = m_background;
  now->palette.assign(m_palette, m_palette + 256);
  now->usable = true;
  for (const auto& view : m_views) {
    const OdGsView& v = *view;
    PanState::View s;
    s.matrix = v.worldToDeviceMatrix();
    s.viewport = normalisedDeviceRect(v.deviceViewport(), kMaxFrameSide);
    s.clip = v.viewportClip();
    s.border = v.isViewportBorderVisible();
    v.getViewportBorderProperties(s.borderColor, s.borderWidth);
    for (const auto& list : v.contents()) s.contents.push_back(list.get());
    s.frozen = v.frozenLayers();
    s.lineweightScale = v.lineweightToDeviceScale();
    s.sheet = v.hasSheet();
    s.sheetMin = v.sheet().minPoint();
    s.sheetMax = v.sheet().maxPoint();
    s.sheetColor = v.sheetColor();
    s.paper = v.hasPaperColor();
    s.paperColor = v.paperColor();
    s.perspective = v.isPerspective();
    if (s.perspective) {
      const double off = std::numeric_limits<double>::infinity();
      s.eye = v.viewingMatrix();
      s.depths[0] = v.cameraDistance();
      s.depths[1] = v.isFrontClipped() ? v.frontClip() : off;
      s.depths[2] = v.isBackClipped() ? v.backClip() : -off;
    }
    now->views.push_back(std::move(s));
  }
  const bool valid = last && !m_frame.isNull() && m_frame.width() == w && m_frame.height() == h;
  if (!valid || !now->sameBesidesPlace(*last) || !reusePannedFrame(*last, *now, origin)) {
    // A stand-in's pixels are no true frame: the render after it never keeps them for a pan.
    if (m_standIns && showStandIn(last, *now, origin)) return;
    const auto t0 = std::chrono::steady_clock::now();
    drawArea(QRect(0, 0, int(w), int(h)), origin);
    m_wholeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  m_standInBase = QImage();
  m_standInState.reset();
  m_lastState = std::move(now);
}

void OdGsDevice::setStandInFrames(bool on) {
  m_standIns = on;
  if (!on && isStandInFrame()) invalidate();
}

void OdGsDevice::drawArea(const QRect& area, const QPointF& origin) {
  if (area.isEmpty()) return;
  m_drawnPixels += (long long)area.width() * area.height();
  // Bands along the longer side, a few per thread so that busy and empty parts even out. Each band
  // paints, into its own rows of the frame, only the primitives that reach it: found through the
  // lists' spatial indexes for plan views, else sorted into the bands by one pass first.
  // A frame of a few thousand primitives is drawn sooner on this thread than bands can be handed out.
  constexpr std::size_t kBandsFrom = 4096;
  std::size_t primitives = 0;
  for (const auto& v : m_views)
    for (const auto& list : v->contents())
      if (list) primitives += list->primitives().size();
  const unsigned threads = m_threads ? m_threads : primitives < kBandsFrom ? 1 : odHardwareThreads();
  const bool rows = area.height() >= area.width();
  const int start = rows ? area.top() : area.left(), length = rows ? area.height() : area.width();
  const int bands = threads <= 1 ? 1 : std::clamp(length / 32, 1, int(threads) * 3);
  std::vector<int> edges(std::size_t(bands) + 1);
  for (int i = 0; i <= bands; ++i) edges[std::size_t(i)] = start + int(length * (long long)i / bands);
  std::vector<std::vector<std::vector<std::vector<std::uint32_t>>>> sorted;
  if (bands > 1)
    for (const auto& v : m_views)
      sorted.push_back(gsDrawsThroughIndex(*v) ? std::vector<std::vector<std::vector<std::uint32_t>>>()
                                               : gsSortIntoBands(*v, origin, edges, rows, QRectF(area)));
  uchar* bits = m_frame.bits();
  const qsizetype stride = m_frame.bytesPerLine();
  const std::uint32_t background =
      QColor(ODGETRED(m_background), ODGETGREEN(m_background), ODGETBLUE(m_background)).rgb();
  odParallelFor(std::size_t(bands), threads, [&](std::size_t i) {
    const int b0 = edges[i], b1 = edges[i + 1];
    const QRect band =
        rows ? QRect(area.left(), b0, area.width(), b1 - b0) : QRect(b0, area.top(), b1 - b0, area.height());
    // Each band clears its own pixels: the frame is not swept once more on one thread.
    for (int y = band.top(); y <= band.bottom(); ++y)
      std::fill_n(reinterpret_cast<std::uint32_t*>(bits + y * stride) + band.left(), band.width(), background);
    QImage tile(bits + band.top() * stride + band.left() * 4, band.width(), band.height(), stride,
                QImage::Format_RGB32);
    QPainter p(&tile);
    // Every band draws in the frame's coordinates, so that a line crossing bands is one line.
    p.translate(-band.left(), -band.top());
    GsPixelTarget pixels;
    pixels.bits = reinterpret_cast<std::uint32_t*>(bits);
    pixels.stride = stride / 4;
    pixels.x0 = band.left();
    pixels.y0 = band.top();
    pixels.x1 = band.left() + band.width();
    pixels.y1 = band.top() + band.height();
    const QRectF whole(0, 0, m_frame.width(), m_frame.height());
    for (std::size_t v = 0; v < m_views.size(); ++v) {
      const auto* only = v < sorted.size() && !sorted[v].empty() ? &sorted[v][i] : nullptr;
      gsRenderView(p, *m_views[v], m_palette, origin, QRectF(band), only, nullptr, &pixels, whole);
    }
  });
}

bool OdGsDevice::reusePannedFrame(const PanState& before, const PanState& now, const QPointF& origin) {
  if (now.views.empty()) return false;
  const int w = m_frame.width(), h = m_frame.height();
  // The move is the first view's, by whole pixels and less than the frame.
  const auto& a0 = before.views.front().matrix.entry;
  const auto& b0 = now.views.front().matrix.entry;
  const double rx = std::round(b0[0][3] - a0[0][3]), ry = std::round(b0[1][3] - a0[1][3]);
  if (std::fabs(rx) >= w || std::fabs(ry) >= h) return false;
  const QRect frameRect(QPoint(int(origin.x()), int(origin.y())), QSize(w, h));
  for (std::size_t i = 0; i < now.views.size(); ++i) {
    const PanState::View& a = before.views[i];
    const PanState::View& b = now.views[i];
    // Every view shows its world at the same scale and turn, moved by the same whole pixels.
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c)
        if (a.matrix.entry[r][c] != b.matrix.entry[r][c]) return false;
    if (!(std::fabs(b.matrix.entry[0][3] - a.matrix.entry[0][3] - rx) < 1e-4 &&
          std::fabs(b.matrix.entry[1][3] - a.matrix.entry[1][3] - ry) < 1e-4))
      return false;
    // Its viewport either moved with it (a layout's viewport on the sheet, with its clip outline)
    // or stays over the whole frame with no edge of it in sight (the window's view). A perspective
    // view's picture moves with its viewport only: a camera moved in it would change the picture.
    bool clipMoved = a.clip.size() == b.clip.size();
    for (std::size_t k = 0; clipMoved && k < a.clip.size(); ++k)
      clipMoved = std::fabs(b.clip[k].x - a.clip[k].x - rx) < 1e-6 && std::fabs(b.clip[k].y - a.clip[k].y - ry) < 1e-6;
    const bool moved = b.viewport == a.viewport.translated(int(rx), int(ry)) && clipMoved;
    const bool covers = a.viewport.adjusted(0, 0, -1, -1).contains(frameRect) &&
                        b.viewport.adjusted(0, 0, -1, -1).contains(frameRect) && !a.border && a.clip.empty() &&
                        b.clip.empty() && !a.perspective;
    const bool samePerspective =
        a.eye == b.eye && a.depths[0] == b.depths[0] && a.depths[1] == b.depths[1] && a.depths[2] == b.depths[2];
    if (!(moved || covers) || (a.perspective && !samePerspective)) return false;
  }
  const int sx = int(rx), sy = int(ry);
  // Rows move in the order that never reads a row already overwritten.
  uchar* bits = m_frame.bits();
  const qsizetype stride = m_frame.bytesPerLine();
  const int cols = w - std::abs(sx);
  for (int k = 0; k < h - std::abs(sy); ++k) {
    const int y = sy > 0 ? h - 1 - k : k;
    uchar* row = bits + y * stride;
    const uchar* from = bits + (y - sy) * stride;
    std::memmove(row + std::max(sx, 0) * 4, from + std::max(-sx, 0) * 4, std::size_t(cols) * 4);
  }
  const QRect side = sx > 0 ? QRect(0, 0, sx, h) : QRect(w + sx, 0, -sx, h);
  const int x0 = sx > 0 ? sx : 0;
  const QRect band = sy > 0 ? QRect(x0, 0, cols, sy) : QRect(x0, h + sy, cols, -sy);
  for (const QRect& r : {side, band}) {
    if (!r.isEmpty()) drawArea(r, origin);
  }
  return true;
}

namespace {
// The painter's own pixels when it paints a plain 32-bit image shifted by whole pixels (a page or
// a tile of one), clipped to its clip rectangle: thin lines then go straight there and come out
// the same in every tile. False for any other painter.
bool painterPixels(QPainter& painter, GsPixelTarget& out) {
  auto* image = dynamic_cast<QImage*>(painter.device());
  if (!image || image->isNull() || painter.paintEngine() == nullptr ||
      painter.paintEngine()->type() != QPaintEngine::Raster)
    return false;
  const QImage::Format f = image->format();
  if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied) return false;
  const QTransform t = painter.deviceTransform();
  if (t.type() > QTransform::TxTranslate || t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy()) ||
      std::fabs(t.dx()) > 1e9 || std::fabs(t.dy()) > 1e9)
    return false;
  if (painter.testRenderHint(QPainter::Antialiasing) ||
      painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0)
    return false;
  const int dx = int(t.dx()), dy = int(t.dy());
  QRect clip(-dx, -dy, image->width(), image->height());
  if (painter.hasClipping()) {
    const QRegion region = painter.clipRegion();
    if (region.rectCount() > 1) return false;
    clip = clip.intersected(region.boundingRect());
  }
  out.bits = reinterpret_cast<std::uint32_t*>(image->bits());
  out.stride = image->bytesPerLine() / 4;
  out.ox = -dx;
  out.oy = -dy;
  out.x0 = clip.left();
  out.y0 = clip.top();
  out.x1 = clip.left() + clip.width();
  out.y1 = clip.top() + clip.height();
  return true;
}
}  // namespace

void OdGsDevice::renderTo(QPainter& painter) {
  QRectF frame = QRectF(QPointF(m_rect.min.x, m_rect.min.y), QPointF(m_rect.max.x, m_rect.max.y)).normalized();
  if (frame.isEmpty()) return;
  painter.save();
  painter.fillRect(frame,
                   QColor(int(ODGETRED(m_background)), int(ODGETGREEN(m_background)), int(ODGETBLUE(m_background))));
  GsPixelTarget pixels;
  const bool raw = painterPixels(painter, pixels);
  for (const auto& v : m_views)
    gsRenderView(painter, *v, m_palette, QPointF(0, 0), frame, nullptr, nullptr, raw ? &pixels : nullptr, frame);
  painter.restore();
}

QImage OdGsDevice::renderWindow(const QRect& window) {
  // Lines are cut on a grid over the whole output, and the image drawn into reaches more than a
  // cell beyond the window, so no piece that shows in the window is clipped by the rasteriser.
  constexpr int kCell = 64, kMargin = kCell + 4;
  if (window.isEmpty() || window.width() > kMaxFrameSide || window.height() > kMaxFrameSide ||
      (long long)(window.width() + 2 * kMargin) * (window.height() + 2 * kMargin) > kMaxFramePixels)
    return QImage();
  QImage scratch(window.width() + 2 * kMargin, window.height() + 2 * kMargin, QImage::Format_RGB32);
  if (scratch.isNull()) return QImage();
  scratch.fill(QColor(int(ODGETRED(m_background)), int(ODGETGREEN(m_background)), int(ODGETBLUE(m_background))));
  const QRectF frame = QRectF(QPointF(m_rect.min.x, m_rect.min.y), QPointF(m_rect.max.x, m_rect.max.y)).normalized();
  const GsLineGrid grid{double(kCell), QRectF(window.adjusted(-kMargin, -kMargin, kMargin, kMargin))};
  {
    QPainter painter(&scratch);
    painter.translate(double(kMargin - window.left()), double(kMargin - window.top()));
    // Thin lines and fills written straight into the pixels need no grid: they come out the same
    // in any window.
    GsPixelTarget pixels;
    const bool raw = painterPixels(painter, pixels);
    if (!frame.isEmpty())
      for (const auto& v : m_views)
        gsRenderView(painter, *v, m_palette, QPointF(0, 0), frame, nullptr, &grid, raw ? &pixels : nullptr, frame);
  }
  return scratch.copy(kMargin, kMargin, window.width(), window.height());
}

void OdGsDevice::update(const OdGsDCRect* rect) {
  if (!m_frameValid) render();
  present(rect);
}

void OdGsDevice::present(const OdGsDCRect*) {}

namespace {
// A window target stored as an object or as a variant value holding it; null otherwise.
OdGsWindowTarget* windowTarget(OdGsDevice& device, const char16_t* name) {
  OdRxObjectPtr held = device.properties()->getAt(name);
  if (auto* value = dynamic_cast<OdRxVariantValue*>(held.get()))
    held = value->value().type() == OdVariant::kObject ? value->value().getObject() : OdRxObjectPtr();
  return dynamic_cast<OdGsWindowTarget*>(held.get());
}
}  // namespace

void OdGsScreenDevice::update(const OdGsDCRect* rect) {
  if (OdGsWindowTarget* hdc = windowTarget(*this, u"WindowHDC"); hdc && hdc->painter()) {
    renderTo(*hdc->painter());
    return;
  }
  OdGsDevice::update(rect);
}

void OdGsScreenDevice::present(const OdGsDCRect* rect) {
  OdGsWindowTarget* target = windowTarget(*this, u"WindowHWND");
  if (!target || !target->painter() || frame().isNull()) return;
  if (rect) {
    QRect r = QRect(QPoint(rect->min.x, rect->max.y), QPoint(rect->max.x, rect->min.y)).normalized();
    target->painter()->drawImage(r.topLeft(), frame(), r);
  } else {
    target->painter()->drawImage(QPoint(0, 0), frame());
  }
}

OdGsBitmapDevice::OdGsBitmapDevice() { properties()->putAt(u"RasterImage", OdRxObjectPtr()); }

void OdGsBitmapDevice::present(const OdGsDCRect*) {
  if (frame().isNull()) {
    properties()->putAt(u"RasterImage", OdRxObjectPtr());
    return;
  }
  properties()->putAt(u"RasterImage", OdRxObjectPtr(OdGiRasterImagePtr::createObject(frame())));
}
