#pragma once

#include <QImage>

#include "kit/gs/GsModule.h"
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
