/*
 * Checks that the imaging decoders turn malformed or oversized input into a null image with an
 * error message, and that a few edge cases decode to the expected pixels. The helpers build
 * minimal TGA, PCX and packed DIB byte streams with Bytes. Each Hostile case pairs a byte
 * generator with a decode adapter, and one parameterized test runs every case, requiring both
 * refusal and a reason. Further tests write oversized PNG and BMP headers to a temporary file for
 * CxImage and CPicture, feed CPicture garbage, and check palette bounds and RLE8 expansion in
 * DecodePackedDib.
 */
#include "Bytes.h"

#include "imaging/CPicture.h"
#include "imaging/CxImage.h"
#include "imaging/Dib.h"
#include "imaging/ImageCodes.h"
#include "imaging/PcxReader.h"
#include "imaging/TgaReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace imaging;

namespace {

// Builds the 18-byte TGA header: id length 0, map type, image type, colour-map spec, origin 0,0,
// width, height, depth, descriptor 0. With a map, the spec declares 2 entries of 24 bits, and the
// 6 zero bytes after the header hold those two 3-byte entries.
QByteArray tgaHeader(int type, int w, int h, int depth, int mapType = 0) {
  Bytes b;
  b.u8(0).u8(mapType).u8(type).u16(0).u16(mapType ? 2 : 0).u8(mapType ? 24 : 0);
  b.u16(0).u16(0).u16(w).u16(h).u8(depth).u8(0);
  if (mapType) b.zeros(6);
  return b.data();
}

// Builds a 128-byte PCX header (4 + 12 + 48 + 2 + 4 + 58 bytes): version 5 with RLE encoding. The
// window is stored inclusive as 0..w-1 by 0..h-1, so pcxHeader(8, 1, 4, 4, 4) describes 4 x 4
// pixels.
QByteArray pcxHeader(int bits, int planes, int w, int h, int lineBytes, int maker = 0x0A) {
  Bytes b;
  b.u8(maker).u8(5).u8(1).u8(bits).u16(0).u16(0).u16(w - 1).u16(h - 1).u16(72).u16(72).zeros(48);
  b.u8(0).u8(planes).u16(lineBytes).u16(1).zeros(58);
  return b.data();
}

// Writes a 40-byte info header whatever headerSize claims, then a palette, then pixelBytes zero
// bytes. For example, dib(40, 2, 2, 8, 0, 300, 8) gives 40 + 1200 + 8 bytes.
QByteArray dib(uint32_t headerSize, int w, int h, int bits, uint32_t compression, uint32_t colorsUsed, int pixelBytes) {
  Bytes b;
  b.u32(headerSize).i32(w).i32(h).u16(1).u16(bits).u32(compression).u32(0).i32(0).i32(0);
  b.u32(colorsUsed).u32(0);
  // An explicit colorsUsed wins; otherwise 8 bits gives 256 entries, 3 bits gives 8, and 24 bits
  // gives none.
  const int colours = colorsUsed ? int(colorsUsed) : bits <= 8 ? 1 << bits : 0;
  b.zeros(colours * 4 + pixelBytes);
  return b.data();
}

struct Hostile {
  const char* name;
  std::function<QByteArray()> bytes;
  std::function<QImage(const QByteArray&, QString*)> decode;
};
// gtest prints a parameter through PrintTo, so failures show the case name instead of a dump of
// the struct.
void PrintTo(const Hostile& c, std::ostream* os) { *os << c.name; }

// The adapters give the decoders a raw unsigned byte pointer and length and pass null as the third
// argument, so only the image and error text are checked.
QImage tga(const QByteArray& d, QString* e) {
  return ReadTga(reinterpret_cast<const unsigned char*>(d.constData()), size_t(d.size()), nullptr, e);
}
QImage pcx(const QByteArray& d, QString* e) {
  return ReadPcx(reinterpret_cast<const unsigned char*>(d.constData()), size_t(d.size()), nullptr, e);
}
QImage packed(const QByteArray& d, QString* e) {
  return DecodePackedDib(reinterpret_cast<const unsigned char*>(d.constData()), size_t(d.size()), e);
}

class ImagingHostileImage : public ::testing::TestWithParam<Hostile> {};

// A case passes only if decoding yields no image and also fills in a message.
TEST_P(ImagingHostileImage, IsRefusedWithAReason) {
  const Hostile& c = GetParam();
  QString error;
  const QImage img = c.decode(c.bytes(), &error);
  EXPECT_TRUE(img.isNull());
  EXPECT_FALSE(error.isEmpty());
}

// Test names come from each case's name field, which gtest requires to be letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    ImagingRefused, ImagingHostileImage,
    ::testing::Values(
        Hostile{"tga_empty", [] { return QByteArray(); }, tga},
        Hostile{"tga_giant_raw_in_a_tiny_file", [] { return tgaHeader(2, 65535, 65535, 24) + QByteArray(64, 0); }, tga},
        Hostile{"tga_rle_promising_more_than_runs_can_hold",
                [] { return tgaHeader(10, 6000, 6000, 24) + QByteArray(100, char(0xFF)); }, tga},
        Hostile{"tga_raw_pixels_cut_short", [] { return tgaHeader(2, 16, 16, 24) + QByteArray(16 * 16 * 3 - 1, 0); },
                tga},
        Hostile{"tga_rle_cut_mid_packet", [] { return tgaHeader(10, 4, 1, 24) + QByteArray("\x03\x01\x02", 3); }, tga},
        Hostile{"tga_mapped_without_map", [] { return tgaHeader(1, 2, 2, 8) + QByteArray(4, 0); }, tga},
        Hostile{"tga_unknown_type", [] { return tgaHeader(5, 2, 2, 24) + QByteArray(12, 0); }, tga},
        Hostile{"tga_odd_depth", [] { return tgaHeader(2, 2, 2, 7) + QByteArray(12, 0); }, tga},
        Hostile{"tga_zero_width", [] { return tgaHeader(2, 0, 2, 24) + QByteArray(12, 0); }, tga},
        Hostile{"pcx_short_header", [] { return pcxHeader(8, 1, 4, 4, 4).left(100); }, pcx},
        Hostile{"pcx_wrong_maker", [] { return pcxHeader(8, 1, 4, 4, 4, 0x0B) + QByteArray(16, 0); }, pcx},
        Hostile{"pcx_giant_in_a_tiny_file", [] { return pcxHeader(8, 3, 30000, 30000, 30000) + QByteArray(64, 0); },
                pcx},
        Hostile{"pcx_line_shorter_than_width", [] { return pcxHeader(8, 1, 100, 2, 10) + QByteArray(64, 0); }, pcx},
        Hostile{"pcx_two_bit_cga", [] { return pcxHeader(2, 1, 8, 8, 2) + QByteArray(64, 0); }, pcx},
        Hostile{"pcx_data_cut_short", [] { return pcxHeader(8, 1, 16, 16, 16) + QByteArray("\xC5\x01", 2); }, pcx},
        Hostile{"dib_unknown_header_size", [] { return dib(99, 2, 2, 24, 0, 0, 16); }, packed},
        Hostile{"dib_too_many_colours", [] { return dib(40, 2, 2, 8, 0, 300, 8); }, packed},
        Hostile{"dib_pixels_beyond_the_data", [] { return dib(40, 100, 100, 24, 0, 0, 64); }, packed},
        Hostile{"dib_zero_width", [] { return dib(40, 0, 2, 24, 0, 0, 16); }, packed},
        Hostile{"dib_most_negative_height", [] { return dib(40, 2, INT32_MIN, 24, 0, 0, 16); }, packed},
        Hostile{"dib_three_bit", [] { return dib(40, 2, 2, 3, 0, 0, 16); }, packed},
        Hostile{"dib_giant", [] { return dib(40, 60000, 60000, 1, 0, 0, 16); }, packed},
        Hostile{"dib_jpeg_compressed", [] { return dib(40, 2, 2, 24, 4, 0, 16); }, packed},
        Hostile{"dib_rle8_literal_cut", [] { return dib(40, 8, 2, 8, 1, 0, 0) + QByteArray("\x00\x06\x01", 3); },
                packed}),
    [](const auto& info) { return std::string(info.param.name); });

// Qt decodes these; their headers promise more pixels than we allow, so nothing is allocated.
TEST(ImagingHostileImage, GiantHeadersThroughQtReadersAreRefused) {
  // The length is passed explicitly because the literal contains zero bytes, at which a plain
  // C-string constructor would stop.
  const QByteArray png(
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\xc3\x50\x00\x00"
      "\xc3\x50\x08\x02\x00\x00\x00\xc4\xcd\xaa\x9d\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63"
      "\x60\xa0\x3d\x00\x00\x00\x64\x00\x01\x86\x64\x3c\x35\x00\x00\x00\x00\x49\x45\x4e\x44\xae"
      "\x42\x60\x82",
      69);  // 50000 x 50000 RGB
  Bytes bmp;
  // File header: size 70 is 54 header bytes plus the 16 pixel bytes appended below, and the pixel
  // offset 54 is 14 + 40.
  bmp.raw(QByteArray("BM")).u32(70).u32(0).u32(54);
  bmp.u32(40).i32(60000).i32(60000).u16(1).u16(24).u32(0).u32(0).i32(0).i32(0).u32(0).u32(0).zeros(16);
  QTemporaryDir dir;
  const std::pair<QByteArray, int> files[] = {{png, kCodePng}, {bmp.data(), kCodeBmp}};
  for (const auto& [bytes, code] : files) {
    // Both formats reuse one path; opening WriteOnly truncates, so the BMP fully replaces the PNG.
    const QString path = dir.filePath(QStringLiteral("giant"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    CxImage image(path, code);
    EXPECT_FALSE(image.IsValid()) << code;
    CPicture picture;
    EXPECT_FALSE(picture.Load(path)) << code;
  }
}

TEST(ImagingHostilePicture, GarbageAndTruncatedHeadersAreNotPictures) {
  // One picture is reused for every input, so each failed load must also leave it invalid.
  CPicture picture;
  for (const QByteArray& bytes :
       {QByteArray(), QByteArray("garbage"), QByteArray("BM"), QByteArray("\xD7\xCD\xC6\x9A", 4),
        QByteArray("\x01\x00\x09\x00", 4), QByteArray("\x01\x00\x00\x00", 4)}) {
    EXPECT_FALSE(picture.LoadFromData(bytes)) << bytes.toHex().toStdString();
    EXPECT_FALSE(picture.IsValid());
  }
}

TEST(ImagingDibDecode, PaletteIndicesPastTheTableComeOutBlack) {
  // 8 bits with 2 colours used; index 5 has no entry.
  Bytes b;
  b.u32(40).i32(2).i32(1).u16(1).u16(8).u32(0).u32(0).i32(0).i32(0).u32(2).u32(0);
  b.u32(0x00FF0000).u32(0x0000FF00);  // red, green (stored blue, green, red, 0)
  // One row of two indices padded to four bytes: index 1 maps to green, while index 5 lies past
  // the two-entry table and must come out black.
  b.raw({1, 5, 0, 0});
  const QImage img = DecodePackedDib(reinterpret_cast<const unsigned char*>(b.data().constData()), size_t(b.size()));
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.pixel(0, 0), qRgb(0, 255, 0));
  EXPECT_EQ(img.pixel(1, 0), qRgb(0, 0, 0));
}

TEST(ImagingDibDecode, Rle8ExpandsRunsLiteralsAndEndOfLine) {
  Bytes b;
  // Compression 1 selects RLE8 for a 4 x 2 image.
  b.u32(40).i32(4).i32(2).u16(1).u16(8).u32(1).u32(0).i32(0).i32(0).u32(2).u32(0);
  b.u32(0x000000FF).u32(0x00FFFFFF);  // blue, white
  // bottom row: run of 4 x index 1; end of line; top row: literal 0 1 0 1; end of bitmap
  b.raw({4, 1, 0, 0, 0, 4, 0, 1, 0, 1, 0, 1});
  const QImage img = DecodePackedDib(reinterpret_cast<const unsigned char*>(b.data().constData()), size_t(b.size()));
  ASSERT_FALSE(img.isNull());
  // Rows decode bottom-up, so the run of four index-1 pixels fills image row 1 with white, and the
  // literal 0 1 0 1 fills row 0 as blue, white, blue, white.
  EXPECT_EQ(img.pixel(0, 1), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(3, 1), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(img.pixel(1, 0), qRgb(255, 255, 255));
}

}  // namespace
