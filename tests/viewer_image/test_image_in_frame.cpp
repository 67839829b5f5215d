/*
 * Drives the main frame with an image opened in its viewer. The fixture builds on a running frame
 * given the subfolder name "pics", saves an 8x4 PNG and a 12x6 BMP there, and navigates the frame
 * to that folder. Each test opens a file through OpenInViewer and then works on the active
 * CImagePreView and the active CTessaryDoc. Together they check that Page Down walks the
 * document's name list, that the context menu offers the zoom commands and runs the one picked,
 * and that a turned JPEG shows upright at its upright size. TearDown puts back a default popup
 * runner before the base fixture tears down, so a test's menu stub does not outlive it.
 */
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>

#include "app/MainFrame.h"
#include "browser/TessaryDoc.h"
#include "res/CommandIds.h"
#include "tests/common/JpegFixtures.h"
#include "tests/common/RunningFrame.h"
#include "tests/common/ShownWhole.h"
#include "uikit/CommandActions.h"
#include "uikit/MenuBuilder.h"
#include "uikit/StatusBarEx.h"
#include "viewer/image/ImagePreView.h"

namespace {

class ImageInFrameTest : public RunningFrameTest {
protected:
  ImageInFrameTest() : RunningFrameTest({"pics"}) {}

  void SetUp() override {
    RunningFrameTest::SetUp();
    // If the base setup failed fatally, the frame or root may be unusable, so nothing is saved or
    // navigated.
    if (HasFatalFailure()) return;
    m_folder = m_root + QStringLiteral("/pics");
    // The two widths, 8 and 12, let a test tell which file the view holds from m_image.GetWidth().
    Save("a.png", 8, 4);
    Save("b.bmp", 12, 6);
    m_frame->NavigateToFolder(m_folder);
    // Events are processed after navigating so queued work from the navigation is done before a
    // test opens a file.
    QApplication::processEvents();
  }
  void TearDown() override {
    SetPopupRunner(PopupRunner());
    RunningFrameTest::TearDown();
  }
  void Save(const char* name, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::green);
    // An ASSERT inside this void helper returns only from Save; SetUp carries on to the next file.
    ASSERT_TRUE(image.save(m_folder + QLatin1Char('/') + QLatin1String(name)));
  }
  // Null when the active document is not a CTessaryDoc; callers assert on the result.
  CTessaryDoc* Doc() const { return dynamic_cast<CTessaryDoc*>(m_frame->GetActiveDocument()); }

  QString m_folder;
};

}  // namespace

TEST_F(ImageInFrameTest, NextImageComesFromTheFramesFolder) {
  m_frame->OpenInViewer(m_folder, m_folder + "/a.png", FILE_KIND_IMAGE);
  auto* view = dynamic_cast<CImagePreView*>(m_frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->m_image.GetWidth(), 8u);
  CTessaryDoc* doc = Doc();
  ASSERT_NE(doc, nullptr);
  // indexOf gives -1 when a.png is missing, and the failure message then lists every name joined
  // by commas.
  const int index = int(doc->m_arrNames.indexOf("a.png"));
  ASSERT_GE(index, 0) << doc->m_arrNames.join(",").toStdString();
  // The current index is set to a.png's place so Page Down starts from a known entry; the test
  // expects the entry after it to be b.bmp.
  doc->m_nCurIndex = index;

  QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  QApplication::sendEvent(view, &pageDown);
  EXPECT_EQ(doc->GetTitle(), m_folder + "/b.bmp");
  // Width 12 shows the view reloaded the BMP, not just the title changing.
  EXPECT_EQ(view->m_image.GetWidth(), 12u);
}

TEST_F(ImageInFrameTest, ContextMenuZoomsTheView) {
  m_frame->OpenInViewer(m_folder, m_folder + "/a.png", FILE_KIND_IMAGE);
  auto* view = dynamic_cast<CImagePreView*>(m_frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  std::vector<unsigned> offered;
  // Stands in for showing the menu: it records the command id of every action in order and returns
  // the zoom-in action as the user's pick, or nullptr if none matches.
  SetPopupRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    QAction* in = nullptr;
    for (QAction* a : menu->actions()) {
      offered.push_back(CCommandActions::CommandOf(a));
      if (CCommandActions::CommandOf(a) == ID_IMAGE_ZOOM_IN) in = a;
    }
    return in;
  });
  const double before = view->m_dZoom;
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(view, &event);
  // The 0 entry is an action with no command id between the zoom group and ID_BACK_TO_FILES.
  EXPECT_EQ(offered,
            (std::vector<unsigned>{ID_IMAGE_ZOOM_ALL, ID_IMAGE_ZOOM_IN, ID_IMAGE_ZOOM_OUT, 0, ID_BACK_TO_FILES}));
  // One zoom-in step multiplies the zoom by 1.1.
  EXPECT_DOUBLE_EQ(view->m_dZoom, before * 1.1);
}

// A photo taken with the camera turned opens standing: the view shows it upright, fitted by its
// upright size, and the status bar gives the size a user sees.
TEST_F(ImageInFrameTest, ATurnedPhotoOpensUprightWithItsUprightSize) {
  const QString path = m_folder + "/portrait.jpg";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(jpegfix::TurnedPhotoFile(jpegfix::kTurnedPhotos[5], QSize(300, 400)));  // orientation 6
  file.close();
  m_frame->OpenInViewer(m_folder, path, FILE_KIND_IMAGE);
  QApplication::processEvents();
  auto* view = dynamic_cast<CImagePreView*>(m_frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  // The status pane gives the size as the user sees it, 300 wide by 400 tall, with a depth of 24.
  EXPECT_EQ(m_frame->StatusBar()->GetPaneText(0), QStringLiteral("300 x 400 x 24"));
  ExpectShownWhole(view);
  const QImage shown = view->grab().toImage();
  // The expected fit never enlarges: a 600x200 view gives min(1, 2, 0.5) = 0.5.
  const double zoom = std::min({1.0, double(view->width()) / 300, double(view->height()) / 400});
  EXPECT_DOUBLE_EQ(view->m_dZoom, zoom);
  // The image is centred, so its box starts at half the leftover space on each axis; an empty
  // string from UprightIn is the pass.
  const int w = int(300 * zoom), h = int(400 * zoom);
  EXPECT_EQ(jpegfix::UprightIn(shown, QRect((view->width() - w) / 2, (view->height() - h) / 2, w, h)), QString());
  ShootScreenIfAsked(m_frame, QStringLiteral("turned-photo-view"));
}
