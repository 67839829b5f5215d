#include "imaging/thumbs/JpegThumbnail.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <cstdlib>

#include "imaging/ImageFile.h"
#include "imaging/ImageLimits.h"
#include "imaging/JpegHead.h"
#include "imaging/thumbs/JpegDcDecode.h"
#include "imaging/thumbs/JpegDecode.h"

namespace imaging {
namespace {

// EXIF blocks are at most 64 KB; this much of a file holds the markers up to the frame header
// of nearly every photo.
constexpr qint64 kHeadBytes = 96 * 1024;
// Beyond this the markers before the frame header are not followed.
constexpr qint64 kMaxHeadBytes = 16 * 1024 * 1024;

// What is asked of one JPEG, in the stored (not yet turned) orientation.
struct Plan {
  JpegHead head;
  QSize stored;  // the picture as stored
  QSize target;  // what it is shrunk to; equal to stored when it already fits
  bool turned() const { return head.orientation >= 5; }
};

bool MakePlan(const unsigned char* data, std::size_t size, QSize bound, Plan& plan) {
  if (bound.isEmpty() || !ReadJpegHead(data, size, plan.head)) return false;
  if (!SaneImageSize(plan.head.width, plan.head.height)) return false;
  plan.stored = QSize(plan.head.width, plan.head.height);
  // bound applies to the upright picture: a picture turned by 90 degrees fits it transposed.
  const QSize storedBound = plan.turned() ? bound.transposed() : bound;
  plan.target = plan.stored;
  if (plan.stored.width() > storedBound.width() || plan.stored.height() > storedBound.height())
    plan.target = plan.stored.scaled(storedBound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  return true;
}

// The thumbnail shows the picture when its aspect is the picture's within about a pixel (some
// cameras store 4:3 thumbnails with black bars for 3:2 photos; those are not used).
bool SameAspect(QSize thumb, QSize picture) {
  const qint64 cross = qint64(thumb.height()) * picture.width() - qint64(thumb.width()) * picture.height();
  return std::llabs(cross) <= std::max(picture.width(), picture.height());
}

QImage FromExif(const unsigned char* data, std::size_t size, const Plan& plan) {
  const JpegHead& h = plan.head;
  if (h.thumbSize == 0 || plan.target == plan.stored || h.thumbOffset > size || h.thumbSize > size - h.thumbOffset)
    return {};
  bool damaged = false;
  QImage thumb = DecodeJpegScaled(data + h.thumbOffset, h.thumbSize, 8, &damaged);
  if (thumb.isNull() || damaged || thumb.width() < plan.target.width() || thumb.height() < plan.target.height() ||
      !SameAspect(thumb.size(), plan.stored))
    return {};
  return thumb;
}

// The smallest scale in eighths whose decode is at least the target (libjpeg rounds sizes up).
int EighthsFor(const Plan& plan) {
  for (int m = 1; m < 8; ++m) {
    const qint64 w = (qint64(plan.stored.width()) * m + 7) / 8, h = (qint64(plan.stored.height()) * m + 7) / 8;
    if (w >= plan.target.width() && h >= plan.target.height()) return m;
  }
  return 8;
}

// Pictures libjpeg does not give as RGB (CMYK) go through Qt's reader.
QImage DecodeWithQt(QIODevice* device, const Plan& plan) {
  QImageReader reader(device, "jpeg");
  reader.setAutoTransform(false);  // turned below, like the other paths
  if (plan.target != plan.stored) reader.setScaledSize(plan.target);
  reader.setAllocationLimit(int(kMaxPixels * 4 / (1024 * 1024)) + 1);
  QImage image;
  if (!reader.read(&image)) return {};
  return image;
}

QImage Decoded(const unsigned char* data, std::size_t size, const Plan& plan) {
  if (plan.head.components == 4) {
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    return buffer.open(QIODevice::ReadOnly) ? DecodeWithQt(&buffer, plan) : QImage();
  }
  const int eighths = EighthsFor(plan);
  if (eighths == 1) {
    QImage image = DecodeJpegDc(data, size);
    if (!image.isNull()) return image;
  }
  return DecodeJpegScaled(data, size, eighths);
}

QImage Finish(QImage image, const Plan& plan, QSize* original) {
  if (image.isNull()) return {};
  if (image.size() != plan.target) image = image.scaled(plan.target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (original) *original = plan.turned() ? plan.stored.transposed() : plan.stored;
  return OrientedImage(image, plan.head.orientation);
}

void SetSource(JpegSource* source, JpegSource value) {
  if (source) *source = value;
}

}  // namespace

QImage ShrinkJpeg(const unsigned char* data, std::size_t size, QSize bound, QSize* original, JpegSource* source) {
  SetSource(source, JpegSource::None);
  if (original) *original = QSize();
  Plan plan;
  if (!data || !MakePlan(data, size, bound, plan)) return {};
  QImage image = FromExif(data, size, plan);
  if (!image.isNull()) {
    SetSource(source, JpegSource::Exif);
    return Finish(std::move(image), plan, original);
  }
  image = Finish(Decoded(data, size, plan), plan, original);
  if (!image.isNull()) SetSource(source, JpegSource::Decoded);
  return image;
}

QImage ShrinkJpegFile(const QString& path, QSize bound, QSize* original, JpegSource* source) {
  SetSource(source, JpegSource::None);
  if (original) *original = QSize();
  QFile file;
  if (!imaging::OpenRegularFile(file, path)) return {};
  const qint64 size = file.size();
  if (size <= 0 || size > kMaxFileBytes) return {};
  // The head, grown until it holds the frame header (blocks before it can be large).
  QByteArray head;
  Plan plan;
  for (qint64 want = std::min(size, kHeadBytes);; want = std::min(size, want * 4)) {
    const qint64 had = head.size();
    head.resize(qsizetype(want));
    const qint64 n = file.read(head.data() + had, want - had);
    head.resize(qsizetype(had + std::max<qint64>(n, 0)));
    if (MakePlan(reinterpret_cast<const unsigned char*>(head.constData()), std::size_t(head.size()), bound, plan))
      break;
    if (n <= 0 || head.size() >= size || head.size() >= kMaxHeadBytes) return {};
  }
  const auto* data = reinterpret_cast<const unsigned char*>(head.constData());
  QImage image = FromExif(data, std::size_t(head.size()), plan);
  if (!image.isNull()) {
    SetSource(source, JpegSource::Exif);
    return Finish(std::move(image), plan, original);
  }
  if (plan.head.components == 4) {
    if (!file.seek(0)) return {};
    image = DecodeWithQt(&file, plan);
  } else {
    // The rest of the file is read as the decoder goes, through a small buffer. An eighth needs
    // only each block's DC; what that reader refuses goes through libjpeg from where the head ends.
    const int eighths = EighthsFor(plan);
    if (eighths == 1) {
      image = DecodeJpegDc(data, std::size_t(head.size()), &file);
      if (image.isNull() && !file.seek(head.size())) return {};
    }
    if (image.isNull()) image = DecodeJpegScaled(data, std::size_t(head.size()), &file, eighths);
  }
  image = Finish(std::move(image), plan, original);
  if (!image.isNull()) SetSource(source, JpegSource::Decoded);
  return image;
}

}  // namespace imaging
