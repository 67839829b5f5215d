/*
 * Checks how the main frame wires its preview bar. UpdateFramePreview hands a file to the bar and
 * puts its description in status pane 0. SetFramePreviewCaption sets the bar's caption. The list
 * refresh empties the bar. The fixture runs a real frame over a folder named "pics", into which
 * each test writes the files it previews.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>

#include "app/MainFramePreview.h"
#include "browser/preview/PreviewBar.h"
#include "browser/preview/PreviewPlayer.h"
#include "imaging/CxImage.h"
#include "kit/gs/GsModule.h"
#include "tests/common/JpegFixtures.h"
#include "tests/common/RunningFrame.h"
#include "tests/common/ShownWhole.h"
#include "tools/hostile/HostileDrawings.h"
#include "uikit/StatusBarEx.h"

namespace {

class FramePreviewTest : public RunningFrameTest {
protected:
  FramePreviewTest() : RunningFrameTest({"pics"}) {}
};

}  // namespace

TEST_F(FramePreviewTest, SelectionDescriptionGoesToPaneZeroAndTheRefreshEmptiesThePane) {
  CPreviewBar* bar = FramePreviewBar(*m_frame);
  ASSERT_NE(bar, nullptr);
  // 104 is the id the bar is created with, and the frame's bar carries it as its name.
  EXPECT_EQ(bar->objectName(), "104");
  QImage image(12, 7, QImage::Format_RGB888);
  image.fill(Qt::red);
  const QString path = m_root + "/pics/red.bmp";
  ASSERT_TRUE(image.save(path, "BMP"));
  UpdateFramePreview(*m_frame, path);
  // Pane 0 shows width x height x depth for the 12 x 7 picture saved at 24 bits.
  EXPECT_EQ(m_frame->StatusBar()->GetPaneText(0), "12 x 7 x 24");
  EXPECT_TRUE(bar->m_pImage->IsValid());
  SetFramePreviewCaption(*m_frame, "red.bmp");
  EXPECT_EQ(bar->m_caption->text(), "red.bmp");
  m_frame->SendRefreshList();
  // The refresh drops the picture and returns the bar to image mode.
  EXPECT_FALSE(bar->m_pImage->IsValid());
  EXPECT_EQ(bar->Mode(), PREVIEW_MODE_IMAGE);
}

// The preview pane of the file window shows a turned photo standing, with its upright size.
TEST_F(FramePreviewTest, ATurnedPhotoIsPreviewedUpright) {
  CPreviewBar* bar = FramePreviewBar(*m_frame);
  ASSERT_NE(bar, nullptr);
  const QString path = m_root + "/pics/portrait.jpg";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(jpegfix::TurnedPhotoFile(jpegfix::kTurnedPhotos[7], QSize(150, 200)));  // orientation 8
  file.close();
  UpdateFramePreview(*m_frame, path);
  SetFramePreviewCaption(*m_frame, "portrait.jpg");
  EXPECT_EQ(m_frame->StatusBar()->GetPaneText(0), "150 x 200 x 24");
  QWidget* area = bar->ClientArea();
  ExpectShownWhole(area);
  ExpectShownWhole(bar->m_caption);
  // The strip at the bottom is not picture area, and s never exceeds 1, so a photo is shrunk but
  // never enlarged. With a 250 x 300 area and a 22-pixel strip, ch = 278 and s = min(1, 1.67,
  // 1.39) = 1, so the 150 x 200 photo sits at (50, 39).
  const int cw = area->width(), ch = area->height() - CPreviewBar::kStripHeight;
  const double s = std::min({1.0, double(cw) / 150, double(ch) / 200});
  const int w = int(150 * s), h = int(200 * s);
  // An empty answer means the photo was found upright in that rectangle.
  EXPECT_EQ(jpegfix::UprightIn(area->grab().toImage(), QRect((cw - w) / 2, (ch - h) / 2, w, h)), QString());
  ShootScreenIfAsked(m_frame, QStringLiteral("turned-photo-preview"));
}

TEST_F(FramePreviewTest, ADrawingTooComplexToDrawWholeSaysSoInPaneZero) {
  gsRegisterModules();
  CPreviewBar* bar = FramePreviewBar(*m_frame);
  ASSERT_NE(bar, nullptr);
  // 40 nested blocks, each inserting the next twice, around one line: 2^39 lines asked for.
  const std::string fanout = hostileNestedBlocks(40, 2, false);
  const QString path = m_root + "/pics/fanout.dxf";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(fanout.data(), qint64(fanout.size()));
  file.close();
  UpdateFramePreview(*m_frame, path);
  QElapsedTimer waited;
  waited.start();
  // The drawing is read in the background; events are pumped, for up to 120 s, so its result can
  // reach the bar.
  while (bar->IsReadingDrawing() && waited.elapsed() < 120000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  // One more pass delivers whatever was posted as the read ended.
  QCoreApplication::processEvents();
  // The read stops short of the whole drawing; the bar keeps the part it has and says so in pane
  // 0.
  EXPECT_TRUE(bar->ShowsPartialDrawing());
  EXPECT_EQ(m_frame->StatusBar()->GetPaneText(0),
            QString::fromUtf8("DXF 파일 - 도면이 너무 복잡하여 일부만 표시합니다."));
}
