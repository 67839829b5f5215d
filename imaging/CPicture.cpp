/*
 * Recognises an enhanced metafile, a Windows metafile or a bitmap by its bytes and draws it into a
 * rectangle. Load reads the whole file and passes it to LoadFromData, which first empties the
 * picture. Metafiles are only probed for their size; their raw bytes are kept and played on every
 * Show. Bitmaps are decoded once into a QImage. A failed load leaves the kind None, so Show
 * returns false.
 */
#include "imaging/CPicture.h"

#include "imaging/ByteReader.h"
#include "imaging/Dib.h"
#include "imaging/ImageFile.h"
#include "imaging/ImageLimits.h"
#include "imaging/Metafile.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

using namespace imaging;

bool CPicture::Load(const QString& path) {
  FreePictureData();
  QByteArray data;
  if (!ReadWholeFile(path, data, &m_lastError)) return false;
  return LoadFromData(data);
}

bool CPicture::LoadFromData(const QByteArray& data) {
  FreePictureData();
  QSize size;
  if (LooksLikeEmf(data)) {
    if (!ProbeEmf(data, &size, &m_lastError)) return false;
    m_kind = Emf;
  } else if (LooksLikeWmf(data)) {
    if (!ProbeWmf(data, &size, &m_lastError)) return false;
    m_kind = Wmf;
  } else {
    QImage img;
    // The offset check puts the pixels past the header and colour table: a 40-byte header with 256
    // colours gives bitsOffset 40 + 1024 = 1064, so offBits must be at least 1078.
    if (data.startsWith("BM")) {
      // A bitmap file: the header follows the 14-byte file header, the pixels start where it says.
      const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
      const size_t total = size_t(data.size());
      ByteReader r(bytes, total);
      r.seek(10);
      // A buffer shorter than 14 bytes fails this read, and r.ok() then rejects the decode below.
      const size_t offBits = r.u32();
      DibHeader header;
      if (r.ok() && total > 14 && ParseDibHeader(bytes + 14, total - 14, header, &m_lastError) &&
          offBits >= 14 + header.bitsOffset() && offBits <= total)
        img = DecodeDib(bytes + 14, total - 14, bytes + offBits, total - offBits, &m_lastError);
      if (img.isNull()) {
        // Variants our decoder refuses (compressed with JPEG or PNG, odd headers): ask Qt.
        QBuffer buffer;
        buffer.setData(data);
        QImageReader reader(&buffer, "bmp");
        // Qt's allocation limit is in megabytes; an unknown announced size still lets the read go
        // ahead.
        reader.setAllocationLimit(256);
        const QSize announced = reader.size();
        if (!announced.isValid() || SaneImageSize(announced.width(), announced.height())) img = reader.read();
      }
    } else {
      // Data that is neither metafile nor "BM" file is tried as a packed DIB with no file header.
      img =
          DecodePackedDib(reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()), &m_lastError);
    }
    if (img.isNull()) return false;
    m_bitmap = std::move(img);
    size = m_bitmap.size();
    m_kind = Bitmap;
  }
  // A bitmap's bytes are not kept, because its pixels already live in m_bitmap.
  if (m_kind != Bitmap) m_data = data;
  m_width = size.width();
  m_height = size.height();
  m_lastError.clear();
  return true;
}

void CPicture::FreePictureData() {
  m_kind = None;
  m_data.clear();
  m_bitmap = QImage();
  m_width = m_height = 0;
}

bool CPicture::Show(QPainter* painter, const QRect& rect) const {
  if (!painter || m_kind == None) return false;
  // QRect's right and bottom are inclusive, so QRect(0, 0, 100, 50) becomes a target exactly 100
  // by 50.
  const QRectF target(QPointF(rect.left(), rect.top()), QPointF(rect.right() + 1, rect.bottom() + 1));
  if (target.width() <= 0 || target.height() <= 0) return false;
  switch (m_kind) {
    case Bitmap: painter->drawImage(target, m_bitmap); return true;
    case Wmf: return PlayWmf(m_data, *painter, target);
    case Emf: return PlayEmf(m_data, *painter, target);
    default: return false;
  }
}
