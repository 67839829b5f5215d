#include <fstream>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "kit/db/OdDbCurves.h"
#include "kit/gs/GsModule.h"
#include "viewer/drawing/ADwgViewerView.h"
#include "viewer/services/HostAppServices.h"

namespace {

// Every file is one short diagonal line that starts at (offset, offset).
class FarLineHost : public CHostAppServices {
public:
  double offset = 0;
  OdDbDatabasePtr readFile(OdStreamBuf*, bool, bool, const OdString&) override {
    OdDbDatabasePtr db = OdDbDatabase::createWithDefaults();
    auto l = OdDbLine::createObject();
    l->startPoint = OdGePoint3d(offset, offset, 0);
    l->endPoint = OdGePoint3d(offset + 10, offset + 10, 0);
    l->setLayerId(db->getLayerZeroId());
    db->addEntity(db->getModelSpaceId(), l);
    return db;
  }
};

// Pans and zooms of a drawing far from the origin: the camera moves and follows the mouse as near
// as doubles allow there, however far in or out the user zooms.
TEST(FarCoordinates, PanAndZoomNeverFail) {
  gsRegisterModules();
  static FarLineHost host;
  CADwgViewerView::SetHostServices(&host);
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/far.dxf";
  std::ofstream(path) << "far";
  for (double offset : {1e13, 1e14, 1e17, 1e300}) {
    host.offset = offset;
    CADwgViewerView view;
    view.resize(200, 100);
    ASSERT_NE(view.OpenDrawing(OdString::fromUtf8(path)), 0) << offset;
    OdGsView* v = view.m_pDevice->viewAt(0);
    auto pixelOf = [&](const OdGePoint3d& p) { return v->worldToDeviceMatrix().transform(p); };
    const OdGePoint3d start(offset, offset, 0);
    const OdGePoint3d before = pixelOf(start);
    view.Pan(30, -20);
    const OdGePoint3d after = pixelOf(start);
    EXPECT_NEAR(after.x - before.x, 30, 1.0) << offset;
    EXPECT_NEAR(after.y - before.y, -20, 1.0) << offset;
    for (int i = 0; i < 400; ++i) view.OnZoomIn();
    const OdGePoint3d target = v->target();
    view.Pan(50, 0);
    EXPECT_NE(v->target().x, target.x) << offset << ": a pan deep in still moves";
    view.ZoomWindow(10, 10, 60, 40);
    for (int i = 0; i < 800; ++i) view.OnZoomOut();
    view.Pan(-70, 35);
    view.OnZoomAll();
    const OdGePoint3d t = v->target();
    EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y)) << offset;
    EXPECT_TRUE(std::isfinite(v->fieldWidth()) && v->fieldWidth() > 0) << offset;
  }
}

}  // namespace
