#include "MetafileFixtures.h"

#include "imaging/CPicture.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kRed = 0x000000FF, kBlue = 0x00FF0000, kGreen = 0x0000FF00;

QImage render(const QByteArray& data, QSize* size = nullptr, QRect target = QRect(0, 0, 200, 200)) {
  CPicture picture;
  EXPECT_TRUE(picture.LoadFromData(data)) << picture.GetLastError().toStdString();
  if (size) *size = QSize(picture.GetWidth(), picture.GetHeight());
  QImage canvas(200, 200, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter p(&canvas);
  EXPECT_TRUE(picture.Show(&p, target));
  return canvas;
}

// Bounding box of the text's ink: pixels clearly bluer than they are red.
QRect inkBox(const QImage& img) {
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      if (qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c) + 60) box |= QRect(x, y, 1, 1);
    }
  return box;
}

// Every picture below draws, at a 200 x 200 target, a red rectangle from (20, 20) to (100, 60)
// and "HI" in blue with its top-left at (120, 120), 40 pixels high.
void expectRectangleAndText(const QImage& img) {
  EXPECT_EQ(img.pixel(60, 40), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(22, 22), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(98, 58), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(17, 40), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(103, 40), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(60, 17), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(60, 63), qRgb(255, 255, 255));
  const QRect ink = inkBox(img);
  ASSERT_FALSE(ink.isEmpty()) << "no text drawn";
  EXPECT_GE(ink.left(), 118);
  EXPECT_LE(ink.left(), 130);
  EXPECT_GE(ink.top(), 118);
  EXPECT_LE(ink.top(), 140);
  EXPECT_LE(ink.bottom(), 165);
  EXPECT_GE(ink.width(), 15);
}

// WMF: coordinates are given through map(x, y) so that one drawing can be stated in several
// logical spaces.
QByteArray wmfDrawing(int scale, bool flipY, int inch, std::function<void(WmfBuilder&)> prologue) {
  WmfBuilder w;
  prologue(w);
  auto X = [&](int x) { return x * scale; };
  auto Y = [&](int y) { return flipY ? (1000 - y) * scale : y * scale; };
  w.record(0x02FC, Bytes().u16(0).u32(kRed).u16(0));  // brush: slot 0
  w.record(0x012D, Bytes().u16(0));
  w.record(0x02FA, Bytes().u16(5).i16(0).i16(0).u32(0));  // null pen: slot 1
  w.record(0x012D, Bytes().u16(1));
  const int top = flipY ? Y(300) : Y(100), bottom = flipY ? Y(100) : Y(300);
  w.record(0x041B, Bytes().i16(bottom).i16(X(500)).i16(top).i16(X(100)));
  Bytes font;
  font.i16(-200 * scale).i16(0).i16(0).i16(0).i16(400).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
  font.raw(QByteArray("DejaVu Sans", 12));
  w.record(0x02FB, font);  // font: slot 2
  w.record(0x012D, Bytes().u16(2));
  w.record(0x0209, Bytes().u32(kBlue));
  w.record(0x0102, Bytes().u16(1));
  w.record(0x012E, Bytes().u16(0));
  w.record(0x0521, Bytes().i16(2).raw(QByteArray("HI")).i16(Y(600)).i16(X(600)));
  return w.build(0, 0, 1000 * scale, 1000 * scale, inch);
}

TEST(ImagingWmfPlayback, RectangleAndTextLandWhereTheRecordsSay) {
  struct Case {
    const char* name;
    QByteArray data;
    QSize size;
  };
  const Case cases[] = {
      {"placeable", wmfDrawing(1, false, 1000, [](WmfBuilder&) {}), QSize(96, 96)},
      {"window_records_without_placeable_header",
       wmfDrawing(2, false, 0,
                  [](WmfBuilder& w) {
                    w.record(0x0103, Bytes().u16(8));
                    w.record(0x020B, Bytes().i16(0).i16(0));
                    w.record(0x020C, Bytes().i16(2000).i16(2000));
                  }),
       QSize(2000, 2000)},
      {"window_turned_upside_down",
       wmfDrawing(1, true, 1440,
                  [](WmfBuilder& w) {
                    w.record(0x020B, Bytes().i16(1000).i16(0));
                    w.record(0x020C, Bytes().i16(-1000).i16(1000));
                  }),
       QSize(67, 67)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QSize size;
    const QImage img = render(c.data, &size);
    EXPECT_EQ(size, c.size);
    expectRectangleAndText(img);
  }
}

QByteArray emfDrawing(int scale, std::function<void(EmfBuilder&)> prologue) {
  EmfBuilder e;
  prologue(e);
  e.record(39, Bytes().u32(1).u32(0).u32(kRed).u32(0));
  e.record(37, Bytes().u32(1));
  e.record(37, Bytes().u32(0x80000008));  // stock null pen
  e.record(43, Bytes().i32(20 * scale).i32(20 * scale).i32(100 * scale).i32(60 * scale));
  Bytes font;
  font.i32(-40 * scale).i32(0).i32(0).i32(0).i32(400).u8(0).u8(0).u8(0).u8(0).u32(0);
  for (QChar c : QStringLiteral("DejaVu Sans")) font.u16(c.unicode());
  font.zeros(2 * (32 - 11));
  e.record(82, Bytes().u32(2).raw(font.data()));
  e.record(37, Bytes().u32(2));
  e.record(24, Bytes().u32(kBlue));
  e.record(18, Bytes().u32(1));
  e.record(84, emfText(120 * scale, 120 * scale, QStringLiteral("HI")));
  return e.build(200, 200);
}

TEST(ImagingEmfPlayback, RectangleAndTextLandWhereTheRecordsSay) {
  struct Case {
    const char* name;
    QByteArray data;
  };
  const Case cases[] = {
      {"device_units", emfDrawing(1, [](EmfBuilder&) {})},
      {"anisotropic_mapping", emfDrawing(10,
                                         [](EmfBuilder& e) {
                                           e.record(17, Bytes().u32(8));
                                           e.record(9, Bytes().i32(2000).i32(2000));
                                           e.record(11, Bytes().i32(200).i32(200));
                                         })},
      {"world_transform",
       emfDrawing(2, [](EmfBuilder& e) { e.record(35, Bytes().f32(0.5f).f32(0).f32(0).f32(0.5f).f32(0).f32(0)); })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QSize size;
    const QImage img = render(c.data, &size);
    EXPECT_EQ(size, QSize(76, 76));  // 20 mm at 96 dots per inch
    expectRectangleAndText(img);
  }
}

TEST(ImagingEmfPlayback, ClipRectangleHoldsUntilTheStateIsRestored) {
  EmfBuilder e;
  e.record(39, Bytes().u32(1).u32(0).u32(kRed).u32(0));
  e.record(39, Bytes().u32(2).u32(0).u32(kGreen).u32(0));
  e.record(37, Bytes().u32(0x80000008));
  e.record(37, Bytes().u32(1));
  e.record(33);
  e.record(30, Bytes().i32(0).i32(0).i32(60).i32(200));
  e.record(43, Bytes().i32(20).i32(20).i32(100).i32(60));
  e.record(34, Bytes().i32(-1));
  e.record(37, Bytes().u32(2));
  e.record(43, Bytes().i32(20).i32(120).i32(100).i32(160));
  const QImage img = render(e.build(200, 200));
  EXPECT_EQ(img.pixel(40, 40), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(70, 40), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(90, 140), qRgb(0, 255, 0));
}

// A block transfer record (alpha blend 114, transparent blit 116) of a 2 x 1 32-bit bitmap drawn
// at (xd, 10) as 40 x 20.
Bytes blit(int xd, uint32_t ropOrBlend, uint32_t left, uint32_t right) {
  Bytes p;
  p.zeros(16).i32(xd).i32(10).i32(40).i32(20).u32(ropOrBlend).i32(0).i32(0);
  p.f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).u32(0).u32(0);
  p.u32(108).u32(40).u32(148).u32(8).i32(2).i32(1);
  p.u32(40).i32(2).i32(1).u16(1).u16(32).u32(0).u32(8).i32(0).i32(0).u32(0).u32(0);
  p.u32(left).u32(right);
  return p;
}

TEST(ImagingEmfPlayback, BlendsBlitsAndRegionFills) {
  EmfBuilder e;
  // Constant alpha of one half, per-pixel alpha off: red over white gives pink.
  e.record(114, blit(10, 0x00800000, 0xFFFF0000, 0xFFFF0000));
  // Per-pixel alpha: the left pixel opaque blue, the right one fully transparent.
  e.record(114, blit(60, 0x01FF0000, 0xFF0000FF, 0x00000000));
  // Transparent blit keyed on green: the green half leaves the canvas alone.
  e.record(116, blit(110, 0x0000FF00, 0x0000FF00, 0x00000000));
  // A region painted with the selected brush.
  e.record(39, Bytes().u32(1).u32(0).u32(kGreen).u32(0));
  e.record(37, Bytes().u32(1));
  e.record(
      74,
      Bytes().zeros(16).u32(48).u32(32).u32(1).u32(1).u32(16).i32(0).i32(0).i32(0).i32(0).i32(10).i32(100).i32(50).i32(
          140));
  const QImage img = render(e.build(200, 200));
  const QRgb pink = img.pixel(20, 20);
  EXPECT_NEAR(qRed(pink), 255, 2);
  EXPECT_NEAR(qGreen(pink), 127, 3);
  EXPECT_NEAR(qBlue(pink), 127, 3);
  EXPECT_EQ(img.pixel(70, 20), qRgb(0, 0, 255));
  EXPECT_EQ(img.pixel(90, 20), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(120, 20), qRgb(255, 255, 255));  // keyed out
  EXPECT_EQ(img.pixel(140, 20), qRgb(0, 0, 0));
  EXPECT_EQ(img.pixel(30, 120), qRgb(0, 255, 0));
  EXPECT_EQ(img.pixel(30, 145), qRgb(255, 255, 255));
}

TEST(ImagingWmfPlayback, RegionClipsAndFills) {
  WmfBuilder w;
  // One scan from y 100 to 300 with the spans 100..300 and 500..700.
  Bytes region;
  region.i16(0).i16(6).i32(0).i16(0).i16(1).i16(0).i16(100).i16(100).i16(700).i16(300);
  region.u16(4).i16(100).i16(300).i16(100).i16(300).i16(500).i16(700).u16(4);
  w.record(0x06FF, region);                            // slot 0
  w.record(0x02FC, Bytes().u16(0).u32(kBlue).u16(0));  // slot 1
  w.record(0x0228, Bytes().u16(0).u16(1));             // fill the region blue
  w.record(0x02FC, Bytes().u16(0).u32(kRed).u16(0));   // slot 2
  w.record(0x012D, Bytes().u16(2));
  w.record(0x012C, Bytes().u16(0));                       // clip to the region
  w.record(0x02FA, Bytes().u16(5).i16(0).i16(0).u32(0));  // null pen, slot 3
  w.record(0x012D, Bytes().u16(3));
  w.record(0x041B, Bytes().i16(1000).i16(1000).i16(200).i16(0));  // red, clipped
  const QImage img = render(w.build(0, 0, 1000, 1000, 1000));
  EXPECT_EQ(img.pixel(30, 30), qRgb(0, 0, 255));      // region, above the red rectangle
  EXPECT_EQ(img.pixel(50, 50), qRgb(255, 0, 0));      // region and rectangle
  EXPECT_EQ(img.pixel(80, 50), qRgb(255, 255, 255));  // between the spans: clipped away
  EXPECT_EQ(img.pixel(130, 50), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(50, 100), qRgb(255, 255, 255));  // below the region
}

TEST(ImagingPicturePlayback, ScalesIntoAnOffsetTarget) {
  // The same WMF into the right half of the canvas, squeezed horizontally.
  const QImage img = render(wmfDrawing(1, false, 1000, [](WmfBuilder&) {}), nullptr, QRect(100, 0, 100, 200));
  // x: 100 + 0.1 x logical, y: 0.2 x logical; the rectangle spans 110..150 by 20..60.
  EXPECT_EQ(img.pixel(112, 22), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(148, 58), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(153, 40), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(107, 40), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(90, 40), qRgb(255, 255, 255));
}

TEST(ImagingPicturePlayback, DibPictureFillsTheRectangle) {
  Bytes b;
  b.u32(40).i32(2).i32(2).u16(1).u16(24).u32(0).u32(0).i32(0).i32(0).u32(0).u32(0);
  b.raw({0, 0, 255, 0, 255, 0, 0, 0}).raw({255, 0, 0, 255, 255, 255, 0, 0});  // bottom row first
  CPicture picture;
  ASSERT_TRUE(picture.LoadFromData(b.data()));
  EXPECT_EQ(picture.GetKind(), CPicture::Bitmap);
  EXPECT_EQ(picture.GetWidth(), 2);
  QImage canvas(20, 20, QImage::Format_RGB32);
  canvas.fill(Qt::black);
  QPainter p(&canvas);
  ASSERT_TRUE(picture.Show(&p, QRect(0, 0, 20, 20)));
  p.end();
  EXPECT_EQ(canvas.pixel(2, 2), qRgb(0, 0, 255));  // top-left: blue
  EXPECT_EQ(canvas.pixel(17, 2), qRgb(255, 255, 255));
  EXPECT_EQ(canvas.pixel(2, 17), qRgb(255, 0, 0));
  EXPECT_EQ(canvas.pixel(17, 17), qRgb(0, 255, 0));
}

TEST(ImagingPicturePlayback, BitmapFileFindsItsPixelsWhereTheFileHeaderSays) {
  // A 2 x 1 bitmap file with six bytes of slack between the header and the pixels.
  Bytes b;
  b.raw(QByteArray("BM")).u32(14 + 40 + 6 + 8).u32(0).u32(14 + 40 + 6);
  b.u32(40).i32(2).i32(1).u16(1).u16(24).u32(0).u32(0).i32(0).i32(0).u32(0).u32(0);
  b.raw({9, 9, 9, 9, 9, 9});
  b.raw({255, 0, 0, 0, 0, 255, 0, 0});  // blue, red
  CPicture picture;
  ASSERT_TRUE(picture.LoadFromData(b.data()));
  QImage canvas(2, 1, QImage::Format_RGB32);
  QPainter p(&canvas);
  ASSERT_TRUE(picture.Show(&p, QRect(0, 0, 2, 1)));
  p.end();
  EXPECT_EQ(canvas.pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(canvas.pixel(1, 0), qRgb(255, 0, 0));
}

// Thumbnail workers draw pictures on their own threads: the same picture drawn on four threads at
// once comes out as it does alone.
TEST(ImagingPicturePlayback, DrawsTheSameOnWorkerThreads) {
  const QByteArray wmf = wmfDrawing(1, false, 1000, [](WmfBuilder&) {});
  const QByteArray emf = emfDrawing(1, [](EmfBuilder&) {});
  const QImage wantWmf = render(wmf), wantEmf = render(emf);
  std::vector<QImage> got(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int k = 0; k < 2; ++k) {
        CPicture picture;
        picture.LoadFromData(k ? emf : wmf);
        QImage canvas(200, 200, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter p(&canvas);
        picture.Show(&p, QRect(0, 0, 200, 200));
        p.end();
        got[size_t(2 * t + k)] = canvas;
      }
    });
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(got[size_t(2 * t)], wantWmf) << t;
    EXPECT_EQ(got[size_t(2 * t + 1)], wantEmf) << t;
  }
}

// Records that lie about their sizes and counts end the playback or are skipped; none may crash.
TEST(ImagingMetafileHostile, LyingRecordsAreSkippedOrEndPlayback) {
  std::vector<QByteArray> pictures;
  {
    WmfBuilder w;
    w.record(0x0324, Bytes().i16(30000));         // polygon claiming 30000 points
    w.record(0x0538, Bytes().u16(60000).u16(5));  // poly-polygon claiming 60000 polygons
    w.record(0x012D, Bytes().u16(65535));         // select a slot that does not exist
    w.record(0x01F0, Bytes().u16(40000));
    w.record(0x0127, Bytes().i16(-20));                         // restore without save
    w.record(0x0A32, Bytes().i16(0).i16(0).i16(32000).u16(6));  // text longer than its record
    w.record(0x0F43, Bytes().u32(0xCC0020).u16(0).zeros(16).u32(40).i32(30000).i32(30000));
    w.record(0x06FF, Bytes().zeros(10).i16(30000));                                      // region with too many scans
    for (int i = 0; i < 20; ++i) w.record(0x02FA, Bytes().u16(0).i16(1).i16(0).u32(0));  // past the table
    w.record(0x0410, Bytes().i16(0).i16(1).i16(0).i16(1));                               // scale by x/0
    pictures.push_back(w.build(0, 0, 100, 100, 1000, 2));
    QByteArray cut = pictures.back();
    cut[22 + 18] = char(0x7F);  // first record's size far past the end
    pictures.push_back(cut);
  }
  {
    EmfBuilder e;
    e.record(86, Bytes().zeros(16).u32(0x40000000));              // polygon16 claiming 2^30 points
    e.record(91, Bytes().zeros(16).u32(0xFFFFFFFF).u32(5));       // poly-polygon16, count overflow
    e.record(84, Bytes().zeros(28).u32(0xFFFF).u32(0xFFFFFF00));  // text string outside the record
    e.record(81, Bytes().zeros(40).u32(0xFFFFFFF0).u32(0x20).u32(8).u32(0xFFFFFFF0));
    e.record(75, Bytes().u32(0xFFFFFF).u32(1).zeros(8).u32(0x10000000));
    e.record(82, Bytes().u32(0xFFFFFFFF));  // font into a handle past any table
    e.record(37, Bytes().u32(0x7FFFFFFF));
    e.record(34, Bytes().i32(5));
    e.record(36, Bytes().f32(1e38f).f32(1e38f).f32(0).f32(0).f32(0).f32(0).u32(2));
    e.record(9, Bytes().i32(0).i32(0));
    pictures.push_back(e.build(100, 100));
    QByteArray cut = pictures.back();
    cut[88 + 4] = char(0x05);  // record size not enough for its own header
    pictures.push_back(cut);
  }
  for (const QByteArray& data : pictures) {
    CPicture picture;
    ASSERT_TRUE(picture.LoadFromData(data));
    QImage canvas(50, 50, QImage::Format_RGB32);
    QPainter p(&canvas);
    picture.Show(&p, QRect(0, 0, 50, 50));
  }
}

}  // namespace
