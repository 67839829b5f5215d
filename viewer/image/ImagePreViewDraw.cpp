/*
 * Paints the view and handles its zoom and drag commands. OnDraw works out how much of the zoomed
 * image fits the window (or the printer's page), centres a smaller image, and records in
 * m_bPanX/m_bPanY whether each axis overflows. Those flags are read by the mouse handlers and
 * OnSetCursor, so panning follows the state of the last paint. Drawing goes through a
 * COffscreenDC: the raster image is cut to its visible part, and the picture is drawn either into
 * a plain rectangle or through a scaled painter when its coordinates grow too large.
 */
#include <QPaintDevice>
#include <QPainter>

#include "viewer/image/ImagePreView.h"
#include "viewer/image/ImageViewMath.h"
#include "viewer/image/OffscreenDC.h"

using imageview::DrawCoord;
using imageview::Truncate;

namespace {

// The colour is packed 0x00BBGGRR, with red in the low byte; for example 0x00FF8000 gives red
// 0x00, green 0x80 and blue 0xFF.
QColor FromColorRef(uint32_t color) {
  return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// Draws only the part of the scaled image that falls inside the area, so that a zoom far beyond
// the screen neither overflows coordinates nor scales pixels nobody sees.
void DrawRasterVisible(QPainter* painter, const QImage& image, const QRectF& target, const QRectF& area) {
  if (image.isNull() || target.width() <= 0 || target.height() <= 0) return;
  const QRectF visible = target.intersected(area);
  if (visible.isEmpty()) return;
  // The scale is source pixels per target unit. For a 100-pixel image drawn 400 wide, scaleX is
  // 0.25, so a visible part starting 40 units right of the target starts at source x 10.
  const double scaleX = image.width() / target.width();
  const double scaleY = image.height() / target.height();
  const QRectF source((visible.left() - target.left()) * scaleX, (visible.top() - target.top()) * scaleY,
                      visible.width() * scaleX, visible.height() * scaleY);
  painter->save();
  // Shrinking smooths; enlarging keeps the pixels sharp, as a zoomed view should.
  painter->setRenderHint(QPainter::SmoothPixmapTransform, scaleX > 1.0 || scaleY > 1.0);
  painter->drawImage(visible, image, source);
  painter->restore();
}

}  // namespace

void CImagePreView::OnDraw(QPainter* painter) {
  // On a printer the area is the clip box, or else the whole device, instead of the widget
  // rectangle.
  const bool printing = COffscreenDC::IsPrinting(painter);
  QRect area = rect();
  if (printing) {
    const QPaintDevice* device = painter->device();
    area = painter->hasClipping() ? painter->clipBoundingRect().toAlignedRect()
                                  : QRect(0, 0, device->width(), device->height());
  }
  const double w = area.width();
  const double h = area.height();
  const double iw = ImageWidth();
  const double ih = ImageHeight();
  const double zoomedW = iw * m_dZoom;
  const double zoomedH = ih * m_dZoom;
  // The displayed size is the smaller of the area and the zoomed image. Example: with an 800 area,
  // a 400 image at zoom 1.5 gives 600, so x0 is 100; a 1000 image at zoom 1 gives 800, so x0 is 0.
  const int dispW = Truncate(w < zoomedW ? w : zoomedW);
  const int dispH = Truncate(h < zoomedH ? h : zoomedH);
  // These flags are recomputed on every paint. The drag and cursor handlers only see them after a
  // paint has run.
  m_bPanX = zoomedW > w;
  m_bPanY = zoomedH > h;
  setCursor(m_bPanX || m_bPanY ? m_hGrabCursor : m_hCrossCursor);

  // An image larger than the area starts at the area's origin plus the offset.
  const int x0 = (area.width() - dispW) / 2;
  const int y0 = (area.height() - dispH) / 2;
  // The destructor of dc copies the buffer to the painter when OnDraw returns, so every drawing
  // call must go through out.
  COffscreenDC dc(painter, area);
  QPainter* out = dc.Painter();
  // A printout always gets a white background, whatever m_crBkColor holds.
  out->fillRect(area, printing ? QColor(255, 255, 255) : FromColorRef(m_crBkColor));

  const double left = double(x0) + m_nOffsetX;
  const double top = double(y0) + m_nOffsetY;
  if (HasImage()) {
    // When HasImage is true the raster image is drawn; otherwise the picture is.
    const QRectF target(left, top, Truncate(zoomedW), Truncate(zoomedH));
    DrawRasterVisible(out, m_image.GetImage(), target, QRectF(area));
  } else {
    DrawPicture(out, left, top, zoomedW, zoomedH, area);
  }

  if (m_bLoadFailed && !printing) {
    const QColor bk = FromColorRef(m_crBkColor);
    // The pen is chosen to contrast with the background: white on a background whose lightness is
    // below 128, black otherwise.
    out->setPen(bk.lightness() < 128 ? Qt::white : Qt::black);
    out->drawText(area, Qt::AlignCenter, QString::fromUtf8("이미지를 읽을 수 없습니다."));
  }
}

void CImagePreView::DrawPicture(QPainter* painter, double left, double top, double zoomedW, double zoomedH,
                                const QRect& area) const {
  // The negated comparisons also turn away NaN sizes, which fail every comparison.
  if (!m_picture.IsValid() || !(zoomedW >= 1.0) || !(zoomedH >= 1.0)) return;
  if (!QRectF(left, top, zoomedW, zoomedH).intersects(QRectF(area))) return;
  const double right = zoomedW + Truncate(left);
  const double bottom = zoomedH + Truncate(top);
  // DrawCoord equals Truncate only inside ±2^28. For example, a left of -3e8 fails this test and
  // takes the scaled path below.
  if (DrawCoord(left) == Truncate(left) && DrawCoord(top) == Truncate(top) && DrawCoord(right) == Truncate(right) &&
      DrawCoord(bottom) == Truncate(bottom)) {
    // The picture takes (left, top, right, bottom) with right and bottom just outside.
    m_picture.Show(painter, QRect(QPoint(int(left), int(top)), QPoint(Truncate(right) - 1, Truncate(bottom) - 1)));
    return;
  }
  // Beyond what a rectangle holds: the painter scales the picture's own size instead.
  painter->save();
  painter->setClipRect(area, Qt::IntersectClip);
  painter->translate(left, top);
  // The factors map the picture's own size onto the zoomed size. For example, a 200-wide picture
  // with zoomedW of 1e9 gets a factor of 5e6.
  painter->scale(zoomedW / m_picture.GetWidth(), zoomedH / m_picture.GetHeight());
  m_picture.Show(painter, QRect(0, 0, m_picture.GetWidth(), m_picture.GetHeight()));
  painter->restore();
}

void CImagePreView::OnZoomIn() {
  const double z = m_dZoom;
  const double w = width();
  const double h = height();
  // Zooming in moves each offset back by 5% of the window times the current zoom (-40 for an
  // 800-wide window at zoom 1). The zoom then grows by 10%.
  m_nOffsetX = Truncate(m_nOffsetX - w * z * 0.05);
  m_nOffsetY = Truncate(m_nOffsetY - h * z * 0.05);
  // An axis on which the image was smaller than the window stays centred.
  if (ImageWidth() * z < w) m_nOffsetX = 0;
  if (ImageHeight() * z < h) m_nOffsetY = 0;
  m_dZoom = z * 1.1;
  update();
}

void CImagePreView::OnZoomOut() {
  const double z = m_dZoom;
  const double w = width();
  const double h = height();
  // This mirrors OnZoomIn: the offsets move forward by the same 5%, and the zoom becomes 0.9 of
  // itself (1.0 becomes 0.9), so it shrinks but never reaches 0.
  m_nOffsetX = Truncate(w * z * 0.05 + m_nOffsetX);
  m_nOffsetY = Truncate(h * z * 0.05 + m_nOffsetY);
  if (ImageWidth() * z < w) m_nOffsetX = 0;
  if (ImageHeight() * z < h) m_nOffsetY = 0;
  m_dZoom = z - z * 0.1;
  update();
}

void CImagePreView::OnZoomAll() {
  // This goes back to actual size, centred, and does not fit the image to the window.
  m_dZoom = 1.0;
  m_nOffsetX = 0;
  m_nOffsetY = 0;
  update();
}

void CImagePreView::OnLButtonDown(const QPoint& point) {
  // The capture starts on any click; m_ptLast anchors the first move.
  if (m_bPanX || m_bPanY) setCursor(m_hGrabCursor);
  m_bCaptured = true;
  m_ptLast = point;
}

void CImagePreView::OnMouseMove(const QPoint& point) {
  // Moves without a held button do nothing.
  if (!m_bCaptured) return;
  const double w = width();
  const double h = height();
  // Each pannable axis stays between (window - zoomed image) and 0: no edge comes inside.
  if (m_bPanX) {
    const double zoomed = ImageWidth() * m_dZoom;
    m_nOffsetX = Truncate(double(m_nOffsetX) + (point.x() - m_ptLast.x()));
    // Example: with a window 800 wide, an image 1200 wide when zoomed, an offset of -350 and a
    // move of -100, the offset becomes -450. Since -450 + 1200 = 750 < 800, it is then clamped to
    // -400.
    if (m_nOffsetX + zoomed < w) m_nOffsetX = Truncate(w - zoomed);
    if (m_nOffsetX > 0) m_nOffsetX = 0;
    update();
  }
  if (m_bPanY) {
    const double zoomed = ImageHeight() * m_dZoom;
    m_nOffsetY = Truncate(double(m_nOffsetY) + (point.y() - m_ptLast.y()));
    if (m_nOffsetY + zoomed < h) m_nOffsetY = Truncate(h - zoomed);
    if (m_nOffsetY > 0) m_nOffsetY = 0;
    update();
  }
  // The last point is updated even when no axis pans, so a later pan starts from the latest
  // position.
  m_ptLast = point;
}

void CImagePreView::OnLButtonUp(const QPoint&) {
  m_bCaptured = false;
  if (m_bPanX || m_bPanY) setCursor(m_hHandCursor);
}

// It returns true so that the cursor it sets counts as handled.
bool CImagePreView::OnSetCursor() {
  if (m_bPanX || m_bPanY)
    setCursor(m_bCaptured ? m_hGrabCursor : m_hHandCursor);
  else
    setCursor(m_hCrossCursor);
  return true;
}
