#pragma once

#include <cmath>
#include <string>

#include <QImage>

#include "kit/base/OdAciPalette.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/dxf/DxfReader.h"
#include "kit/gs/GsViewPE.h"
#include "kit/gs/OdGiContextForDbDatabase.h"
#include "kit/gs/OdGsLayoutHelper.h"

// The screen device's path for a layout of a drawing (the active one for a null id) into a w x h
// frame; on white with the light palette when `plot`. `view` is null when the layout shows nothing.
struct DxfRenderRig {
  DxfRenderRig(OdDbDatabase* db, const OdDbObjectId& layout, int w, int h, bool plot) {
    ctx.setDatabase(db);
    ctx.setPlotGeneration(plot);
    OdGsDevicePtr dev = OdSmartPtr<OdGsBitmapDevice>::createObject();
    dev->setBackgroundColor(plot ? ODRGB(255, 255, 255) : 0);
    dev->setLogicalPalette(plot ? odcmAcadLightPalette() : odcmAcadDarkPalette(), 256);
    helper = layout.isNull() ? OdDbGsManager::setupActiveLayoutViews(dev.get(), &ctx)
                             : OdDbGsManager::setupLayoutViews(layout, dev.get(), &ctx);
    if (!helper || helper->numViews() == 0) return;
    helper->onSize(OdGsDCRect(0, w, h, 0));
    view = helper->viewAt(0);
  }
  QImage frame() {
    if (!view) return QImage();
    helper->update();
    return helper->frame();
  }
  OdGiContextForDbDatabase ctx;
  OdGsLayoutHelperPtr helper;
  OdGsView* view = nullptr;
};

// A layout of a drawing at its extents.
inline QImage renderDrawingLayout(OdDbDatabase* db, const OdDbObjectId& layout, int w, int h, bool plot = false) {
  DxfRenderRig rig(db, layout, w, h, plot);
  if (rig.view) gsZoomExtents(rig.view);
  return rig.frame();
}

// The layout of that name, null when the drawing has none.
inline QImage renderNamedLayout(OdDbDatabase* db, const char* name, int w, int h, bool plot = false) {
  const OdDbObjectId id = db->findLayoutNamed(OdString(name));
  return id.isNull() ? QImage() : renderDrawingLayout(db, id, w, h, plot);
}

// Model space (or the active layout's first view) showing the world window [x0, x0 + w / ppu] x
// [y0, y0 + h / ppu]: ppu pixels per drawing unit, so a test looks at world points.
inline QImage renderWorldWindow(OdDbDatabase* db, int w, int h, double x0, double y0, double ppu, bool plot = false) {
  DxfRenderRig rig(db, OdDbObjectId(), w, h, plot);
  if (!rig.view) return QImage();
  const double fw = w / ppu, fh = h / ppu;
  const OdGePoint3d c(x0 + fw / 2, y0 + fh / 2, 0);
  rig.view->setView(c + OdGeVector3d(0, 0, 1), c, OdGeVector3d(0, 1, 0), fw, fh);
  return rig.frame();
}

// The colour (0xRRGGBB) of the pixel showing a world point of such a window.
inline unsigned colourAtWorld(const QImage& img, double x, double y, double x0, double y0, double ppu) {
  const int px = int(std::floor((x - x0) * ppu)), py = img.height() - 1 - int(std::floor((y - y0) * ppu));
  return img.rect().contains(px, py) ? img.pixel(px, py) & 0xFFFFFFu : 0xFFFFFFFFu;
}

// Whether a pixel within one of a world point's pixel has the colour (a thin line on a world
// point with whole coordinates falls on a pixel boundary, on either side).
inline bool colourNearWorld(const QImage& img, double x, double y, double x0, double y0, double ppu, unsigned colour) {
  const int px = int(std::floor((x - x0) * ppu)), py = img.height() - 1 - int(std::floor((y - y0) * ppu));
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (img.rect().contains(px + dx, py + dy) && (img.pixel(px + dx, py + dy) & 0xFFFFFFu) == colour) return true;
  return false;
}

// A DXF's text (groups one a line) read as a file would be.
inline OdDbDatabasePtr readDxfString(const std::string& dxf) { return odReadDxfData(dxf); }
