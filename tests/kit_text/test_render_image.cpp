#include <functional>

#include <gtest/gtest.h>

#include "kit/db/OdDbRasterImage.h"
#include "tests/kit_text/RenderRig.h"

using namespace rendertest;

namespace {

// An IMAGE of a 10 x 10 picture over the square (10,10)-(90,90) of a 100 x 100 view.
OdDbRasterImage* addPicture(Rig& r, const QImage& pic, const char* name) {
  EXPECT_TRUE(pic.save(QString::fromStdString((r.host.dir() / name).string())));
  auto def = OdDbRasterImageDef::createObject();
  def->sourceFileName = OdString(name);
  def->imageSize = OdGeVector2d(10, 10);
  auto img = OdDbRasterImage::createObject();
  img->imageDefId = r.db->addObject(def);
  img->origin = OdGePoint3d(10, 10, 0);
  img->uVector = OdGeVector3d(8, 0, 0);
  img->vVector = OdGeVector3d(0, 8, 0);
  img->imageSize = OdGeVector2d(10, 10);
  return r.add(img);
}

QRgb centre(const QImage& img) { return img.pixel(col(50, 0, 1), row(img, 50, 0, 1)) & 0xFFFFFFu; }

}  // namespace

// Brightness, contrast and fade change the picture's pixels when it is drawn.
TEST(ImageAdjust, BrightnessContrastAndFade) {
  struct Case {
    const char* name;
    int brightness, contrast, fade;
    bool plot;  // white paper instead of the black screen
    QRgb expected;
  };
  // The picture is (200, 100, 50).
  const std::vector<Case> cases = {
      {"as stored", 50, 50, 0, false, 0xC86432},
      {"brightness 0 is black", 0, 50, 0, false, 0x000000},
      {"brightness 100 is white", 100, 50, 0, true, 0xFFFFFF},
      {"contrast 0 is flat grey", 50, 0, 0, false, 0x808080},
      {"fade lets the black screen through", 50, 50, 50, false, 0x643219},
      {"fade lets the white paper through", 50, 50, 50, true, 0xE4B299},
      {"fade 100 leaves nothing", 50, 50, 100, true, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    QImage pic(10, 10, QImage::Format_RGB32);
    pic.fill(QColor(200, 100, 50));
    OdDbRasterImage* img = addPicture(r, pic, "orange.png");
    img->brightness = c.brightness;
    img->contrast = c.contrast;
    img->fade = c.fade;
    QImage out = r.render(100, 100, 0, 0, 1, c.plot);
    const QRgb got = centre(out);
    for (int shift : {0, 8, 16})
      EXPECT_NEAR(int((got >> shift) & 0xFF), int((c.expected >> shift) & 0xFF), 2) << std::hex << got;
  }
}

// Bitonal pictures: the ink takes the entity's colour; the background is the view's background,
// shown over what lies below unless the image's transparency is on.
TEST(ImageAdjust, BitonalInkAndTransparency) {
  QImage pic(10, 10, QImage::Format_Mono);
  pic.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  pic.fill(0);
  for (int y = 0; y < 10; ++y) pic.setPixel(2, y, 1);  // a black column of ink at x 26..34
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent ? "transparent" : "opaque");
    Rig r;
    r.line(OdGePoint3d(0, 50, 0), OdGePoint3d(100, 50, 0), 3);  // green, under the picture
    OdDbRasterImage* img = addPicture(r, pic, "ink.png");
    img->color = OdCmColor::fromIndex(1);
    if (transparent) img->displayFlags |= OdDbRasterImage::kTransparent;
    QImage out = r.render(100, 100, 0, 0, 1);
    EXPECT_EQ(out.pixel(col(30, 0, 1), row(out, 70, 0, 1)) & 0xFFFFFFu, 0xFF0000u);  // red ink
    EXPECT_EQ(out.pixel(col(70, 0, 1), row(out, 70, 0, 1)) & 0xFFFFFFu, 0x000000u);  // black screen
    // The green line shows through the background only when it is transparent.
    EXPECT_EQ(colourNear(out, col(70, 0, 1), row(out, 50, 0, 1), kBlack) == 0x00FF00u, transparent);
    EXPECT_EQ(colourNear(out, col(5, 0, 1), row(out, 50, 0, 1), kBlack), 0x00FF00u);  // outside the picture
  }
}

// An image whose display flags do not show it leaves only its frame; the frame follows the clip
// boundary only while clipping is on.
TEST(ImageAdjust, HiddenImageAndItsFrame) {
  for (bool clipping : {false, true}) {
    SCOPED_TRACE(clipping ? "clipping" : "not clipping");
    Rig r;
    QImage pic(10, 10, QImage::Format_RGB32);
    pic.fill(QColor(0, 0, 255));
    OdDbRasterImage* img = addPicture(r, pic, "blue.png");
    img->displayFlags = 0;
    img->clipping = clipping;
    img->clipBoundary = {OdGePoint2d(-0.5, -0.5), OdGePoint2d(4.5, 9.5)};  // the left half
    QImage out = r.render(100, 100, 0, 0, 1);
    EXPECT_EQ(inkIn(out, QRect(col(15, 0, 1), row(out, 85, 0, 1), 20, 70)), 0);  // no picture
    EXPECT_TRUE(ink(out, col(10, 0, 1), row(out, 50, 0, 1)));                    // the left edge
    EXPECT_EQ(ink(out, col(50, 0, 1), row(out, 50, 0, 1)), clipping);            // the clip's right edge
    EXPECT_EQ(ink(out, col(90, 0, 1), row(out, 50, 0, 1)), !clipping);           // the picture's
  }
}
