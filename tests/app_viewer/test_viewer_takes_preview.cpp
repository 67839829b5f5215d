// A drawing the preview pane has read opens in the viewer without being read again; one the pane
// is still reading is read once, by the viewer, the pane's read stopping.
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

#include "app/MainFrame.h"
#include "app/MainFramePreview.h"
#include "browser/TessaryDoc.h"
#include "browser/list/TessaryView.h"
#include "browser/preview/PreviewBar.h"
#include "fw/Profile.h"
#include "kit/gs/GsModule.h"
#include "viewer/drawing/ADwgViewerView.h"

#include "tests/common/RunningFrame.h"

namespace {

class ViewerTakesPreviewTest : public RunningFrameTest {
protected:
  ViewerTakesPreviewTest() : RunningFrameTest({"drawings"}) {}

  void SetUp() override {
    RunningFrameTest::SetUp();
    if (HasFatalFailure()) return;
    gsRegisterModules();
    m_folder = m_root + QStringLiteral("/drawings");
    QFile f(m_folder + QStringLiteral("/a.dxf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n11\n100.0\n21\n50.0\n31\n0.0\n"
            "0\nENDSEC\n0\nEOF\n");
    f.close();
    CProfile::WriteInt(QStringLiteral("PrgOption"), QStringLiteral("DXF"), 1);
    m_frame->ReadFileTypeFilters();
    m_frame->NavigateToFolder(m_folder);
    QApplication::processEvents();
    m_bar = FramePreviewBar(*m_frame);
    ASSERT_TRUE(m_bar);
  }

  QString Path() const { return m_folder + QStringLiteral("/a.dxf"); }
  CADwgViewerView* DrawingView() const { return dynamic_cast<CADwgViewerView*>(m_frame->GetActiveView()); }
  void Open() {
    auto* doc = dynamic_cast<CTessaryDoc*>(m_frame->GetActiveDocument());
    doc->m_nCurIndex = static_cast<int>(doc->m_arrNames.indexOf(QStringLiteral("a.dxf")));
    m_frame->OpenInViewer(m_folder, Path(), FILE_KIND_DXF);
    QApplication::processEvents();
  }
  // Up to ten seconds, or a moment when nothing is awaited.
  static void WaitFor(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
      QApplication::processEvents();
      QThread::msleep(5);
    }
  }

  QString m_folder;
  CPreviewBar* m_bar = nullptr;
};

}  // namespace

TEST_F(ViewerTakesPreviewTest, TheDrawingThePaneReadIsTheViewersWithoutASecondRead) {
  UpdateFramePreview(*m_frame, Path());  // as a click on the row does
  WaitFor([this] { return !m_bar->IsReadingDrawing(); });
  ASSERT_TRUE(m_bar->m_pDwgView->m_pDb);
  Open();
  ASSERT_NE(DrawingView(), nullptr);
  ASSERT_NE(DrawingView(), m_bar->m_pDwgView);
  // One database for both: the viewer did not read the file again.
  EXPECT_EQ(DrawingView()->m_pDb.get(), m_bar->m_pDwgView->m_pDb.get());
  EXPECT_TRUE(DrawingView()->m_pDevice);
  EXPECT_EQ(DrawingView()->getDatabase(), DrawingView()->m_pDb.get());
}

TEST_F(ViewerTakesPreviewTest, AReadThePaneHasNotFinishedStopsAndTheViewerReadsOnce) {
  // The list shows the file, as a click on its row does.
  auto* list = dynamic_cast<CTessaryView*>(m_frame->GetActiveView());
  ASSERT_TRUE(list);
  auto* doc = dynamic_cast<CTessaryDoc*>(m_frame->GetActiveDocument());
  doc->m_nCurIndex = static_cast<int>(doc->m_arrNames.indexOf(QStringLiteral("a.dxf")));
  list->SelectCurrentFile();
  ASSERT_TRUE(m_bar->IsReadingDrawing());  // the double-click comes before the pane is done
  Open();
  ASSERT_NE(DrawingView(), nullptr);
  EXPECT_TRUE(DrawingView()->m_pDb);
  EXPECT_FALSE(m_bar->IsReadingDrawing());
  // Nothing the pane read comes in later.
  WaitFor([] { return false; }, 300);
  EXPECT_FALSE(m_bar->m_pDwgView->m_pDb && m_bar->m_pDwgView->m_pDb.get() != DrawingView()->m_pDb.get());
  EXPECT_TRUE(m_bar->DrawingPath().isEmpty());
  // Back in the file window the file is still the one described: the pane shows it, not a blank.
  m_frame->OnBackToFiles();
  WaitFor([this] { return !m_bar->IsReadingDrawing(); });
  EXPECT_EQ(m_bar->DrawingPath(), Path());
  ASSERT_TRUE(m_bar->m_pDwgView->m_pDb);
  EXPECT_TRUE(m_bar->m_pDwgView->isVisibleTo(m_bar));
}

TEST_F(ViewerTakesPreviewTest, AnotherFileThanThePanesIsReadByTheViewer) {
  QFile::copy(Path(), m_folder + QStringLiteral("/b.dxf"));
  m_frame->NavigateToFolder(m_folder);
  QApplication::processEvents();
  UpdateFramePreview(*m_frame, m_folder + QStringLiteral("/b.dxf"));
  WaitFor([this] { return !m_bar->IsReadingDrawing(); });
  Open();
  ASSERT_NE(DrawingView(), nullptr);
  ASSERT_TRUE(DrawingView()->m_pDb);
  EXPECT_NE(DrawingView()->m_pDb.get(), m_bar->m_pDwgView->m_pDb.get());
}
