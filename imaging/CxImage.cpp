#include "imaging/CxImage.h"

#include "imaging/GifWriter.h"
#include "imaging/ImageCodes.h"
#include "imaging/ImageFile.h"
#include "imaging/ImageLimits.h"
#include "imaging/JpegHead.h"
#include "imaging/Orientation.h"
#include "imaging/PcxReader.h"
#include "imaging/TgaReader.h"
#include "util/RegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cmath>

using namespace imaging;

namespace {

uint16_t depthOf(const QImage& image) {
  switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return 1;
    case QImage::Format_Indexed8: return image.colorCount() <= 2 ? 1 : image.colorCount() <= 16 ? 4 : 8;
    case QImage::Format_RGB32:
    case QImage::Format_RGB888:
    case QImage::Format_BGR888: return 24;
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: return 32;
    default: return uint16_t(image.depth());
  }
}

}  // namespace

CxImage::CxImage(int type) : m_type(type) {}

CxImage::CxImage(const QString& path, int type) : m_type(type) { Load(path, type); }

bool CxImage::Load(const QString& path, int type) {
  Destroy();
  m_type = type;
  if (type == kCodeTga || type == kCodePcx) {
    QByteArray bytes;
    if (!ReadWholeFile(path, bytes, &m_lastError)) return false;
    int bpp = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    QImage img = type == kCodeTga ? ReadTga(p, size_t(bytes.size()), &bpp, &m_lastError)
                                  : ReadPcx(p, size_t(bytes.size()), &bpp, &m_lastError);
    if (img.isNull()) return false;
    m_image = std::move(img);
    m_bpp = uint16_t(bpp);
    return true;
  }
  const char* format = QtFormatForCode(type);
  if (!format) {
    m_lastError = QStringLiteral("unknown image type code %1").arg(type);
    return false;
  }
  if (type == kCodeJpg) return LoadPhoto(path);
  QByteArray bytes;
  if (!ReadWholeFile(path, bytes, &m_lastError)) return false;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return false;
  QImageReader reader(&buffer, format);
  // Scanners and cameras that save TIFF keep portrait pages as landscape pixels and an
  // orientation tag, as photos do.
  reader.setAutoTransform(true);
  return ReadWith(reader);
}

bool CxImage::LoadPhoto(const QString& path) {
  QByteArray bytes;
  if (!ReadWholeFile(path, bytes, &m_lastError)) return false;
  // The orientation comes from the head; a damaged EXIF block gives none, and the picture
  // shows as it lies.
  JpegHead head;
  const int orientation =
      ReadJpegHead(reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size()), head)
          ? head.orientation
          : 1;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return false;
  QImageReader reader(&buffer, "jpeg");
  reader.setAutoTransform(false);  // turned below, as thumbnails are
  if (!ReadWith(reader)) return false;
  QImage upright = OrientedImage(m_image, orientation);
  if (upright.isNull()) {
    Destroy();
    m_lastError = QStringLiteral("out of memory");
    return false;
  }
  m_image = std::move(upright);
  return true;
}

bool CxImage::ReadWith(QImageReader& reader) {
  const QSize size = reader.size();
  if (size.isValid() && !SaneImageSize(size.width(), size.height())) {
    m_lastError = QStringLiteral("image too large");
    return false;
  }
  reader.setAllocationLimit(int(kMaxPixels * 4 / (1024 * 1024)) + 1);
  QImage img;
  if (!reader.read(&img) || img.isNull() || !SaneImageSize(img.width(), img.height())) {
    m_lastError = reader.errorString();
    return false;
  }
  m_bpp = depthOf(img);
  m_image = std::move(img);
  return true;
}

bool CxImage::Save(const QString& path, int type) const {
  if (m_image.isNull()) return false;
  QByteArray encoded;
  if (type == kCodeGif) {
    encoded = EncodeGif(m_image);
    if (encoded.isEmpty()) return false;
  }
  const char* format = QtFormatForCode(type);
  if (!format) return false;
  if (type != kCodeGif) {
    QBuffer buffer(&encoded);
    if (!buffer.open(QIODevice::WriteOnly)) return false;
    QImageWriter writer(&buffer, format);
    if (type == kCodeJpg) writer.setQuality(90);
    if (!writer.write(m_image)) return false;
  }
  // Written beside the name and renamed over it: a failure keeps the old file, and a link there
  // is replaced rather than written through.
  return util::ReplaceFileContents(QFile::encodeName(path).toStdString(), encoded.constData(), size_t(encoded.size()));
}

void CxImage::Destroy() {
  m_image = QImage();
  m_shrunk = QImage();
  m_bpp = 0;
  m_lastError.clear();
}

void CxImage::Clear(uint8_t) { Destroy(); }

bool CxImage::CreateFromHBITMAP(const QImage& bitmap) {
  Destroy();
  if (bitmap.isNull()) return false;
  m_image = bitmap;
  m_bpp = depthOf(bitmap);
  return true;
}

bool CxImage::Stretch(QPainter* painter, int x, int y, int width, int height) const {
  if (!painter || m_image.isNull() || width <= 0 || height <= 0) return false;
  painter->save();
  // On a scaled screen the rectangle covers more pixels than its size says: the picture is
  // shrunk to those, so a screen scaled twice shows twice the detail instead of a doubled copy.
  const QPaintDevice* device = painter->device();
  const qreal ratio = device && device->devicePixelRatioF() > 0 ? device->devicePixelRatioF() : 1.0;
  const QSize pixels(std::max(1, int(std::lround(width * ratio))), std::max(1, int(std::lround(height * ratio))));
  // Enlarging keeps the pixels sharp, as a zoomed view should. Shrinking averages every picture
  // pixel into the result, once per size: sampling a photo of 4000 pixels down to a pane of 400
  // would keep one pixel in ten and leave its text unreadable.
  const bool shrinking = pixels.width() < m_image.width() || pixels.height() < m_image.height();
  if (shrinking) {
    if (m_shrunk.size() != pixels || m_shrunkFrom != m_image.cacheKey()) {
      m_shrunk = m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      m_shrunkFrom = m_image.cacheKey();
    }
    painter->drawImage(QRect(x, y, width, height), m_shrunk);
  } else {
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(QRect(x, y, width, height), m_image);
  }
  painter->restore();
  return true;
}
