#include <gtest/gtest.h>
#include <QFile>
#include <QLabel>

#include "app/MainFramePreview.h"
#include "browser/preview/PreviewBar.h"
#include "browser/preview/PreviewPlayer.h"
#include "imaging/CxImage.h"
#include "tests/common/RunningFrame.h"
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
