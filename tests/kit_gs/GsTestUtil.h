#pragma once

#include <QImage>
#include <QPainter>

#include "kit/db/OdDbCurves.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/gs/GsModule.h"
#include "kit/gs/GsRenderer.h"
#include "kit/gs/GsViewPE.h"

// A bitmap device of w x h pixels (y up: minimum (0, h), maximum (w, 0)) with one view drawing
// `list`, zoomed to its extents when asked.
inline OdGsDevicePtr makeBitmapDevice(int w, int h, GsDisplayListPtr list, bool zoomExtents = true) {
  OdGsDevicePtr dev = OdSmartPtr<OdGsBitmapDevice>::createObject();
  dev->onSize(OdGsDCRect(0, w, h, 0));
  OdGsViewPtr view = dev->createView();
  dev->addView(view);
  view->setContents({list});
  if (zoomExtents) odAbstractViewPE(view.get())->zoomExtents(view.get());
  return dev;
}

inline bool isBackground(QRgb c) { return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40; }

// Number of non-background pixels in a rectangle of the frame.
inline int inkIn(const QImage& img, const QRect& r) {
  int n = 0;
  QRect rr = r.intersected(img.rect());
  for (int y = rr.top(); y <= rr.bottom(); ++y)
    for (int x = rr.left(); x <= rr.right(); ++x)
      if (!isBackground(img.pixel(x, y))) ++n;
  return n;
}

// Pixels of exactly this colour (0xRRGGBB) in a rectangle.
inline int countColour(const QImage& img, const QRect& r, unsigned rgb) {
  int n = 0;
  QRect rr = r.intersected(img.rect());
  for (int y = rr.top(); y <= rr.bottom(); ++y)
    for (int x = rr.left(); x <= rr.right(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFFu) == rgb) ++n;
  return n;
}

inline GsDisplayList::Attributes attrs(int aci, int layer = -1) {
  GsDisplayList::Attributes a;
  a.color = GsColor::fromIndex(aci);
  a.layer = layer;
  return a;
}

// The view drawn on one thread into a fresh w x h frame (device origin at its top left) with thin
// lines and fills written into the pixels, as a screen device draws: every primitive of every list
// looked at in order (`walkAll`), or those the lists' spatial indexes find near the frame.
inline QImage drawnDirectly(const OdGsView& view, int w, int h, bool walkAll) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::black);
  std::vector<std::vector<std::uint32_t>> every;
  for (const auto& list : view.contents()) {
    every.emplace_back();
    for (std::uint32_t i = 0; list && i < list->primitives().size(); ++i) every.back().push_back(i);
  }
  GsPixelTarget pixels;
  pixels.bits = reinterpret_cast<std::uint32_t*>(img.bits());
  pixels.stride = img.bytesPerLine() / 4;
  pixels.x1 = w;
  pixels.y1 = h;
  QPainter p(&img);
  const QRectF frame(0, 0, w, h);
  gsRenderView(p, view, odcmAcadDarkPalette(), QPointF(0, 0), frame, walkAll ? &every : nullptr, nullptr, &pixels,
               frame);
  return img;
}

// Pixels that differ at all.
inline long differingExactly(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  long n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF) ? 1 : 0;
  return n;
}

// A line on layer 0 (or the given layer) in a block of the drawing.
inline OdDbObjectId addLine(OdDbDatabase& db, const OdDbObjectId& block, OdGePoint3d a, OdGePoint3d b,
                            const OdDbObjectId& layer = OdDbObjectId()) {
  auto l = OdDbLine::createObject();
  l->startPoint = a;
  l->endPoint = b;
  l->setLayerId(layer.isNull() ? db.getLayerZeroId() : layer);
  return db.addEntity(block, l);
}
