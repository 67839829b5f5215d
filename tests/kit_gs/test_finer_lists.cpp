// Zooming a screen view past the detail of its lists: the frame draws what it has at once, a
// worker cuts the finer list, the owner hears of it once, and the next frame shows what a frame
// that waited would have shown. Workers are held at a gate (a text entity they cannot pass until
// the test opens it, or they are told to stop), so that no case depends on timing.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "kit/dxf/DxfReader.h"
#include "kit/gs/GsVectorizer.h"
#include "kit/gs/GsViewPE.h"
#include "kit/gs/OdGsLayoutHelper.h"

namespace {

// Workers (not the test's own thread) wait here at every text entity.
struct WorkerGate {
  static inline std::atomic<bool> open{true};
  static inline std::thread::id owner;
  static inline std::atomic<int> passed{0};  // texts the workers passed
  static bool pass(GsVectorizer& v, const OdDbEntity&, const OdGeMatrix3d&, const GsVectorizer::Traits&) {
    if (std::this_thread::get_id() == owner) return true;
    ++passed;
    const std::atomic<bool>* stop = v.options().cancel;
    while (!open.load() && !(stop && stop->load())) std::this_thread::sleep_for(std::chrono::microseconds(200));
    return true;
  }
};

// Counts the calls of the ready hook and lets the test wait for the next one.
struct ReadySignal {
  std::mutex mutex;
  std::condition_variable cv;
  int calls = 0;
  std::function<void()> hook() {
    return [this] {
      std::lock_guard lock(mutex);
      ++calls;
      cv.notify_all();
    };
  }
  // A guard against a hang, not a measurement: the worker's list takes milliseconds.
  bool waitFor(int n) {
    std::unique_lock lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(120), [&] { return calls >= n; });
  }
  int count() {
    std::lock_guard lock(mutex);
    return calls;
  }
};

// A circle of radius 100 with far lines that make the plain lists coarse, and a text entity (the
// gate) first in the drawing.
OdDbDatabasePtr curveDrawing() {
  return odReadDxfData(
      "0\nSECTION\n2\nENTITIES\n"
      "0\nTEXT\n8\n0\n10\n0\n20\n0\n30\n0\n40\n1\n1\ngate\n"
      "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n30\n0\n40\n100\n"
      "0\nLINE\n8\n0\n10\n500\n20\n500\n11\n1000\n21\n1000\n"
      "0\nLINE\n8\n0\n10\n-500\n20\n-500\n11\n-1000\n21\n-1000\n0\nENDSEC\n0\nEOF\n");
}

constexpr int kSize = 300;

// One window on the drawing: a context, a device and its layout's views.
struct Window {
  OdGiContextForDbDatabase ctx;
  OdGsLayoutHelperPtr helper;
  Window(OdDbDatabase* db, std::function<void()> ready) {
    ctx.setDatabase(db);
    OdGsDevicePtr device = OdSmartPtr<OdGsBitmapDevice>::createObject();
    helper = OdDbGsManager::setupActiveLayoutViews(device.get(), &ctx);
    helper->onSize(OdGsDCRect(0, kSize, kSize, 0));
    odAbstractViewPE(helper->viewAt(0))->zoomExtents(helper->viewAt(0));
    if (ready) helper->setFinerListsReady(std::move(ready));
  }
  // Looks at the circle's top, `width` drawing units across.
  void look(double width) {
    helper->viewAt(0)->setView(OdGePoint3d(0, 100, 1), OdGePoint3d(0, 100, 0), OdGeVector3d(0, 1, 0), width, width);
  }
  GsDisplayListPtr shown() const { return helper->viewAt(0)->contents().at(0); }
  GsDisplayListPtr plain() { return ctx.drawingCache()->block(ctx.getDatabase()->getModelSpaceId()); }
  // The frame and the number of lists the frame made on this thread.
  std::pair<QImage, std::size_t> frame() {
    const std::size_t before = GsVectorizer::listsMadeOnThisThread();
    helper->update();
    return {helper->frame().copy(), GsVectorizer::listsMadeOnThisThread() - before};
  }
};

// What a frame that makes its finer lists first shows at that zoom.
QImage waitedFrame(OdDbDatabase* db, double width) {
  Window w(db, nullptr);
  w.look(width);
  return w.frame().first;
}

class GsFinerLists : public ::testing::Test {
protected:
  void SetUp() override {
    m_previousHook = gsTextHook();
    WorkerGate::owner = std::this_thread::get_id();
    WorkerGate::open = false;
    gsSetTextHook(&WorkerGate::pass);
    db = curveDrawing();
    ASSERT_TRUE(db);
  }
  void TearDown() override {
    WorkerGate::open = true;
    gsSetTextHook(m_previousHook);
  }
  OdDbDatabasePtr db;

private:
  GsEntityHook m_previousHook = nullptr;
};

TEST_F(GsFinerLists, AScreenFrameDrawsWhatItHasAndTheFinerListFollowsOnce) {
  struct Case {
    const char* name;
    bool screen;  // a ready hook is set (a window), or not (printing)
  };
  for (const Case& c : {Case{"screen", true}, Case{"printing", false}}) {
    SCOPED_TRACE(c.name);
    WorkerGate::open = false;
    ReadySignal ready;
    Window w(db.get(), c.screen ? ready.hook() : nullptr);
    w.frame();
    const GsDisplayListPtr plain = w.plain();
    ASSERT_EQ(w.shown(), plain);
    w.look(20);
    const QImage expected = waitedFrame(db.get(), 20);
    auto [first, madeHere] = w.frame();
    if (!c.screen) {
      // A page must be complete: the list is made on the frame.
      EXPECT_EQ(madeHere, 1u);
      EXPECT_NE(w.shown(), plain);
      EXPECT_EQ(first, expected);
      EXPECT_EQ(ready.count(), 0);
      continue;
    }
    EXPECT_EQ(madeHere, 0u) << "the frame waited for a list";
    EXPECT_EQ(w.shown(), plain) << "the frame shows the coarser list meanwhile";
    EXPECT_NE(first, expected) << "a circle's chords at this zoom are plain to see";
    // Frames before the worker is done ask for nothing more.
    EXPECT_EQ(w.frame().second, 0u);
    EXPECT_EQ(ready.count(), 0);
    WorkerGate::open = true;
    ASSERT_TRUE(ready.waitFor(1));
    auto [next, madeNext] = w.frame();
    EXPECT_EQ(madeNext, 0u);
    EXPECT_NE(w.shown(), plain);
    EXPECT_EQ(next, expected);
    w.frame();
    EXPECT_EQ(ready.count(), 1) << "the hook runs once per finer list";
  }
}

// The circle and far lines of curveDrawing with many texts after them: a worker passes the gate
// once per text.
OdDbDatabasePtr textsDrawing(int texts) {
  std::string s =
      "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n8\n0\n10\n0\n20\n0\n30\n0\n40\n100\n"
      "0\nLINE\n8\n0\n10\n500\n20\n500\n11\n1000\n21\n1000\n"
      "0\nLINE\n8\n0\n10\n-500\n20\n-500\n11\n-1000\n21\n-1000\n";
  for (int i = 0; i < texts; ++i)
    s += "0\nTEXT\n8\n0\n10\n" + std::to_string(i % 50) + "\n20\n" + std::to_string(i / 50) + "\n30\n0\n40\n1\n1\nt\n";
  return odReadDxfData(s + "0\nENDSEC\n0\nEOF\n");
}

// A device that notes whether a frame of the cache's views was said to be drawn while it draws.
class ObservedDevice : public OdGsBitmapDevice {
public:
  std::shared_ptr<GsDrawingCache> cache;
  bool drawingSaid = false;
  void update(const OdGsDCRect* rect) override {
    drawingSaid = cache && cache->isDrawingFrame();
    OdGsBitmapDevice::update(rect);
  }
};

// On two cores a frame would share its cores with the worker: the worker waits while a frame of
// the views it works for is drawn, and goes on once it is done.
TEST_F(GsFinerLists, TheWorkerWaitsWhileTheWindowDrawsAFrame) {
  constexpr int kTexts = 3000;
  OdDbDatabasePtr texts = textsDrawing(kTexts);
  ASSERT_TRUE(texts);
  WorkerGate::open = true;
  WorkerGate::passed = 0;
  ReadySignal ready;
  OdGiContextForDbDatabase ctx;
  ctx.setDatabase(texts.get());
  auto device = OdSmartPtr<ObservedDevice>::createObject();
  device->cache = ctx.drawingCache();
  OdGsLayoutHelperPtr helper = OdDbGsManager::setupActiveLayoutViews(device.get(), &ctx);
  helper->onSize(OdGsDCRect(0, kSize, kSize, 0));
  odAbstractViewPE(helper->viewAt(0))->zoomExtents(helper->viewAt(0));
  helper->setFinerListsReady(ready.hook());
  helper->update();
  EXPECT_TRUE(device->drawingSaid) << "the window's own frames say so";
  {
    // A frame that lasts while the worker starts and well beyond.
    GsDrawingCache::FrameScope frame(*ctx.drawingCache());
    helper->viewAt(0)->setView(OdGePoint3d(0, 100, 1), OdGePoint3d(0, 100, 0), OdGeVector3d(0, 1, 0), 20, 20);
    helper->update();
    ASSERT_TRUE(ctx.drawingCache()->isMakingFinerList());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LT(WorkerGate::passed.load(), kTexts / 4) << "the worker went on beside the frame";
    EXPECT_EQ(ready.count(), 0);
  }
  ASSERT_TRUE(ready.waitFor(1));
  EXPECT_EQ(WorkerGate::passed.load(), kTexts);
}

TEST_F(GsFinerLists, AnotherLevelAskedFirstStopsTheWorkerThatWasMakingOne) {
  struct Case {
    const char* name;
    double first, then;  // view widths
  };
  const Case cases[] = {
      {"still finer", 40, 0.5},
      {"coarser", 0.5, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerGate::open = false;
    ReadySignal ready;
    Window w(db.get(), ready.hook());
    w.frame();
    w.look(c.first);
    EXPECT_EQ(w.frame().second, 0u);
    EXPECT_TRUE(w.ctx.drawingCache()->isMakingFinerList());
    w.look(c.then);
    EXPECT_EQ(w.frame().second, 0u);
    // The first worker was stopped on its way (it never passed the gate): only one hook call.
    WorkerGate::open = true;
    ASSERT_TRUE(ready.waitFor(1));
    w.frame();
    EXPECT_NE(w.shown(), w.plain());
    EXPECT_EQ(w.frame().first, waitedFrame(db.get(), c.then));
    EXPECT_EQ(ready.count(), 1);
  }
}

TEST_F(GsFinerLists, TwoViewsOfOneBlockAtDifferentZoomsBothGetTheirFinerLists) {
  // A paper layout's viewports show model space at their own scales: each frame asks for both.
  WorkerGate::open = true;
  ReadySignal ready;
  auto cache = std::make_shared<GsDrawingCache>(db.get());
  const GsDisplayListPtr plain = cache->block(db->getModelSpaceId());
  GsDisplayListPtr views[2] = {plain, plain};
  const double worldPerPixel[2] = {20.0 / kSize, 0.5 / kSize};
  auto frame = [&] {
    for (int i = 0; i < 2; ++i) views[i] = cache->forScreen(views[i], worldPerPixel[i], ready.hook());
  };
  frame();
  // Each call of the hook brings one repaint, as in a window; the views must not keep stopping
  // each other's workers. (A worker's list is taken only after its hook ran: the join waits.)
  for (int repaints = 0; repaints < 8;) {
    if (cache->isMakingFinerList())
      ASSERT_TRUE(ready.waitFor(repaints + 1));
    else if (ready.count() <= repaints)
      break;
    ++repaints;
    frame();
  }
  EXPECT_FALSE(cache->isMakingFinerList());
  EXPECT_NE(views[0], plain);
  EXPECT_NE(views[1], plain);
  EXPECT_NE(views[0], views[1]);
  // Each has its own level: nothing finer is left to make for either.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(cache->forScreen(views[i], worldPerPixel[i]), views[i]);
}

TEST_F(GsFinerLists, NoWorkerReadsTheDatabaseWhileItIsHeld) {
  ReadySignal ready;
  Window w(db.get(), ready.hook());
  w.frame();
  w.look(20);
  {
    GsFinerListsHold hold(w.ctx);
    GsFinerListsHold nested(w.ctx);
    EXPECT_EQ(w.frame().second, 0u);
    EXPECT_FALSE(w.ctx.drawingCache()->isMakingFinerList());
  }
  EXPECT_EQ(w.frame().second, 0u);
  EXPECT_TRUE(w.ctx.drawingCache()->isMakingFinerList());
  WorkerGate::open = true;
  ASSERT_TRUE(ready.waitFor(1));
  EXPECT_EQ(w.frame().first, waitedFrame(db.get(), 20));
}

TEST_F(GsFinerLists, AWorkerStillRunningWhenItsOwnersGoIsStoppedAndNeverCallsBack) {
  // Each way the window, its cache and the drawing can go while a worker waits at the gate.
  struct Case {
    const char* name;
    std::function<void(std::unique_ptr<Window>&, OdDbDatabasePtr&, OdDbDatabase* other)> go;
  };
  const Case cases[] = {
      {"the window closes", [](auto& w, auto&, auto*) { w.reset(); }},
      {"the drawing is let go first",
       [](auto& w, auto& own, auto*) {
         own.release();
         w.reset();
       }},
      {"another drawing is shown", [](auto& w, auto&, auto* other) { w->ctx.setDatabase(other); }},
      {"the device outlives its window",
       [](auto& w, auto& own, auto*) {
         OdGsLayoutHelperPtr device = w->helper;
         w.reset();
         own.release();
         device.release();
       }},
      {"the views are set up again",
       [](auto& w, auto&, auto*) {
         OdGsDevicePtr device = OdSmartPtr<OdGsBitmapDevice>::createObject();
         w->helper = OdDbGsManager::setupActiveLayoutViews(device.get(), &w->ctx);
         EXPECT_FALSE(w->ctx.drawingCache()->isMakingFinerList());
       }},
      {"the cache alone",
       [](auto& w, auto&, auto*) {
         w.reset();
         OdDbDatabasePtr db = curveDrawing();
         auto cache = std::make_shared<GsDrawingCache>(db.get());
         int calls = 0;
         cache->forScreen(cache->block(db->getModelSpaceId()), 1e-3, [&calls] { ++calls; });
         EXPECT_TRUE(cache->isMakingFinerList());
         db.release();
         cache.reset();
         EXPECT_EQ(calls, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerGate::open = false;
    ReadySignal ready;
    OdDbDatabasePtr own = curveDrawing();
    auto w = std::make_unique<Window>(own.get(), ready.hook());
    w->frame();
    w->look(20);
    w->frame();
    ASSERT_TRUE(w->ctx.drawingCache()->isMakingFinerList());
    c.go(w, own, db.get());
    WorkerGate::open = true;
    EXPECT_EQ(ready.count(), 0);
  }
}

}  // namespace
