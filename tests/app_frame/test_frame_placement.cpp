#include <QApplication>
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

TEST_F(FramePlacementTest, NothingStoredKeepsTheFirstRunSizeAndClosingStoresTheWindow) {
  EXPECT_EQ(m_frame->size(), QSize(1200, 800));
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
