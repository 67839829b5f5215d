#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/base/OdError.h"
#include "kit/dxf/DxfReader.h"
#include "kit/gs/GsViewPE.h"
#include "kit/gs/OdGsLayoutHelper.h"

// A drawing the reader accepts is vectorized and rendered, every layout, into a small bitmap:
// whatever the file holds (huge coordinates, self-inserting blocks, empty layouts) must neither
// crash nor hang nor grow without bound.
namespace {
constexpr std::size_t kWorkBudget = 50000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OdDbDatabasePtr db;
  try {
    db = odReadDxfData(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const OdError&) {
    return 0;
  }
  if (!db) return 0;
  for (const OdDbObjectId& layout : db->layoutIdsInTabOrder()) {
    OdGiContextForDbDatabase ctx;
    ctx.setDatabase(db.get());
    // A budget of its own, far below a viewer's: a fan-out of nested blocks stops here within a
    // couple of seconds at the sanitizers' pace, while every sample DXF (the largest asks about
    // 41,000) still draws whole.
    ctx.setWorkBudget(kWorkBudget);
    OdGsDevicePtr dev = OdSmartPtr<OdGsBitmapDevice>::createObject();
    OdGsLayoutHelperPtr helper = OdDbGsManager::setupLayoutViews(layout, dev.get(), &ctx);
    if (!helper || helper->numViews() == 0) continue;
    helper->onSize(OdGsDCRect(0, 64, 48, 0));
    gsZoomExtents(helper->viewAt(0));
    helper->update();
    // A printed tile: a window onto the output, its lines cut on the page's grid.
    helper->underlyingDevice()->renderWindow(QRect(16, 12, 24, 20));
    helper->viewAt(0)->zoom(1e6);
    helper->update();
    helper->underlyingDevice()->renderWindow(QRect(-8, 40, 30, 30));
  }
  return 0;
}
