/*
 * Checks that LoadModelWireframe turns a 3DS file into edges and that RenderModelWireframe draws
 * them inside a margin. Empty, garbled, cut-short or missing files must fail to load, leave an
 * empty model, and draw nothing. Ink counts pixels whose colour is not black, the background
 * colour passed to the renderer.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include "Model3ds.h"
#include "browser/preview/ModelPreview.h"
#include "tests/common/WriteBytes.h"

namespace {

// The alpha byte is masked off, so only colour decides whether a pixel counts as drawn.
int Ink(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) != 0;
  return n;
}

}  // namespace

TEST(ModelPreview, ThreeDsModelGivesAFittedWireframe) {
  QTemporaryDir dir;
  const QString path = dir.filePath("pyramid.3ds");
  ASSERT_TRUE(Write(path, model3ds::Pyramid()));
  ModelWireframe model;
  ASSERT_TRUE(LoadModelWireframe(path, model));
  // Six triangles give eighteen edges: edges shared by two triangles are kept twice.
  EXPECT_EQ(model.edges.size(), 18u) << "three edges per triangle";
  const QImage image = RenderModelWireframe(model, QSize(120, 80), 1.0, qRgb(0, 0, 0), qRgb(255, 255, 255));
  ASSERT_EQ(image.size(), QSize(120, 80));
  EXPECT_GT(Ink(image), 60);
  // The top three rows stay empty, so the fitted model does not touch the edge.
  EXPECT_EQ(Ink(image.copy(0, 0, 120, 3)), 0) << "a margin is kept";
}

TEST(ModelPreview, UnreadableModelsLeaveTheViewEmpty) {
  QTemporaryDir dir;
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {{"empty.3ds", QByteArray()},
               {"garbage.3ds", QByteArray("MM\xff\xff\xff\x7f garbage", 14)},
               {"cut.3ds", model3ds::Pyramid().left(40)},
               {"missing.3ds", QByteArray()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(c.name);
    // missing.3ds is never written, so the load meets no file at all.
    if (QLatin1String(c.name) != QLatin1String("missing.3ds")) {
      ASSERT_TRUE(Write(path, c.bytes));
    }
    ModelWireframe model;
    EXPECT_FALSE(LoadModelWireframe(path, model));
    EXPECT_TRUE(model.IsEmpty());
    EXPECT_EQ(Ink(RenderModelWireframe(model, QSize(40, 40), 1.0, qRgb(0, 0, 0), qRgb(255, 255, 255))), 0);
  }
}
