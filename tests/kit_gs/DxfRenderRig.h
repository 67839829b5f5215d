#pragma once

#include <string>

#include <QImage>

#include "kit/base/OdAciPalette.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/dxf/DxfReader.h"
#include "kit/gs/GsViewPE.h"
#include "kit/gs/OdGiContextForDbDatabase.h"
#include "kit/gs/OdGsLayoutHelper.h"

// A layout of a drawing (the active one for a null id) through the screen device's path into a
// w x h frame at its extents; on white with the light palette when `plot`.
inline QImage renderDrawingLayout(OdDbDatabase* db, const OdDbObjectId& layout, int w, int h, bool plot = false) {
  OdGiContextForDbDatabase ctx;
  ctx.setDatabase(db);
  ctx.setPlotGeneration(plot);
  OdGsDevicePtr dev = OdSmartPtr<OdGsBitmapDevice>::createObject();
  dev->setBackgroundColor(plot ? ODRGB(255, 255, 255) : 0);
  dev->setLogicalPalette(plot ? odcmAcadLightPalette() : odcmAcadDarkPalette(), 256);
  OdGsLayoutHelperPtr helper = layout.isNull() ? OdDbGsManager::setupActiveLayoutViews(dev.get(), &ctx)
                                               : OdDbGsManager::setupLayoutViews(layout, dev.get(), &ctx);
  if (!helper || helper->numViews() == 0) return QImage();
  helper->onSize(OdGsDCRect(0, w, h, 0));
  gsZoomExtents(helper->viewAt(0));
  helper->update();
  return helper->frame();
}

// The layout of that name, null when the drawing has none.
inline QImage renderNamedLayout(OdDbDatabase* db, const char* name, int w, int h, bool plot = false) {
  const OdDbObjectId id = db->findLayoutNamed(OdString(name));
  return id.isNull() ? QImage() : renderDrawingLayout(db, id, w, h, plot);
}

// A DXF's text (groups one a line) read as a file would be.
inline OdDbDatabasePtr readDxfString(const std::string& dxf) { return odReadDxfData(dxf); }
