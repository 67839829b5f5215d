// A drawing is read on a worker while the window keeps answering: the read's meter shows how far it
// is, Esc stops it and the drawing shown before comes back.
#include <fstream>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "kit/db/OdDbCurves.h"
#include "kit/gs/GsModule.h"
#include "viewer/drawing/ADwgViewerView.h"
#include "viewer/drawing/DrawingReadTask.h"
#include "viewer/services/HostAppServices.h"

namespace {

// "slow": a read that moves its meter and goes on until it is stopped (at most 20 s, then it fails);
// "line": a drawing of one line at once; anything else is unreadable.
class SlowReadHost : public CHostAppServices {
public:
  OdDbDatabasePtr readFile(OdStreamBuf* stream, bool, bool, const OdString&) override {
    std::string text;
    while (stream && !stream->isEof()) text += char(stream->getByte());
    if (text.rfind("line", 0) == 0) {
      OdDbDatabasePtr db = OdDbDatabase::createWithDefaults();
      auto l = OdDbLine::createObject();
      l->startPoint = OdGePoint3d(0, 0, 0);
      l->endPoint = OdGePoint3d(100, 0, 0);
      l->setLayerId(db->getLayerZeroId());
      db->addEntity(db->getModelSpaceId(), l);
      return db;
    }
    if (text.rfind("slow", 0) != 0) throw OdError(eInvalidDrawing);
    progressMeter()->setLimit(1000);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      if (isCancelled()) throw UserBreak();
      progressMeter()->meterProgress();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    throw OdError(eInvalidDrawing);
  }
};

class DrawingRead : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    gsRegisterModules();
    static SlowReadHost host;
    CADwgViewerView::SetHostServices(&host);
  }

  OdString File(const char* name, const char* text) {
    const std::string path = m_dir.path().toStdString() + "/" + name;
    std::ofstream(path) << text;
    return OdString::fromUtf8(path);
  }
  static QString Text(const OdString& s) { return QString::fromStdString(s.toUtf8()); }

  // Presses Esc once the window has answered a few times during the read and, when asked, once
  // something else has happened (on a busy machine the read may not have moved yet); it waits no
  // more than about 6 s for that.
  void PressEscDuringTheRead(
      QWidget* target, std::function<bool()> ready = [] { return true; }) {
    QObject::connect(&m_timer, &QTimer::timeout, [this, target, ready] {
      if (++m_ticks >= 3 && !m_escPressed && (ready() || m_ticks >= 200)) {
        m_escPressed = true;
        QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        m_escAt = std::chrono::steady_clock::now();
      }
    });
    m_timer.start(30);
  }

  QTemporaryDir m_dir;
  QTimer m_timer;
  int m_ticks = 0;
  bool m_escPressed = false;
  std::chrono::steady_clock::time_point m_escAt;
};

}  // namespace

TEST_F(DrawingRead, TheWindowAnswersAndShowsHowFarTheReadIsUntilEscStopsIt) {
  QWidget window;
  window.show();
  std::vector<std::pair<QString, int>> shown;
  const auto percentShownYet = [&shown] {
    for (const auto& [text, percent] : shown)
      if (percent > 0 && text.contains('%')) return true;
    return false;
  };
  PressEscDuringTheRead(&window, percentShownYet);
  const DrawingReadResult read = ReadDrawingWhileAnswering(
      Text(File("big.dxf", "slow")), [&](const QString& text, int percent) { shown.emplace_back(text, percent); });
  const auto stoppedAt = std::chrono::steady_clock::now();
  EXPECT_EQ(read.outcome, DrawingReadResult::kStopped);
  EXPECT_FALSE(read.db);
  EXPECT_GE(m_ticks, 3);  // the window answered while the drawing was read
  EXPECT_LT(stoppedAt - m_escAt, std::chrono::seconds(10)) << "Esc did not stop the read";
  ASSERT_FALSE(shown.empty());
  // The meter's hundredths reach the window, and the last word clears the status.
  EXPECT_TRUE(percentShownYet());
  EXPECT_TRUE(shown.back().first.isEmpty());
}

TEST_F(DrawingRead, AStoppedOpenShowsTheDrawingOfBeforeAgainWhereTheUserLeftIt) {
  CADwgViewerView view;
  view.resize(200, 100);
  view.show();
  ASSERT_NE(view.OpenDrawing(File("line.dxf", "line")), 0);
  const OdDbDatabase* before = view.m_pDb.get();
  // The user zoomed in on the line's right end before paging on.
  ASSERT_TRUE(view.m_pDevice && view.m_pDevice->numViews() > 0);
  view.m_pDevice->viewAt(0)->zoom(4);
  view.m_pDevice->viewAt(0)->dolly(30, 0, 0);
  const OdGePoint3d target = view.m_pDevice->viewAt(0)->target();
  const double field = view.m_pDevice->viewAt(0)->fieldWidth();
  PressEscDuringTheRead(&view);
  EXPECT_EQ(view.OpenDrawing(File("big.dxf", "slow")), 0);
  EXPECT_TRUE(view.WasOpenStopped());
  EXPECT_EQ(view.m_pDb.get(), before);
  ASSERT_TRUE(view.m_pDevice && view.m_pDevice->numViews() > 0) << "not shown again";
  const OdGsView* shown = view.m_pDevice->viewAt(0);
  EXPECT_TRUE(shown->target().isEqualTo(target)) << "back at another place";
  EXPECT_DOUBLE_EQ(shown->fieldWidth(), field) << "back at another zoom";
  // A later open is not taken for a stopped one.
  EXPECT_EQ(view.OpenDrawing(File("bad.dxf", "garbage")), 0);
  EXPECT_FALSE(view.WasOpenStopped());
}
