#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "app/FramePlacement.h"
#include "tests/common/RunningFrame.h"

namespace {

class FramePlacementTest : public RunningFrameTest {
protected:
  FramePlacementTest() : RunningFrameTest(std::initializer_list<const char*>{}) {}
};

// A run that starts after a stored placement: the settings file holds it before the frame is made.
class StoredPlacementTest : public RunningFrameTest {
protected:
  StoredPlacementTest() : RunningFrameTest(std::initializer_list<const char*>{}) {}
  void SetUp() override {
    CProfile::SetFileForTesting(m_settings.filePath("Tessary.conf"));
    QWidget earlier;
    earlier.setGeometry(8, 40, 784, 480);
    SaveFramePlacement(earlier);
    RunningFrameTest::SetUp();
  }
};

}  // namespace

// Where a window of this test's screen may lie with the window manager's frame around it.
QRect ScreenRoom(const QWidget& window) {
  return window.screen()->availableGeometry().marginsRemoved(kFrameDecoration);
}

TEST_F(FramePlacementTest, TheFirstRunSizeFitsTheScreenAndClosingStoresTheWindow) {
  // 1200 x 800 where the screen has room, the screen's room where it is smaller (the test
  // screen is 800 x 600).
  const QRect room = ScreenRoom(*m_frame);
  EXPECT_EQ(m_frame->size(), QSize(std::min(1200, room.width()), std::min(800, room.height())));
  EXPECT_TRUE(room.contains(m_frame->geometry()));
  m_frame->setGeometry(10, 60, 780, 500);
  delete m_frame;
  m_frame = nullptr;
  QWidget next;
  ASSERT_TRUE(RestoreFramePlacement(next));
  EXPECT_EQ(next.size(), QSize(780, 500));
  EXPECT_EQ(next.geometry().topLeft(), QPoint(10, 60));
}

TEST_F(StoredPlacementTest, TheNextRunOpensWhereTheLastOneWas) {
  EXPECT_EQ(m_frame->size(), QSize(784, 480));
  EXPECT_EQ(m_frame->geometry().topLeft(), QPoint(8, 40));
}

// A placement kept on a larger screen, or on one right of this one that is gone.
class WidePlacementTest : public RunningFrameTest {
protected:
  WidePlacementTest() : RunningFrameTest(std::initializer_list<const char*>{}) {}
  void SetUp() override {
    CProfile::SetFileForTesting(m_settings.filePath("Tessary.conf"));
    QWidget earlier;
    earlier.setGeometry(2600, 100, 2400, 1400);
    SaveFramePlacement(earlier);
    RunningFrameTest::SetUp();
  }
};

TEST_F(WidePlacementTest, APlacementFromAWiderScreenComesWholeOntoThisOne) {
  EXPECT_TRUE(ScreenRoom(*m_frame).contains(m_frame->geometry()))
      << m_frame->geometry().x() << "," << m_frame->geometry().y() << " " << m_frame->width() << "x"
      << m_frame->height();
  EXPECT_EQ(m_frame->size(), ScreenRoom(*m_frame).size());
}

TEST(FramePlacement, RectanglesAreMovedAndShrunkIntoTheArea) {
  const QRect area(0, 30, 1000, 700);
  const struct {
    const char* name;
    QRect rect, fitted;
  } cases[] = {
      {"inside stays", QRect(10, 40, 500, 400), QRect(10, 40, 500, 400)},
      {"too big shrinks to the area", QRect(0, 0, 1200, 800), QRect(0, 30, 1000, 700)},
      {"off the right comes back", QRect(900, 100, 400, 300), QRect(600, 100, 400, 300)},
      {"above the top comes down", QRect(100, -50, 400, 300), QRect(100, 30, 400, 300)},
      {"below and wide", QRect(-300, 650, 1500, 200), QRect(0, 530, 1000, 200)},
  };
  for (const auto& c : cases) EXPECT_EQ(FitRectToArea(c.rect, area), c.fitted) << c.name;
  EXPECT_EQ(FitRectToArea(QRect(5, 5, 10, 10), QRect()), QRect(5, 5, 10, 10)) << "no area: left alone";
}

TEST(FramePlacement, DamagedOrMissingSettingsLeaveTheWindowAlone) {
  QTemporaryDir settings;
  CProfile::SetFileForTesting(settings.filePath("Tessary.conf"));
  QWidget window;
  window.resize(321, 123);
  EXPECT_FALSE(RestoreFramePlacement(window));
  CProfile::WriteString("Settings", "WindowPlacement", "not a placement");
  EXPECT_FALSE(RestoreFramePlacement(window));
  EXPECT_EQ(window.size(), QSize(321, 123));
  CProfile::SetFileForTesting(QString());
}
