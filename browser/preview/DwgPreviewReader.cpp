/*
 * Opens the file, takes out the stored preview picture and draws it at the requested size. PNG and
 * metafile pictures are decoded and rendered directly. A bitmap is first kept in m_data, and its
 * header is parsed into the public fields.
 */
#include "browser/preview/DwgPreviewReader.h"

#include "imaging/Dib.h"
#include "imaging/ImageFile.h"

#include <QFile>

QImage CDwgPreviewReader::Draw(const QString& path, int w, int h) {
  QFile file;
  if (!imaging::OpenRegularFile(file, path)) return {};
  imaging::DwgStoredPicture picture;
  if (!imaging::ReadDwgStoredPicture(file, picture)) return {};
  file.close();
  // The size of the picture as stored, whatever its kind.
  m_nDataSize = uint32_t(picture.bytes.size());
  if (picture.kind != imaging::DwgPictureKind::Bitmap) {
    // A PNG or a metafile: no bitmap header to report, only the picture's size.
    const QImage decoded = imaging::DecodeDwgStoredPicture(picture);
    if (decoded.isNull()) return {};
    m_nWidth = decoded.width();
    m_nHeight = decoded.height();
    m_nPlanes = 1;
    m_nBitCount = 24;
    return imaging::RenderDwgPicture(decoded, w, h);
  }
  m_data = std::move(picture.bytes);
  m_nColors = GetColorCount();
  if (m_nBitCount == 0) return {};  // the header is unusable
  return imaging::RenderDwgPreview(m_data, w, h);
}

int CDwgPreviewReader::GetColorCount() {
  imaging::DibHeader header;
  if (!imaging::ParseDibHeader(reinterpret_cast<const unsigned char*>(m_data.constData()), size_t(m_data.size()),
                               header)) {
    // A zero bit count is the failure mark that Draw checks.
    m_nBitCount = 0;
    return 0;
  }
  m_bInfoHeader = header.infoHeader;
  m_nWidth = header.width;
  m_nHeight = header.height;
  m_nPlanes = header.planes;
  m_nBitCount = header.bitCount;
  m_nHeaderSize = header.headerSize;
  return header.colors;
}

const unsigned char* CDwgPreviewReader::GetBits() const {
  // The pixels follow the header and the colour table: a 40-byte info header with 256 colours puts
  // them at 40 + 1024 = 1064.
  const int64_t offset = int64_t(m_nHeaderSize) + GetColorTableSize();
  if (m_nHeaderSize == 0 || offset >= m_data.size()) return nullptr;
  return reinterpret_cast<const unsigned char*>(m_data.constData()) + offset;
}
