#pragma once

#include <cmath>

#include <gtest/gtest.h>
#include <QImage>

#include "kit/db/OdDbCurves.h"
#include "kit/gs/GsModule.h"
#include "kit/gs/OdGiContextForDbDatabase.h"
#include "kit/gs/OdGsLayoutHelper.h"
#include "tests/kit_text/TextTestHost.h"

// Renders drawings offscreen and looks at their pixels.
namespace rendertest {

inline constexpr QRgb kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

// Draws the model space of a drawing into a w x h picture showing the world window
// [x0, x0 + w / ppu] x [y0, y0 + h / ppu] (ppu pixels per unit), as the screen or as a plot.
struct Rig {
  FolderFontHost host;
  OdDbDatabasePtr db = OdDbDatabase::createWithDefaults(&host);
  OdGiContextForDbDatabase ctx;

  QImage render(int w, int h, double x0, double y0, double ppu, bool plot = false) {
    ctx.setDatabase(db.get());
    ctx.enableGsModel(true);
    ctx.setPlotGeneration(plot);
    OdGsDevicePtr device = OdSmartPtr<OdGsBitmapDevice>::createObject();
    device->setBackgroundColor(plot ? ODRGB(255, 255, 255) : ODRGB(0, 0, 0));
    device->setLogicalPalette(plot ? odcmAcadLightPalette() : odcmAcadDarkPalette(), 256);
    OdGsLayoutHelperPtr helper = OdDbGsManager::setupActiveLayoutViews(device.get(), &ctx);
    EXPECT_TRUE(helper);
    if (!helper) return QImage();
    helper->onSize(OdGsDCRect(0, w, h, 0));
    OdGsView* view = helper->viewAt(0);
    const double fw = w / ppu, fh = h / ppu;
    OdGePoint3d c(x0 + fw / 2, y0 + fh / 2, 0);
    view->setView(c + OdGeVector3d(0, 0, 1), c, OdGeVector3d(0, 1, 0), fw, fh);
    helper->update();
    return helper->frame().convertToFormat(QImage::Format_ARGB32);
  }
  template <class T>
  T* add(OdSmartPtr<T> e) {
    if (!e->layerHandle()) e->setLayerId(db->getLayerZeroId());
    db->addEntity(db->getModelSpaceId(), e);
    return e.get();
  }
  OdDbLine* line(OdGePoint3d a, OdGePoint3d b, int aci = 7) {
    auto l = OdDbLine::createObject();
    l->startPoint = a;
    l->endPoint = b;
    l->color = OdCmColor::fromIndex(aci);
    return add(l);
  }
};

// Picture row of a world y (pictures run top-down).
inline int row(const QImage& img, double y, double y0, double ppu) {
  return img.height() - 1 - int(std::floor((y - y0) * ppu));
}
inline int col(double x, double x0, double ppu) { return int(std::floor((x - x0) * ppu)); }

inline bool inkAt(const QImage& img, int x, int y, QRgb background) {
  return img.rect().contains(x, y) && img.pixel(x, y) != background;
}
// Ink at a pixel or its neighbours (a line on a pixel boundary may fall on either side).
inline bool ink(const QImage& img, int x, int y, QRgb background = kBlack) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (inkAt(img, x + dx, y + dy, background)) return true;
  return false;
}
// The colour of the ink at or next to a pixel (the background when none).
inline unsigned colourNear(const QImage& img, int x, int y, QRgb background) {
  for (int dy : {0, -1, 1})
    if (inkAt(img, x, y + dy, background)) return img.pixel(x, y + dy) & 0xFFFFFFu;
  return background & 0xFFFFFFu;
}
inline int inkIn(const QImage& img, QRect r, QRgb background = kBlack) {
  int n = 0;
  r = r.intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += img.pixel(x, y) != background;
  return n;
}

}  // namespace rendertest
