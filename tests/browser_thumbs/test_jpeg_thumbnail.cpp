#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "ThumbFixtures.h"
#include "imaging/JpegHead.h"
#include "imaging/thumbs/JpegThumbnail.h"
#include "imaging/thumbs/ThumbnailMaker.h"
#include "tests/common/JpegFixtures.h"

using namespace imaging;
using namespace jpegfix;

namespace {

const QRgb kRed = qRgb(220, 30, 30), kGreen = qRgb(30, 200, 40), kBlue = qRgb(30, 40, 220),
           kYellow = qRgb(240, 220, 20);

QImage Shrunk(const QByteArray& file, QSize bound, JpegSource* source, QSize* original = nullptr) {
  return ShrinkJpeg(reinterpret_cast<const unsigned char*>(file.constData()), std::size_t(file.size()), bound, original,
                    source);
}

int Distance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The colours at the middles of the four quarters: top-left, top-right, bottom-left, bottom-right.
void ExpectQuarters(const QImage& image, QRgb tl, QRgb tr, QRgb bl, QRgb br) {
  ASSERT_FALSE(image.isNull());
  const int w = image.width(), h = image.height();
  EXPECT_LE(Distance(image.pixel(w / 4, h / 4), tl), 24) << "top left";
  EXPECT_LE(Distance(image.pixel(3 * w / 4, h / 4), tr), 24) << "top right";
  EXPECT_LE(Distance(image.pixel(w / 4, 3 * h / 4), bl), 24) << "bottom left";
  EXPECT_LE(Distance(image.pixel(3 * w / 4, 3 * h / 4), br), 24) << "bottom right";
}

// A photo of 1200 x 900 upright quarters, stored as a camera held that way stores it.
struct Stored {
  int orientation;
  QRgb tl, tr, bl, br;  // the stored picture's quarters
};
// Stored so that each orientation shows red, green / blue, yellow upright.
const Stored kOrientations[] = {
    {1, kRed, kGreen, kBlue, kYellow}, {2, kGreen, kRed, kYellow, kBlue}, {3, kYellow, kBlue, kGreen, kRed},
    {4, kBlue, kYellow, kRed, kGreen}, {5, kRed, kBlue, kGreen, kYellow}, {6, kGreen, kYellow, kRed, kBlue},
    {7, kYellow, kGreen, kBlue, kRed}, {8, kBlue, kRed, kYellow, kGreen},
};

QImage StoredPicture(const Stored& s, int scale = 1) {
  const bool turned = s.orientation >= 5;
  return Quarters((turned ? 900 : 1200) / scale, (turned ? 1200 : 900) / scale, s.tl, s.tr, s.bl, s.br);
}

QByteArray Thumb(const QImage& picture, QSize size) {
  return Jpeg(picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

// What the camera stored is what the decode gives: the same picture within JPEG's losses.
TEST(JpegThumbnail, TheExifThumbnailGivesThePictureTheDecodeGives) {
  QImage picture = Quarters(1600, 1200, kRed, kGreen, kBlue, kYellow);
  {
    QPainter p(&picture);  // detail across the quarters
    QLinearGradient g(0, 0, 1600, 1200);
    g.setColorAt(0, QColor(255, 255, 255, 0));
    g.setColorAt(1, QColor(0, 0, 0, 120));
    p.fillRect(picture.rect(), g);
    p.setBrush(Qt::white);
    p.drawEllipse(QPoint(800, 600), 300, 300);
  }
  const QByteArray plain = Jpeg(picture);
  const QByteArray camera = WithExif(plain, 1, Thumb(picture, QSize(160, 120)));
  for (const QSize bound : {QSize(184, 84), QSize(100, 100), QSize(160, 120)}) {
    SCOPED_TRACE(bound.width());
    JpegSource exif = JpegSource::None, decoded = JpegSource::None;
    QSize original;
    const QImage a = Shrunk(camera, bound, &exif, &original), b = Shrunk(plain, bound, &decoded);
    EXPECT_EQ(exif, JpegSource::Exif);
    EXPECT_EQ(decoded, JpegSource::Decoded);
    EXPECT_EQ(original, QSize(1600, 1200));
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a.size(), QSize(1600, 1200).scaled(bound, Qt::KeepAspectRatio));
    std::vector<int> d;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) d.push_back(Distance(a.pixel(x, y), b.pixel(x, y)));
    std::sort(d.begin(), d.end());
    EXPECT_LT(std::accumulate(d.begin(), d.end(), 0.0) / double(d.size()), 6.0) << "mean difference";
    // Only pixels on sharp edges, which the two shrink a little differently, differ more.
    EXPECT_LT(d[d.size() * 98 / 100], 32) << "98th percentile";
  }
}

// Both the camera's thumbnail and the decoded picture are shown upright, whichever way the camera
// was held, and the cell is sized for the upright picture.
TEST(JpegThumbnail, EveryOrientationIsShownUpright) {
  for (const Stored& s : kOrientations) {
    SCOPED_TRACE(s.orientation);
    const QImage stored = StoredPicture(s);
    const QSize thumbSize = s.orientation >= 5 ? QSize(120, 160) : QSize(160, 120);
    const QByteArray withThumb = WithExif(Jpeg(stored), s.orientation, Thumb(stored, thumbSize));
    const QByteArray withoutThumb = WithExif(Jpeg(stored), s.orientation, QByteArray());
    for (const QByteArray* file : {&withThumb, &withoutThumb}) {
      JpegSource source = JpegSource::None;
      QSize original;
      const QImage image = Shrunk(*file, QSize(184, 84), &source, &original);
      EXPECT_EQ(source, file == &withThumb ? JpegSource::Exif : JpegSource::Decoded);
      EXPECT_EQ(original, QSize(1200, 900));
      EXPECT_EQ(image.size(), QSize(112, 84));
      ExpectQuarters(image, kRed, kGreen, kBlue, kYellow);
    }
  }
}

// The list's cell of a photo taken with the camera turned: a landscape frame, the picture upright,
// whether the file gives its thumbnail or is decoded, also when large blocks (a colour profile in
// pieces) come before the frame header.
TEST(JpegThumbnail, ATurnedPhotosCellShowsItUpright) {
  QTemporaryDir dir;
  const Stored& turned = kOrientations[5];  // orientation 6: stored on its side
  ASSERT_EQ(turned.orientation, 6);
  const QImage stored = StoredPicture(turned);
  QByteArray profile;
  for (int i = 0; i < 3; ++i)
    profile += QByteArray("\xFF\xE2\xFF\xF0", 4) + QByteArray(0xFFF0 - 2, char(i));  // three 64 KB blocks
  const QByteArray noThumb = WithExif(Jpeg(stored), 6, QByteArray());
  const struct {
    const char* name;
    QByteArray file;
  } cases[] = {
      {"IMG_0001.JPG", WithExif(Jpeg(stored), 6, Thumb(stored, QSize(120, 160)))},
      {"IMG_0002.JPG", noThumb},
      {"IMG_0003.jpeg", noThumb.left(2) + profile + noThumb.mid(2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(c.name);
    ASSERT_TRUE(thumbfix::WriteBytes(path, c.file));
    ThumbnailStyle style;
    style.cell = QSize(184, 84);
    const Thumbnail thumb = MakeThumbnail(path, style, nullptr);
    ASSERT_EQ(thumb.kind, ThumbnailKind::Image);
    // 1200 x 900 upright in 184 x 84: a 112 x 84 frame from x = 36, the picture 2 pixels inside it.
    ASSERT_EQ(thumb.image.size(), QSize(184, 84));
    EXPECT_EQ(thumb.image.pixel(35, 40) & 0xFFFFFF, style.face & 0xFFFFFF) << "left of the frame";
    ExpectQuarters(thumb.image.copy(38, 2, 108, 80), kRed, kGreen, kBlue, kYellow);
  }
}

// A thumbnail that is too small, shows another shape, is damaged or lies elsewhere is not used:
// the picture is decoded instead, and shown right.
TEST(JpegThumbnail, AThumbnailThatWillNotDoGivesWayToTheDecode) {
  const Stored& upright = kOrientations[0];
  const QImage picture = StoredPicture(upright);
  const QByteArray jpeg = Jpeg(picture);
  const QByteArray good = Thumb(picture, QSize(160, 120));
  // Cut short halfway through its coded data.
  const qsizetype scan = good.indexOf(QByteArray("\xFF\xDA", 2));
  ASSERT_GT(scan, 0);
  const QByteArray damaged = good.left(scan + (good.size() - scan) / 2);
  // A 4:3 thumbnail with black bars above and below a 3:2 picture.
  QImage letterbox(160, 120, QImage::Format_RGB32);
  letterbox.fill(Qt::black);
  QPainter(&letterbox).drawImage(0, 7, Quarters(160, 106, kRed, kGreen, kBlue, kYellow));
  QByteArray notJpeg = good;
  notJpeg[0] = 'X';
  const struct {
    const char* name;
    QByteArray file;
    QSize bound;
  } cases[] = {
      {"smaller than the cell", WithExif(jpeg, 1, good), QSize(400, 300)},
      {"letterboxed 4:3 thumbnail of a 3:2 picture",
       WithExif(Jpeg(Quarters(1500, 1000, kRed, kGreen, kBlue, kYellow)), 1, Jpeg(letterbox)), QSize(184, 84)},
      {"thumbnail cut short", WithExif(jpeg, 1, damaged), QSize(184, 84)},
      {"not a JPEG", WithExif(jpeg, 1, notJpeg), QSize(184, 84)},
      {"offset past the block", WithExif(jpeg, 1, good, false, 100000), QSize(184, 84)},
      {"offset into the directory", WithExif(jpeg, 1, good, false, -40), QSize(184, 84)},
      {"picture fits the cell as it is", WithExif(Jpeg(Quarters(100, 75, kRed, kGreen, kBlue, kYellow)), 1, good),
       QSize(184, 84)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JpegSource source = JpegSource::None;
    const QImage image = Shrunk(c.file, c.bound, &source);
    EXPECT_EQ(source, JpegSource::Decoded);
    ExpectQuarters(image, kRed, kGreen, kBlue, kYellow);
  }
}

TEST(JpegHead, ReadsSizeOrientationAndThumbnailInEitherByteOrder) {
  const QByteArray jpeg = Jpeg(Quarters(64, 48, kRed, kGreen, kBlue, kYellow));
  const QByteArray thumb = Jpeg(Quarters(16, 12, kRed, kGreen, kBlue, kYellow));
  for (const bool big : {false, true}) {
    const QByteArray file = WithExif(jpeg, 8, thumb, big);
    JpegHead head;
    ASSERT_TRUE(ReadJpegHead(reinterpret_cast<const unsigned char*>(file.constData()), std::size_t(file.size()), head));
    EXPECT_EQ(head.width, 64);
    EXPECT_EQ(head.height, 48);
    EXPECT_EQ(head.components, 3);
    EXPECT_EQ(head.orientation, 8);
    ASSERT_EQ(head.thumbSize, std::size_t(thumb.size()));
    EXPECT_EQ(file.mid(qsizetype(head.thumbOffset), thumb.size()), thumb);
  }
}

// Bytes cut anywhere before the frame header, or an EXIF block whose counts run past it, never
// read outside the data (the sanitizer build checks) and give no thumbnail.
TEST(JpegHead, CutOrLyingHeadsAreRefused) {
  const QByteArray file = WithExif(Jpeg(Quarters(64, 48, kRed, kGreen, kBlue, kYellow)), 6,
                                   Jpeg(Quarters(16, 12, kRed, kGreen, kBlue, kYellow)));
  JpegHead head;
  const auto* data = reinterpret_cast<const unsigned char*>(file.constData());
  ASSERT_TRUE(ReadJpegHead(data, std::size_t(file.size()), head));
  const std::size_t frameAt = std::size_t(file.indexOf(QByteArray("\xFF\xC0", 2)));
  for (std::size_t cut = 0; cut < frameAt + 8; ++cut) {
    QByteArray part = file.left(qsizetype(cut));  // its own allocation, so reading past it is caught
    EXPECT_FALSE(ReadJpegHead(reinterpret_cast<const unsigned char*>(part.constData()), part.size(), head)) << cut;
  }
  QByteArray lying = file;
  lying[4 + 2 + 6 + 8] = char(0xFF);  // IFD0 claims 255 entries more than the block holds
  lying[4 + 2 + 6 + 9] = char(0xFF);
  ASSERT_TRUE(ReadJpegHead(reinterpret_cast<const unsigned char*>(lying.constData()), std::size_t(lying.size()), head));
  EXPECT_EQ(head.width, 64);
  EXPECT_EQ(head.orientation, 1);
  EXPECT_EQ(head.thumbSize, 0u);
}
