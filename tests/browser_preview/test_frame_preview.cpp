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
#include "tests/common/RunningFrame.h"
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
  EXPECT_EQ(bar->objectName(), "104");
  QImage image(12, 7, QImage::Format_RGB888);
  image.fill(Qt::red);
  const QString path = m_root + "/pics/red.bmp";
  ASSERT_TRUE(image.save(path, "BMP"));
  UpdateFramePreview(*m_frame, path);
  EXPECT_EQ(m_frame->StatusBar()->GetPaneText(0), "12 x 7 x 24");
  EXPECT_TRUE(bar->m_pImage->IsValid());
  SetFramePreviewCaption(*m_frame, "red.bmp");
  EXPECT_EQ(bar->m_caption->text(), "red.bmp");
  m_frame->SendRefreshList();
  EXPECT_FALSE(bar->m_pImage->IsValid());
  EXPECT_EQ(bar->Mode(), PREVIEW_MODE_IMAGE);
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
  while (bar->IsReadingDrawing() && waited.elapsed() < 120000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  QCoreApplication::processEvents();
  EXPECT_TRUE(bar->ShowsPartialDrawing());
  EXPECT_EQ(m_frame->StatusBar()->GetPaneText(0),
            QString::fromUtf8("DXF 파일 - 도면이 너무 복잡하여 일부만 표시합니다."));
}
