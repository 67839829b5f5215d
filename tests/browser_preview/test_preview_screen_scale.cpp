// The preview pane on a screen scaled twice (this binary runs with QT_SCALE_FACTOR=2): pictures
// and models are drawn at the screen's own pixels.
#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "Model3ds.h"
#include "browser/preview/ModelPreview.h"
#include "browser/preview/PreviewBar.h"
#include "tests/common/WriteBytes.h"
#include "uikit/KvFrameWnd.h"

namespace {

class PreviewScreenScale : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_bar.Create(QString::fromUtf8("미리보기"), nullptr, QSize(250, 300), false, 104, CBRS_ALIGN_LEFT));
    m_bar.ClientArea()->resize(250, 300);
    ASSERT_DOUBLE_EQ(m_bar.ClientArea()->devicePixelRatioF(), 2.0) << "the run's scale must reach the pane";
  }
  QString Path(const char* name) const { return m_dir.filePath(name); }

  QTemporaryDir m_dir;
  CPreviewBar m_bar;
};

}  // namespace

// A picture of 500 x 100 fits the 250-wide pane at half size: 250 x 50 pane pixels, which are its
// own 500 x 100 screen pixels. Every one-pixel stripe shows, where a pane-sized copy doubled would
// show grey.
TEST_F(PreviewScreenScale, APictureShrunkToTheScreensPixelsKeepsItsOnePixelDetail) {
  QImage stripes(500, 100, QImage::Format_RGB32);
  for (int y = 0; y < stripes.height(); ++y)
    for (int x = 0; x < stripes.width(); ++x) stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  ASSERT_TRUE(stripes.save(Path("stripes.png"), "PNG"));
  m_bar.ShowFile(Path("stripes.png"), true);
  const QImage shot = m_bar.ClientArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shot.size(), QSize(500, 600));
  // The picture sits centred above the 22-pixel strip: pane rows (278 - 50) / 2 = 114 onwards.
  const QImage shown = shot.copy(0, 2 * 114, 500, 100);
  EXPECT_EQ(shown, stripes);
}

TEST_F(PreviewScreenScale, AModelIsDrawnAtTheScreensPixels) {
  ASSERT_TRUE(Write(Path("model.3ds"), model3ds::Pyramid()));
  ModelWireframe model;
  ASSERT_TRUE(LoadModelWireframe(Path("model.3ds"), model));
  CModelPreviewView view;
  view.resize(120, 80);
  ASSERT_TRUE(view.Load3DSFile(Path("model.3ds"), Path("model.3ds")));
  const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shot.size(), QSize(240, 160));
  // One-pixel edges of a wireframe fitted to 240 x 160 pixels, not those of 120 x 80 doubled.
  EXPECT_EQ(shot, RenderModelWireframe(model, QSize(240, 160), 1.0, qRgb(0, 0, 0), qRgb(255, 255, 255)));
}
