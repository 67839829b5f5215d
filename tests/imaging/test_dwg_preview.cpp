/*
 * Builds drawing files in memory and checks how the preview code reads and draws them. A file
 * holds a version, a seeker at offset 13, a sentinel, a table of entries (code, offset, size) and
 * the entry data. draw takes the bitmap entry through ReadDwgPreviewDib and RenderDwgPreview;
 * drawStored takes whichever entry ReadDwgStoredPicture picks and draws it with RenderDwgPicture.
 * Renders are checked through a two-pixel frame and through the exchange of black and white on
 * black backgrounds. Tables cover accepted and refused files, entry preference, stored
 * backgrounds, scaling, SwapDibColors, CDwgPreviewReader's fields and the public samples.
 */
#include "Bytes.h"
#include "MetafileFixtures.h"

#include "browser/preview/DwgPreviewReader.h"
#include "imaging/DwgPreview.h"
#include "tests/common/TestPaths.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Written at the seeker, before the entry table. wrong_sentinel flips the low bit of each byte,
// and seeker_off_by_one makes the reader start one byte late.
const unsigned char kSentinel[16] = {0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28,
                                     0x9D, 0x57, 0xCA, 0x3F, 0x9D, 0x44, 0x10, 0x2B};

// The 2 x 2 picture most fixtures store, an old drawing's picture in small: a black background
// (top left, bottom right) with a white and a red line.
const QRgb kPicture[2][2] = {{qRgb(0, 0, 0), qRgb(255, 255, 255)}, {qRgb(255, 0, 0), qRgb(0, 0, 0)}};

// Options of makeDib; colorsUsed 0 means a full table of 1 << bits entries.
struct DibSpec {
  bool core = false;  // 12-byte core header with 3-byte table entries
  int bits = 8;
  uint32_t colorsUsed = 0;  // info header only
};

// A packed bitmap of kPicture.
QByteArray makeDib(const DibSpec& s) {
  Bytes b;
  if (s.core)
    b.u32(12).u16(2).u16(2).u16(1).u16(s.bits);
  else
    b.u32(40).i32(2).i32(2).u16(1).u16(s.bits).u32(0).u32(0).i32(0).i32(0).u32(s.colorsUsed).u32(0);
  // Table length: none above 8 bits, colorsUsed when it is set, else 1 << bits, giving 256 for 8
  // bits, 16 for 4, and 17 for DibSpec{false, 4, 17}.
  const int entries = s.bits > 8 ? 0 : s.colorsUsed ? int(s.colorsUsed) : 1 << s.bits;
  // Palette: the four colours at indices 10..13 when there is room, else 0..3.
  const int base = entries > 16 ? 10 : 0;
  for (int i = 0; i < entries; ++i) {
    QRgb c = qRgb(7, 7, 7);
    // Index base + 2 * row + x holds kPicture[row][x]; every other entry is a dark grey that no
    // check expects.
    if (i >= base && i < base + 4) c = kPicture[(i - base) / 2][(i - base) % 2];
    b.u8(qBlue(c)).u8(qGreen(c)).u8(qRed(c));
    // Info header entries take four bytes, core ones three.
    if (!s.core) b.u8(0);
  }
  for (int row = 1; row >= 0; --row) {  // bottom-up
    // Rows are padded to four bytes: 8 bits write 2 and add 2, 24 bits write 6 and add 2, 4 bits
    // write 1 and add 3.
    int written = 0;
    if (s.bits == 4) {
      // A row's two pixels share one byte, with the left one in the high nibble.
      b.u8((base + row * 2) << 4 | (base + row * 2 + 1)), ++written;
    } else {
      for (int x = 0; x < 2; ++x) {
        const QRgb c = kPicture[row][x];
        if (s.bits == 24)
          b.u8(qBlue(c)).u8(qGreen(c)).u8(qRed(c)), written += 3;
        else
          b.u8(base + row * 2 + x), ++written;
      }
    }
    while (written++ % 4) b.u8(0);
  }
  return b.data();
}

// Code 2 carries the bitmap; any other code carries 16 filler bytes unless png or wmf fills code 6
// or 3.
struct DwgSpec {
  QByteArray version = "AC1015";
  bool goodSentinel = true;
  std::vector<int> codes = {1, 2, 3};
  QByteArray dib = makeDib(DibSpec{});
  QByteArray png;           // code 6 entry (16 filler bytes when empty)
  QByteArray wmf;           // code 3 entry (16 filler bytes when empty)
  int seekerShift = 0;      // added to the stored seeker
  int bitmapSizeExtra = 0;  // added to the bitmap entry's size
};

// A file with the fields the reader looks at: version, seeker at 13, the image data section.
QByteArray makeDwg(const DwgSpec& s) {
  Bytes b;
  // A six-character version plus 7 zeros fills offsets 0 to 12, so the seeker lands at 13.
  b.raw(s.version).zeros(7 - int(s.version.size()) + 6);
  const int seeker = 0x40;
  while (b.size() < 13) b.u8(0);
  b.u32(uint32_t(seeker + s.seekerShift));
  while (b.size() < seeker) b.u8(0);
  for (unsigned char c : kSentinel) b.u8(s.goodSentinel ? c : c ^ 1);
  b.u32(0).u8(int(s.codes.size()));
  // Each entry takes 9 bytes, and the data starts 16 bytes after the table: with three entries the
  // sentinel ends at 80, the count byte at 85, the table at 112, and the data starts at 128.
  const int entriesEnd = b.size() + 9 * int(s.codes.size());
  auto content = [&s](int code) {
    if (code == 2) return s.dib;
    if (code == 6 && !s.png.isEmpty()) return s.png;
    if (code == 3 && !s.wmf.isEmpty()) return s.wmf;
    return QByteArray(16, char(0x55));
  };
  int at = entriesEnd + 16;
  for (int code : s.codes) {
    // bitmapSizeExtra enlarges only the stored size; the next offset advances by the real size, so
    // only the bitmap entry reaches past its data.
    const int size = int(content(code).size()) + (code == 2 ? s.bitmapSizeExtra : 0);
    b.u8(code).u32(uint32_t(at)).u32(uint32_t(size));
    at += int(content(code).size());
  }
  b.zeros(16);
  for (int code : s.codes) b.raw(content(code));
  return b.data();
}

// Returns a null image as soon as the reader refuses; error, when given, goes to both steps.
QImage draw(const QByteArray& file, int w, int h, QString* error = nullptr) {
  QBuffer buffer;
  buffer.setData(file);
  buffer.open(QIODevice::ReadOnly);
  QByteArray dib;
  if (!imaging::ReadDwgPreviewDib(buffer, dib, error)) return {};
  return imaging::RenderDwgPreview(dib, w, h, error);
}

// QColor::rgb() is always opaque, so RGB888 renders compare directly with qRgb values.
QRgb at(const QImage& img, int x, int y) { return img.pixelColor(x, y).rgb(); }

// On its black background black and white change places; other colours stay.
QRgb swapped(QRgb c) {
  if (c == qRgb(0, 0, 0)) return qRgb(255, 255, 255);
  if (c == qRgb(255, 255, 255)) return qRgb(0, 0, 0);
  return c;
}

// 12 x 12 leaves an 8 x 8 inner rectangle; the block of source pixel (x, row) spans 2 + 4x to 5 +
// 4x, and both of its corners are checked.
void expectPicture(const QImage& img) {
  // 12 x 12 asked: the picture fills 8 x 8 from (2, 2), each source pixel a 4 x 4 block.
  ASSERT_EQ(img.size(), QSize(12, 12));
  for (int row = 0; row < 2; ++row)
    for (int x = 0; x < 2; ++x) {
      EXPECT_EQ(at(img, 2 + 4 * x, 2 + 4 * row), swapped(kPicture[row][x])) << row << "," << x;
      EXPECT_EQ(at(img, 5 + 4 * x, 5 + 4 * row), swapped(kPicture[row][x])) << row << "," << x;
    }
}

// readable false expects a null image and a non-empty error.
struct ReadCase {
  const char* name;
  std::function<DwgSpec()> spec;
  bool readable;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ImagingPreviewTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ImagingPreviewTable, ReadsOrRefuses) {
  const ReadCase& c = GetParam();
  QString error;
  const QImage img = draw(makeDwg(c.spec()), 12, 12, &error);
  if (c.readable) {
    ASSERT_FALSE(img.isNull()) << error.toStdString();
    expectPicture(img);
  } else {
    EXPECT_TRUE(img.isNull());
    EXPECT_FALSE(error.isEmpty());
  }
}

// Starts from the defaults and applies f, so each case states only what differs.
DwgSpec with(std::function<void(DwgSpec&)> f) {
  DwgSpec s;
  f(s);
  return s;
}

// In this list AC1012 to AC1032 draw, in either letter case, while AC1009, AC1033 and a foreign
// signature are refused; header_size_unknown sets the header size to 41, which is neither 12 nor
// 40.
INSTANTIATE_TEST_SUITE_P(
    ImagingFiles, ImagingPreviewTable,
    ::testing::Values(
        ReadCase{"ac1015", [] { return DwgSpec{}; }, true},
        ReadCase{"ac1018", [] { return with([](DwgSpec& s) { s.version = "AC1018"; }); }, true},
        ReadCase{"ac1014", [] { return with([](DwgSpec& s) { s.version = "AC1014"; }); }, true},
        ReadCase{"lower_case_version", [] { return with([](DwgSpec& s) { s.version = "ac1015"; }); }, true},
        ReadCase{"ac1012", [] { return with([](DwgSpec& s) { s.version = "AC1012"; }); }, true},
        ReadCase{"ac1021", [] { return with([](DwgSpec& s) { s.version = "AC1021"; }); }, true},
        ReadCase{"ac1024", [] { return with([](DwgSpec& s) { s.version = "AC1024"; }); }, true},
        ReadCase{"ac1027", [] { return with([](DwgSpec& s) { s.version = "AC1027"; }); }, true},
        ReadCase{"ac1032", [] { return with([](DwgSpec& s) { s.version = "AC1032"; }); }, true},
        ReadCase{"ac1009_refused", [] { return with([](DwgSpec& s) { s.version = "AC1009"; }); }, false},
        ReadCase{"ac1033_refused", [] { return with([](DwgSpec& s) { s.version = "AC1033"; }); }, false},
        ReadCase{"not_a_drawing", [] { return with([](DwgSpec& s) { s.version = "GIF89a"; }); }, false},
        ReadCase{"wrong_sentinel", [] { return with([](DwgSpec& s) { s.goodSentinel = false; }); }, false},
        ReadCase{"seeker_past_the_end", [] { return with([](DwgSpec& s) { s.seekerShift = 1 << 30; }); }, false},
        ReadCase{"seeker_off_by_one", [] { return with([](DwgSpec& s) { s.seekerShift = 1; }); }, false},
        ReadCase{"no_entries", [] { return with([](DwgSpec& s) { s.codes = {}; }); }, false},
        ReadCase{"header_and_metafile_only", [] { return with([](DwgSpec& s) {
                                                    // There is no code 2 entry, so the bitmap reader
                                                    // refuses even though a metafile entry is listed.
                                                    s.codes = {1, 3};
                                                  }); }, false},
        ReadCase{"bitmap_entry_first", [] { return with([](DwgSpec& s) {
                                              // The bitmap is listed before the header and still
                                              // draws.
                                              s.codes = {2, 1};
                                            }); }, true},
        ReadCase{"bitmap_entry_beyond_the_file", [] { return with([](DwgSpec& s) { s.bitmapSizeExtra = 100; }); },
                 false},
        ReadCase{"header_size_unknown", [] { return with([](DwgSpec& s) { s.dib[0] = char(41); }); }, false},
        ReadCase{"colour_count_beyond_depth",
                 [] { return with([](DwgSpec& s) {
                        // A 4-bit bitmap claiming 17 colours, one more than its indices can reach.
                        s.dib = makeDib(DibSpec{false, 4, 17});
                      }); }, false},
        ReadCase{"pixels_beyond_the_entry",
                 [] {
                   return with([](DwgSpec& s) {
                     s.dib = makeDib(DibSpec{});
                     // Byte 4 is the low byte of the width, now 200, so the rows need far more
                     // bytes than the entry holds.
                     s.dib[4] = char(200);
                   });
                 },
                 false},
        ReadCase{"eight_bit_all_256_colours", [] { return DwgSpec{}; }, true},
        ReadCase{"eight_bit_16_colours_used",
                 [] { return with([](DwgSpec& s) {
                        // A 16-entry table in an 8-bit bitmap, with the picture at indices 0 to 3.
                        s.dib = makeDib(DibSpec{false, 8, 16});
                      }); }, true},
        ReadCase{"core_header", [] { return with([](DwgSpec& s) {
                                       s.dib = makeDib(DibSpec{true, 8, 0});
                                     }); }, true},
        ReadCase{"four_bit", [] { return with([](DwgSpec& s) {
                                    s.dib = makeDib(DibSpec{false, 4, 0});
                                  }); }, true},
        ReadCase{"twenty_four_bit", [] { return with([](DwgSpec& s) {
                                           s.dib = makeDib(DibSpec{false, 24, 0});
                                         }); },
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// The 2 x 2 picture as a PNG file, and a metafile that fills its whole frame with red.
QByteArray pngOfPicture() {
  QImage img(2, 2, QImage::Format_RGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) img.setPixel(x, y, kPicture[y][x]);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes;
}

QByteArray redMetafile() {
  WmfBuilder w;
  w.record(0x02FC, Bytes().u16(0).u32(0x0000FF).u16(0));  // red brush: slot 0
  w.record(0x012D, Bytes().u16(0));
  w.record(0x02FA, Bytes().u16(5).i16(0).i16(0).u32(0));  // null pen: slot 1
  w.record(0x012D, Bytes().u16(1));
  w.record(0x041B, Bytes().i16(1000).i16(2000).i16(0).i16(0));  // the whole frame
  return w.build(0, 0, 2000, 1000, 1000);
}

// Whatever entry the section holds, as the thumbnails and the preview pane read it.
QImage drawStored(const QByteArray& file, int w, int h, imaging::DwgPictureKind* kind = nullptr) {
  QBuffer buffer;
  buffer.setData(file);
  buffer.open(QIODevice::ReadOnly);
  imaging::DwgStoredPicture picture;
  if (!imaging::ReadDwgStoredPicture(buffer, picture)) return {};
  // kind is set only when reading succeeds.
  if (kind) *kind = picture.kind;
  return imaging::RenderDwgPicture(imaging::DecodeDwgStoredPicture(picture), w, h);
}

// The cases fix a preference, not table order: a bitmap beats a PNG listed before it, and a PNG
// beats a metafile listed first. A damaged PNG or a filler metafile gives no picture.
TEST(ImagingStoredPictures, EachEntryKindDrawsAndABitmapComesFirst) {
  using K = imaging::DwgPictureKind;
  const struct {
    const char* name;
    DwgSpec spec;
    K kind;  // None: no picture
  } cases[] = {
      {"png_of_2013", with([](DwgSpec& s) {
         s.version = "AC1027";
         s.codes = {1, 6};
         s.png = pngOfPicture();
       }),
       K::Png},
      {"bitmap_before_png", with([](DwgSpec& s) {
         s.codes = {1, 6, 2};
         s.png = pngOfPicture();
       }),
       K::Bitmap},
      {"png_before_metafile", with([](DwgSpec& s) {
         s.codes = {3, 6};
         s.png = pngOfPicture();
         s.wmf = redMetafile();
       }),
       K::Png},
      {"metafile_only", with([](DwgSpec& s) {
         s.codes = {1, 3};
         s.wmf = redMetafile();
       }),
       K::Metafile},
      {"header_only", with([](DwgSpec& s) {
         s.version = "AC1032";
         s.codes = {1};
       }),
       K::None},
      {"png_damaged", with([](DwgSpec& s) {
         s.codes = {1, 6};
         s.png = pngOfPicture().left(30);
       }),
       K::None},
      {"metafile_damaged", with([](DwgSpec& s) {
         s.codes = {1, 3};
       }),
       K::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    K kind = K::None;
    const QImage img = drawStored(makeDwg(c.spec), 12, 12, &kind);
    if (c.kind == K::None) {
      EXPECT_TRUE(img.isNull());
      continue;
    }
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(kind, c.kind);
    // The metafile is checked at the render's centre, and its red is not exchanged.
    if (c.kind == K::Metafile)
      EXPECT_EQ(at(img, 6, 6), qRgb(255, 0, 0));
    else
      expectPicture(img);
  }
}

// A stored picture as the programs that save drawings make it: 64 x 40, a background, a rectangle,
// its diagonal and a long side in the line colour, a red line across.
constexpr int kSceneW = 64, kSceneH = 40;
QImage lineDrawing(QRgb background, QRgb lines) {
  QImage img(kSceneW, kSceneH, QImage::Format_RGB32);
  img.fill(background);
  QPainter p(&img);
  p.setPen(QColor::fromRgb(lines));
  p.drawRect(8, 6, 47, 27);
  p.drawLine(8, 6, 55, 33);
  p.setPen(QColor(255, 0, 0));
  p.drawLine(12, 20, 50, 20);
  return img;
}

QByteArray pngOf(const QImage& img) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes;
}

// The same picture as an 8-bit packed bitmap with its own palette, as older files store it.
QByteArray dibOf(const QImage& img) {
  const QImage indexed = img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
  const QList<QRgb> table = indexed.colorTable();
  Bytes b;
  b.u32(40).i32(img.width()).i32(img.height()).u16(1).u16(8).u32(0).u32(0).i32(0).i32(0);
  // colorsUsed is the table's length, so the bitmap stores only the colours the conversion
  // produced.
  b.u32(uint32_t(table.size())).u32(0);
  for (QRgb c : table) b.u8(qBlue(c)).u8(qGreen(c)).u8(qRed(c)).u8(0);
  for (int y = img.height() - 1; y >= 0; --y) {
    for (int x = 0; x < img.width(); ++x) b.u8(indexed.constScanLine(y)[x]);
    // Header and table take 40 + 4n bytes, a multiple of four, so padding the whole buffer pads
    // each row; 64-pixel rows need no padding.
    b.pad(4);
  }
  return b.data();
}

// Where a picture pixel lands when the picture is stretched into the inner rectangle of an out-wide
// preview (the reader takes picture pixel x * picture / inner for inner pixel x).
int landing(int source, int picture, int out) {
  const int inner = out - 4;
  return 2 + (source * inner + picture - 1) / picture;
}

// Black or dark grey stored backgrounds are shown white with black lines, while white and pale
// grey are kept. Each scene is stored as a PNG entry and as a bitmap entry, and is drawn at two
// sizes.
TEST(ImagingStoredBackgrounds, DarkPicturesShowOnWhiteAndLightOnesAsStored) {
  const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0), red = qRgb(255, 0, 0);
  const struct {
    const char* name;
    QRgb background, lines;      // as stored
    QRgb shownBack, shownLines;  // as shown
  } cases[] = {
      {"white_of_newer_files", white, black, white, black},
      {"dark_grey_of_newer_files", qRgb(33, 40, 48), white, white, black},
      {"black_of_older_files", black, white, white, black},
      {"pale_grey_kept", qRgb(240, 240, 240), qRgb(0, 0, 128), qRgb(240, 240, 240), qRgb(0, 0, 128)},
  };
  const struct {
    const char* name;
    int w, h;
  } sizes[] = {{"thumbnail_one_to_one", kSceneW + 4, kSceneH + 4}, {"preview_pane", 368, 168}};
  for (const auto& c : cases) {
    const QImage scene = lineDrawing(c.background, c.lines);
    const struct {
      const char* name;
      DwgSpec spec;
    } files[] = {
        {"png_entry", with([&](DwgSpec& s) {
           s.version = "AC1032";
           s.codes = {1, 6};
           s.png = pngOf(scene);
         })},
        {"bitmap_entry", with([&](DwgSpec& s) {
           s.version = "AC1024";
           s.dib = dibOf(scene);
         })},
    };
    for (const auto& f : files)
      for (const auto& size : sizes) {
        SCOPED_TRACE(std::string(c.name) + " " + f.name + " " + size.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.dwg"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(makeDwg(f.spec));
        out.close();
        // The reader the preview pane uses, and the one the thumbnails use.
        const QImage pane = CDwgPreviewReader().Draw(path, size.w, size.h);
        const QImage thumb = imaging::DrawDwgPreviewFile(path, size.w, size.h);
        ASSERT_FALSE(pane.isNull());
        EXPECT_EQ(pane, thumb);
        auto shown = [&](int x, int y) {
          return at(pane, landing(x, kSceneW, size.w), landing(y, kSceneH, size.h));
        };
        EXPECT_EQ(shown(2, 2), c.shownBack);
        EXPECT_EQ(shown(30, 10), c.shownBack);
        EXPECT_EQ(shown(8, 15), c.shownLines);   // left side
        EXPECT_EQ(shown(30, 33), c.shownLines);  // bottom side
        // The red line at y 20 keeps its colour whatever the background.
        EXPECT_EQ(shown(30, 20), red);
        // Nothing of a dark stored background is left for the lines to vanish in.
        int back = 0;
        for (int y = 2; y < size.h - 2; ++y)
          for (int x = 2; x < size.w - 2; ++x) back += at(pane, x, y) == c.shownBack;
        // More than 80% of the inner rectangle must show the shown background, so no large area of
        // the dark stored one remains.
        EXPECT_GT(back, (size.w - 4) * (size.h - 4) * 8 / 10);
      }
  }
}

// A dark picture without one background colour (an aerial photo of a site) is no line drawing:
// exchanging its commonest colour for white would turn it into noise.
TEST(ImagingStoredBackgrounds, ADarkPictureWithoutOneBackgroundIsShownAsStored) {
  QImage photo(kSceneW, kSceneH, QImage::Format_RGB32);
  const QRgb bands[] = {qRgb(51, 51, 51), qRgb(102, 102, 102), qRgb(40, 60, 30), qRgb(255, 255, 255)};
  // (x + y) % 4 gives each colour exactly a quarter of the 64 x 40 pixels.
  for (int x = 0; x < kSceneW; ++x)
    for (int y = 0; y < kSceneH; ++y) photo.setPixel(x, y, bands[(x + y) % 4]);
  const QImage shown = imaging::RenderDwgPicture(photo, kSceneW + 4, kSceneH + 4);
  ASSERT_FALSE(shown.isNull());
  // Drawn one to one inside the two-pixel frame, every pixel must be as stored.
  for (int y = 0; y < kSceneH; ++y)
    for (int x = 0; x < kSceneW; ++x) ASSERT_EQ(at(shown, x + 2, y + 2), photo.pixel(x, y)) << x << "," << y;
}

TEST(ImagingStoredBackgrounds, TheMostCommonColourIsTheBackground) {
  EXPECT_EQ(imaging::StoredPictureBackground(lineDrawing(qRgb(33, 40, 48), qRgb(255, 255, 255))), qRgb(33, 40, 48));
  EXPECT_EQ(imaging::StoredPictureBackground(lineDrawing(qRgb(255, 255, 255), qRgb(0, 0, 0))), qRgb(255, 255, 255));
  // A big picture is sampled, not counted whole, and still finds it.
  QImage big(3000, 2000, QImage::Format_RGB32);
  big.fill(qRgb(33, 40, 48));
  // The top 300 of 2000 rows are white (15%), so the dark colour's share is 0.85, and sampling may
  // miss it by 0.01.
  QPainter(&big).fillRect(0, 0, 3000, 300, Qt::white);
  double share = 0;
  EXPECT_EQ(imaging::StoredPictureBackground(big, &share), qRgb(33, 40, 48));
  EXPECT_NEAR(share, 0.85, 0.01);
  EXPECT_TRUE(imaging::IsDarkBackground(qRgb(0, 0, 0)));
  EXPECT_TRUE(imaging::IsDarkBackground(qRgb(33, 40, 48)));
  EXPECT_FALSE(imaging::IsDarkBackground(qRgb(255, 255, 255)));
  EXPECT_FALSE(imaging::IsDarkBackground(qRgb(240, 240, 240)));
}

TEST(ImagingPreviewDraw, CoreAndInfoHeadersGiveTheSamePixels) {
  // The same 2 x 2 picture, once behind a 40-byte info header with 4-byte entries and once behind
  // a 12-byte core header with 3-byte entries.
  const QImage info = draw(makeDwg(DwgSpec{}), 40, 30);
  const QImage core = draw(makeDwg(with([](DwgSpec& s) { s.dib = makeDib(DibSpec{true, 8, 0}); })), 40, 30);
  ASSERT_FALSE(info.isNull());
  EXPECT_EQ(info, core);
}

TEST(ImagingPreviewDraw, FillsTheInnerRectangleWhateverItsProportions) {
  const QImage img = draw(makeDwg(DwgSpec{}), 368, 168);
  ASSERT_EQ(img.size(), QSize(368, 168));
  EXPECT_EQ(img.format(), QImage::Format_RGB888);
  // 364 x 164 from (2, 2): each source pixel 182 x 82.
  EXPECT_EQ(at(img, 2, 2), qRgb(255, 255, 255));  // black became white
  // (183, 83) is the last pixel of the first block; x 184 and y 84 start the next column and the
  // next row.
  EXPECT_EQ(at(img, 183, 83), qRgb(255, 255, 255));
  EXPECT_EQ(at(img, 184, 2), qRgb(0, 0, 0));   // white became black
  EXPECT_EQ(at(img, 2, 84), qRgb(255, 0, 0));  // red stays red
  EXPECT_EQ(at(img, 365, 165), qRgb(255, 255, 255));
  // The etched frame: shadow grey outside top-left, its white lines now black.
  EXPECT_EQ(at(img, 0, 0), qRgb(128, 128, 128));
  EXPECT_EQ(at(img, 1, 1), qRgb(0, 0, 0));
  EXPECT_EQ(at(img, 367, 167), qRgb(0, 0, 0));
  EXPECT_EQ(at(img, 366, 166), qRgb(128, 128, 128));
}

TEST(ImagingPreviewDraw, RefusesSizesThatCannotHoldAFrame) {
  const QByteArray file = makeDwg(DwgSpec{});
  // Zero, negative and very wide sizes give nothing; 4 x 4 is the two-pixel frame on each side
  // with no inner rectangle, and it still draws.
  EXPECT_TRUE(draw(file, 0, 10).isNull());
  EXPECT_TRUE(draw(file, 10, -1).isNull());
  EXPECT_TRUE(draw(file, 100000, 10).isNull());
  EXPECT_FALSE(draw(file, 4, 4).isNull());  // frame only
}

TEST(ImagingSwapColours, ExchangesTheTwoColoursAndSkipsRowPadding) {
  // 2 x 2, rows of 8 bytes: white, black | pad pad ; red, white | pad pad
  unsigned char bits[16] = {0xFF, 0xFF, 0xFF, 0, 0, 0, 0xAB, 0xCD, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x12, 0x34};
  // Twenty-four-bit rows are padded to four bytes: 2 pixels take 6 bytes, padded to 8, while 4
  // take 12 and stay. The swap exchanges white and black both ways in one pass and leaves red and
  // the padding untouched.
  EXPECT_EQ(Dib24RowBytes(2), 8);
  EXPECT_EQ(Dib24RowBytes(4), 12);
  SwapDibColors(0xFFFFFF, 0x000000, 0x000000, 0xFFFFFF, 2, 2, bits);
  const unsigned char want[16] = {0, 0, 0, 0xFF, 0xFF, 0xFF, 0xAB, 0xCD, 0, 0, 0xFF, 0, 0, 0, 0x12, 0x34};
  EXPECT_EQ(0, memcmp(bits, want, 16));
}

TEST(ImagingDwgPreviewReaderClass, ReportsTheHeaderItRead) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.dwg"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(makeDwg(with([](DwgSpec& s) { s.dib = makeDib(DibSpec{false, 8, 16}); })));
  f.close();
  CDwgPreviewReader reader;
  const QImage img = reader.Draw(path, 12, 12);
  ASSERT_FALSE(img.isNull());
  expectPicture(img);
  // After Draw the reader keeps the bitmap's header fields; 16 colours at four bytes each give the
  // 64-byte table.
  EXPECT_EQ(reader.m_nColors, 16);
  EXPECT_TRUE(reader.m_bInfoHeader);
  EXPECT_EQ(reader.m_nWidth, 2);
  EXPECT_EQ(reader.m_nHeight, 2);
  EXPECT_EQ(reader.m_nBitCount, 8);
  EXPECT_EQ(reader.GetColorTableSize(), 64);
  ASSERT_NE(reader.GetBits(), nullptr);
  EXPECT_EQ(reader.GetBits()[0], 2);  // bottom row, red: palette index 2 of the 16 (base 0 + 2)
  // A missing file draws nothing.
  EXPECT_TRUE(CDwgPreviewReader().Draw(dir.filePath(QStringLiteral("missing.dwg")), 12, 12).isNull());
}

// The previews stored in the public sample drawings of the versions we read all draw.
TEST(ImagingSamplePreviews, EveryDrawingWithAStoredPictureDrawsIt) {
  SKIP_WITHOUT_SAMPLES();
  QFile manifest(QString::fromStdString((samplesDir() / "MANIFEST.tsv").string()));
  ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
  int drawn = 0, without = 0;
  QTextStream in(&manifest);
  while (!in.atEnd()) {
    const QStringList cols = in.readLine().split(QLatin1Char('\t'));
    // Only rows with at least six columns whose fifth names a DWG AC10 version are checked; the
    // sixth column lists the stored pictures.
    if (cols.size() < 6 || !cols[4].startsWith(QLatin1String("DWG AC10"))) continue;
    SCOPED_TRACE(cols[0].toStdString());
    const QString path = QString::fromStdString((samplesDir() / cols[0].toStdString()).string());
    const bool hasBitmap = cols[5].contains(QLatin1String("BMP ")) || cols[5].contains(QLatin1String("PNG "));
    CDwgPreviewReader reader;
    const QImage img = reader.Draw(path, 368, 168);
    // A drawing must draw exactly when its sixth column names a BMP or PNG entry.
    EXPECT_EQ(img.isNull(), !hasBitmap);
    if (img.isNull()) {
      ++without;
      continue;
    }
    ++drawn;
    EXPECT_EQ(img.size(), QSize(368, 168));
    EXPECT_GT(reader.m_nWidth, 0);
  }
  EXPECT_GT(drawn, 0);
  // Reports how many samples drew and how many had no bitmap or PNG preview.
  std::printf("previews drawn: %d, files without a bitmap preview: %d\n", drawn, without);
}

}  // namespace
