/*
 * Checks CxImage and ReadTga against fixtures of one 16 x 8 reference picture, made by Qt's
 * writers, EncodeGif, or byte by byte by makeTga and makePcx. Each load case goes through a
 * temporary file and must match the reference within its tolerance. Further tests cover refused
 * loads and saves, Clear, Stretch and the four TGA origins.
 */
#include "ImageFixtures.h"

#include "imaging/CxImage.h"
#include "imaging/GifWriter.h"
#include "imaging/ImageCodes.h"
#include "imaging/TgaReader.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace imaging;

namespace {

// Grey levels 40, 110, 180 and 250 for indices 0 to 3, written by the grey TGA types and expected
// by their cases.
QRgb grey(int i) {
  const int v = 40 + 70 * i;
  return qRgb(v, v, v);
}
// Even indices black, odd ones white, matching the i % 2 bit that makePcx stores for one-bit PCX.
QRgb mono(int i) { return i % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); }

// TGA of the reference picture. type 1/9 colour-mapped, 2/10 true colour, 3/11 grey.
QByteArray makeTga(int type, int depth, bool topDown, bool footer) {
  // type % 8 folds each run-length type onto its plain one: 9 gives 1 (mapped), 10 gives 2, 11
  // gives 3 (grey).
  const bool mapped = type % 8 == 1, greyType = type % 8 == 3;
  Bytes b;
  b.u8(3);  // image id length
  // Colour map fields exist only for mapped types: the map starts at entry 0 and holds four 24-bit
  // entries, stored below as blue, green, red.
  b.u8(mapped ? 1 : 0).u8(type).u16(0).u16(mapped ? 4 : 0).u8(mapped ? 24 : 0);
  // The descriptor has 0x20 for rows stored top down, plus 8 attribute bits when pixels have 32
  // bits.
  b.u16(0).u16(0).u16(kW).u16(kH).u8(depth).u8((topDown ? 0x20 : 0) | (depth == 32 ? 8 : 0));
  b.raw({'i', 'd', '!'});
  if (mapped)
    for (QRgb c : kPalette) b.u8(qBlue(c)).u8(qGreen(c)).u8(qRed(c));
  Bytes px;
  for (int row = 0; row < kH; ++row) {
    // When bottom up, stored row 0 is picture row 7, so a reader that ignores the descriptor
    // decodes the picture flipped.
    const int y = topDown ? row : kH - 1 - row;
    for (int x = 0; x < kW; ++x) {
      const int i = refIndex(x, y);
      const QRgb c = kPalette[i];
      // Sixteen-bit pixels keep five bits per channel, with red from bit 10; the palette uses only
      // 0 and 255, stored as 0 and 31.
      if (mapped)
        px.u8(i);
      else if (greyType)
        px.u8(qRed(grey(i)));
      else if (depth == 16)
        px.u16((qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | (qBlue(c) >> 3));
      else if (depth == 24)
        px.u8(qBlue(c)).u8(qGreen(c)).u8(qRed(c));
      else
        px.u8(qBlue(c)).u8(qGreen(c)).u8(qRed(c)).u8(255);
    }
  }
  // Types 9 to 11 code the whole stream with tgaRle, using depth rounded up to bytes: 8 gives 1,
  // 16 gives 2, 24 gives 3 and 32 gives 4.
  b.raw(type >= 9 ? tgaRle(px.data(), (depth + 7) / 8) : px.data());
  // The signature is written as 18 bytes, so the literal's terminating zero is included.
  if (footer) b.u32(0).u32(0).raw(QByteArray("TRUEVISION-XFILE.", 18));
  return b.data();
}

// The header is 128 bytes: 16 of fields, 48 of the 16-entry palette (all black without palette16),
// 6 with planes and line length, then 58 zeros.
QByteArray pcxHeader(int bits, int planes, int lineBytes, const QRgb* palette16 = nullptr) {
  Bytes b;
  b.u8(0x0A).u8(5).u8(1).u8(bits).u16(0).u16(0).u16(kW - 1).u16(kH - 1).u16(72).u16(72);
  for (int i = 0; i < 16; ++i) {
    const QRgb c = palette16 ? palette16[i] : 0;
    b.u8(qRed(c)).u8(qGreen(c)).u8(qBlue(c));
  }
  b.u8(0).u8(planes).u16(lineBytes).u16(1).zeros(58);
  return b.data();
}

// PCX of the reference picture: 24 bits (3 planes), 8 bits (+ palette), 4 bits as 4 planes or one
// nibble plane, 1 bit black and white.
QByteArray makePcx(int bits, int planes) {
  QRgb pal16[16] = {};
  for (int i = 0; i < 4; ++i) pal16[i] = kPalette[i];
  // Bytes per plane line, rounded up to even: 16 pixels at 8 bits give 16, at 4 bits 8, at 1 bit
  // 2; an odd 17 would become 18.
  const int lineBytes = ((kW * bits + 7) / 8 + 1) & ~1;
  QByteArray out = pcxHeader(bits, planes, lineBytes, pal16);
  for (int y = 0; y < kH; ++y) {
    for (int p = 0; p < planes; ++p) {
      QByteArray line(lineBytes, '\0');
      for (int x = 0; x < kW; ++x) {
        const int i = refIndex(x, y);
        if (bits == 8 && planes == 3) {
          const QRgb c = kPalette[i];
          line[x] = char(p == 0 ? qRed(c) : p == 1 ? qGreen(c) : qBlue(c));
        } else if (bits == 8) {
          line[x] = char(i);
        } else if (bits == 4) {
          // Two pixels per byte, with the left one in the high nibble.
          line[x / 2] = char(line[x / 2] | (x % 2 ? i : i << 4));
        } else {
          // With four planes, plane p holds bit p of the index, so the planes rebuild the 4-bit
          // index; a single plane holds i % 2. The leftmost pixel takes bit 7.
          const int v = planes == 1 ? i % 2 : (i >> p) & 1;
          line[x / 8] = char(line[x / 8] | v << (7 - x % 8));
        }
      }
      // Each plane line is coded on its own, so runs never cross lines, unlike the TGA stream.
      out.append(pcxRle(line));
    }
  }
  // Only the single-plane 8-bit variant ends with a marker byte and a 256-entry table, in which
  // entries 4 to 255 stay black.
  if (bits == 8 && planes == 1) {
    out.append(char(0x0C));
    QByteArray pal(768, '\0');
    for (int i = 0; i < 4; ++i)
      pal[3 * i] = char(qRed(kPalette[i])), pal[3 * i + 1] = char(qGreen(kPalette[i])),
              pal[3 * i + 2] = char(qBlue(kPalette[i]));
    out.append(pal);
  }
  return out;
}

// Encodes the reference picture with EncodeGif for gif, and with Qt's writer otherwise; a failed
// write is recorded as a test failure.
QByteArray qtEncoded(const char* format) {
  if (!qstrcmp(format, "gif")) return EncodeGif(referenceImage());
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (!qstrcmp(format, "jpg")) writer.setQuality(100);
  EXPECT_TRUE(writer.write(referenceImage())) << format;
  return out;
}

struct LoadCase {
  const char* name;
  int code;
  std::function<QByteArray()> make;
  int bpp;  // expected depth, 0: not checked
  std::function<QRgb(int)> colour;
  // The largest allowed channel difference, or for JPEG the largest allowed mean difference.
  int tolerance;
};
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class ImagingLoadTable : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ImagingLoadTable, DecodesTheReferencePicture) {
  const LoadCase& c = GetParam();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("picture"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(c.make());
  f.close();

  CxImage image(path, c.code);
  ASSERT_TRUE(image.IsValid()) << image.GetLastError().toStdString();
  EXPECT_EQ(image.GetWidth(), uint32_t(kW));
  EXPECT_EQ(image.GetHeight(), uint32_t(kH));
  if (c.bpp) {
    EXPECT_EQ(image.GetBpp(), c.bpp);
  }
  // JPEG is lossy, so it is judged by the mean; every other case allows a maximum difference of
  // zero.
  if (c.code == kCodeJpg) {  // lossy: close on average
    const double mean = meanDifference(image.GetImage(), referenceImage(c.colour));
    EXPECT_GE(mean, 0);
    EXPECT_LE(mean, c.tolerance);
  } else {
    const int diff = maxDifference(image.GetImage(), referenceImage(c.colour));
    EXPECT_GE(diff, 0);
    EXPECT_LE(diff, c.tolerance);
  }
}

const auto colours = [](int i) { return kPalette[i]; };

// One case per type code and per TGA or PCX variant; the last lambda names each test after its
// case, such as pcx_8.
INSTANTIATE_TEST_SUITE_P(
    ImagingEveryTypeCode, ImagingLoadTable,
    ::testing::Values(
        LoadCase{"bmp", kCodeBmp, [] { return qtEncoded("bmp"); }, 24, colours, 0},
        LoadCase{"gif", kCodeGif, [] { return qtEncoded("gif"); }, 0, colours, 0},
        LoadCase{"jpg", kCodeJpg, [] { return qtEncoded("jpg"); }, 24, colours, 40},
        LoadCase{"png", kCodePng, [] { return qtEncoded("png"); }, 0, colours, 0},
        LoadCase{"ico", kCodeIco, [] { return qtEncoded("ico"); }, 0, colours, 0},
        LoadCase{"tif", kCodeTif, [] { return qtEncoded("tif"); }, 0, colours, 0},
        LoadCase{"tga_true24_bottom_up", kCodeTga, [] { return makeTga(2, 24, false, false); }, 24, colours, 0},
        LoadCase{"tga_true32_top_down_footer", kCodeTga, [] { return makeTga(2, 32, true, true); }, 32, colours, 0},
        LoadCase{"tga_true16", kCodeTga, [] { return makeTga(2, 16, false, false); }, 16, colours, 0},
        LoadCase{"tga_mapped", kCodeTga, [] { return makeTga(1, 8, false, true); }, 8, colours, 0},
        LoadCase{"tga_grey", kCodeTga, [] { return makeTga(3, 8, true, false); }, 8, grey, 0},
        LoadCase{"tga_rle_mapped", kCodeTga, [] { return makeTga(9, 8, true, false); }, 8, colours, 0},
        LoadCase{"tga_rle_true24", kCodeTga, [] { return makeTga(10, 24, false, true); }, 24, colours, 0},
        LoadCase{"tga_rle_true32", kCodeTga, [] { return makeTga(10, 32, true, false); }, 32, colours, 0},
        LoadCase{"tga_rle_grey", kCodeTga, [] { return makeTga(11, 8, false, false); }, 8, grey, 0},
        LoadCase{"pcx_24", kCodePcx, [] { return makePcx(8, 3); }, 24, colours, 0},
        LoadCase{"pcx_8", kCodePcx, [] { return makePcx(8, 1); }, 8, colours, 0},
        LoadCase{"pcx_4_planes", kCodePcx, [] { return makePcx(1, 4); }, 4, colours, 0},
        LoadCase{"pcx_4_nibbles", kCodePcx, [] { return makePcx(4, 1); }, 4, colours, 0},
        LoadCase{"pcx_1", kCodePcx, [] { return makePcx(1, 1); }, 1, mono, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed Load on a loaded image empties it rather than keeping the old picture: after the PCX
// attempt it is invalid, with width 0.
TEST(ImagingCxImageLoad, WrongOrUnknownCodeOrMissingFileLeavesItEmpty) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.tga"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(makeTga(2, 24, false, false));
  f.close();
  CxImage image(path, kCodeTga);
  ASSERT_TRUE(image.IsValid());
  EXPECT_FALSE(image.Load(path, kCodePcx));  // a TGA is no PCX
  EXPECT_FALSE(image.IsValid());
  EXPECT_EQ(image.GetWidth(), 0u);
  EXPECT_FALSE(image.Load(path, kCodeUnknown));
  EXPECT_FALSE(image.Load(dir.filePath(QStringLiteral("missing.png")), kCodePng));
}

// CreateFromHBITMAP takes a QImage and gives 24 bits; a null QImage is refused and leaves the
// image invalid.
TEST(ImagingCxImageLoad, DestroyClearAndCreateFromBitmap) {
  CxImage image(0);
  EXPECT_FALSE(image.IsValid());
  EXPECT_TRUE(image.CreateFromHBITMAP(referenceImage()));
  EXPECT_EQ(image.GetWidth(), uint32_t(kW));
  EXPECT_EQ(image.GetBpp(), 24);
  image.Clear(0);
  EXPECT_FALSE(image.IsValid());
  EXPECT_FALSE(image.CreateFromHBITMAP(QImage()));
  EXPECT_FALSE(image.IsValid());
}

TEST(ImagingCxImageStretch, FillsTheRectangleOnly) {
  CxImage image(0);
  image.CreateFromHBITMAP(referenceImage());
  QImage canvas(40, 20, QImage::Format_RGB32);
  canvas.fill(Qt::black);
  QPainter p(&canvas);
  // The picture fills x 4 to 35 and y 2 to 17, each source pixel a 2 x 2 block, so x 3 and x 36
  // must still be black.
  EXPECT_TRUE(image.Stretch(&p, 4, 2, 32, 16));  // 2x enlargement
  p.end();
  EXPECT_EQ(canvas.pixel(3, 2), qRgb(0, 0, 0));
  EXPECT_EQ(canvas.pixel(4, 2), kPalette[refIndex(0, 0)]);
  EXPECT_EQ(canvas.pixel(35, 17), kPalette[refIndex(15, 7)]);
  EXPECT_EQ(canvas.pixel(36, 17), qRgb(0, 0, 0));
  EXPECT_EQ(canvas.pixel(4 + 2 * 5, 2 + 2 * 6), kPalette[refIndex(5, 6)]);
  CxImage empty(0);
  QPainter q(&canvas);
  EXPECT_FALSE(empty.Stretch(&q, 0, 0, 10, 10));
}

// A big photo shown small (the preview pane, a thumbnail) keeps fine detail as its average, not as
// whichever pixels a sampling hits: one-pixel black and white lines become an even grey.
TEST(ImagingCxImageStretch, ShrinkingAveragesEveryPixel) {
  // Both shrink about elevenfold; the second uses uneven factors, about 10.3 and 13.2, so no
  // output pixel covers a whole number of source pixels.
  const struct {
    const char* name;
    QSize source, target;
  } cases[] = {
      {"photo into the preview pane", {4000, 3000}, {364, 273}},
      {"odd factor", {1003, 701}, {97, 53}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QImage lines(c.source, QImage::Format_RGB32);
    for (int y = 0; y < lines.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(lines.scanLine(y));
      // A checkerboard averages to grey near 128, while any single sampled pixel is black or
      // white, 128 away.
      for (int x = 0; x < lines.width(); ++x) row[x] = (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    CxImage image(0);
    ASSERT_TRUE(image.CreateFromHBITMAP(lines));
    QImage canvas(c.target, QImage::Format_RGB32);
    for (int pass = 0; pass < 2; ++pass) {  // the second paint reuses the shrunk picture
      // qGray of red is 87, which is 41 from 128, so every pixel that Stretch leaves unpainted is
      // counted as off too.
      canvas.fill(Qt::red);
      QPainter p(&canvas);
      ASSERT_TRUE(image.Stretch(&p, 0, 0, c.target.width(), c.target.height()));
      p.end();
      int off = 0;
      for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) off += std::abs(qGray(canvas.pixel(x, y)) - 128) > 40;
      EXPECT_EQ(off, 0) << "pass " << pass;
    }
  }
}

// On a screen scaled twice a pane's rectangle covers twice its pixels each way: a picture of that
// many pixels is drawn one to one (every line kept), and a bigger one is shrunk to those pixels.
TEST(ImagingCxImageStretch, AScaledScreenGetsThePictureAtItsOwnPixels) {
  auto striped = [](int w, int h) {
    QImage lines(w, h, QImage::Format_RGB32);
    for (int y = 0; y < lines.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(lines.scanLine(y));
      for (int x = 0; x < lines.width(); ++x) row[x] = x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    return lines;
  };
  const QImage lines = striped(400, 200);
  CxImage image(0);
  ASSERT_TRUE(image.CreateFromHBITMAP(lines));
  QImage canvas(400, 200, QImage::Format_RGB32);
  // At ratio 2 the 400 x 200 canvas is 200 x 100 in pane pixels, so the rectangle covers every
  // device pixel.
  canvas.setDevicePixelRatio(2);
  canvas.fill(Qt::red);
  {
    QPainter p(&canvas);
    ASSERT_TRUE(image.Stretch(&p, 0, 0, 200, 100));  // half the picture's size, in pane pixels
  }
  canvas.setDevicePixelRatio(1);
  EXPECT_EQ(canvas, lines) << "the one-pixel lines stay, not greyed and doubled";

  // Twice as big again: each screen pixel averages two lines.
  CxImage big(0);
  // 800 x 400 drawn into 400 x 200 device pixels halves each way, so each device pixel mixes a
  // black column and a white column.
  ASSERT_TRUE(big.CreateFromHBITMAP(striped(800, 400)));
  canvas.setDevicePixelRatio(2);
  {
    QPainter p(&canvas);
    ASSERT_TRUE(big.Stretch(&p, 0, 0, 200, 100));
  }
  const QImage screen = canvas.convertToFormat(QImage::Format_RGB32);
  int off = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) off += std::abs(qGray(screen.pixel(x, y)) - 128) > 40;
  EXPECT_EQ(off, 0);
}

struct SaveCase {
  const char* name;
  int code;
  int tolerance;
};
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class ImagingSaveTable : public ::testing::TestWithParam<SaveCase> {};

// Saves with a code and loads back with the same code; only JPEG may differ, by a mean of at most
// 40.
TEST_P(ImagingSaveTable, SavedFileLoadsBackTheSamePicture) {
  const SaveCase& c = GetParam();
  QTemporaryDir dir;
  CxImage image(0);
  image.CreateFromHBITMAP(referenceImage());
  const QString path = dir.filePath(QStringLiteral("saved"));
  ASSERT_TRUE(image.Save(path, c.code));
  CxImage back(path, c.code);
  ASSERT_TRUE(back.IsValid()) << back.GetLastError().toStdString();
  const double diff = c.code == kCodeJpg ? meanDifference(back.GetImage(), referenceImage())
                                         : maxDifference(back.GetImage(), referenceImage());
  EXPECT_GE(diff, 0);
  EXPECT_LE(diff, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(ImagingSaveFormats, ImagingSaveTable,
                         ::testing::Values(SaveCase{"bmp", kCodeBmp, 0}, SaveCase{"gif", kCodeGif, 0},
                                           SaveCase{"jpg", kCodeJpg, 40}, SaveCase{"png", kCodePng, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImagingCxImageSave, GifOfManyColoursIsReducedNotRefused) {
  // 4096 colours, far more than a GIF palette holds, so Save must reduce them; channels reach at
  // most 252.
  QImage gradient(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) gradient.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
  CxImage image(0);
  image.CreateFromHBITMAP(gradient);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("g.gif"));
  ASSERT_TRUE(image.Save(path, kCodeGif));
  CxImage back(path, kCodeGif);
  ASSERT_TRUE(back.IsValid());
  EXPECT_EQ(back.GetWidth(), 64u);
  // The loaded GIF is converted to RGB32 like gradient; after reduction each channel may be off by
  // up to 64.
  EXPECT_LE(maxDifference(back.GetImage().convertToFormat(QImage::Format_RGB32), gradient), 64);
}

// An empty image, an unknown code and the TGA code all return false, and the file still reads
// "old" afterwards.
TEST(ImagingCxImageSave, RefusedSavesWriteNothingAndKeepTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("keep.bmp"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("old");
  f.close();
  CxImage empty(0);
  EXPECT_FALSE(empty.Save(path, kCodeBmp));
  CxImage image(0);
  image.CreateFromHBITMAP(referenceImage());
  EXPECT_FALSE(image.Save(path, kCodeUnknown));
  EXPECT_FALSE(image.Save(path, kCodeTga));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("old"));
  EXPECT_FALSE(image.Save(dir.filePath(QStringLiteral("no/such/dir.bmp")), kCodeBmp));
}

}  // namespace

// A 2 x 2 picture stored from each of the four corners: the origin bits of the descriptor say
// which corner the first stored pixel belongs to, and every one lands where it was drawn.
TEST(TgaOrigins, EachCornerOfTheDescriptorPlacesThePictureUpright) {
  const QRgb picture[2][2] = {{qRgb(255, 0, 0), qRgb(0, 255, 0)}, {qRgb(0, 0, 255), qRgb(255, 255, 0)}};
  const struct {
    const char* name;
    int bits;  // descriptor bits 4 (right to left) and 5 (top down)
  } cases[] = {{"bottom_left", 0x00}, {"bottom_right", 0x10}, {"top_left", 0x20}, {"top_right", 0x30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool topDown = c.bits & 0x20, rightToLeft = c.bits & 0x10;
    Bytes b;
    // The 18-byte header holds no id, no colour map, type 2, size 2 x 2 and 32 bits, and the
    // descriptor holds the corner bits plus 8 attribute bits.
    b.u8(0).u8(0).u8(2).u16(0).u16(0).u8(0).u16(0).u16(0).u16(2).u16(2).u8(32).u8(c.bits | 8);
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 2; ++col) {
        // Maps stored order back to the picture: bottom up stores row 1 first and right to left
        // stores column 1 first, so bottom_right begins with picture[1][1].
        const QRgb px = picture[topDown ? row : 1 - row][rightToLeft ? 1 - col : col];
        b.u8(qBlue(px)).u8(qGreen(px)).u8(qRed(px)).u8(255);
      }
    const QByteArray bytes = b.data();
    const QImage img = ReadTga(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
    ASSERT_EQ(img.size(), QSize(2, 2));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) EXPECT_EQ(img.pixel(x, y) | 0xFF000000u, picture[y][x]) << x << "," << y;
  }
}
