#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>

#include "imaging/DwgPreview.h"

using imaging::Dib24RowBytes;
using imaging::SwapDibColors;

// Reads the preview picture a DWG file carries (its image data section) and draws it framed into
// a bitmap of the caller's size. Made for one file: construct, Draw once, let it go.
class CDwgPreviewReader {
public:
  CDwgPreviewReader() = default;
  virtual ~CDwgPreviewReader() = default;

  // The w x h 24-bit preview, or a null image when the file has no usable preview.
  QImage Draw(const QString& path, int w, int h);

  // Fills the header fields from the picture read and returns its colour-table entry count
  // (0 when no picture or an unusable header is held).
  int GetColorCount();
  int GetColorTableSize() const { return m_nColors * (m_bInfoHeader ? 4 : 3); }
  // The picture's pixels; nullptr when they would lie outside the picture read.
  const unsigned char* GetBits() const;

  // Fields as read from the picture header.
  uint32_t m_nDataSize = 0;
  bool m_bInfoHeader = false;
  int m_nWidth = 0;
  int m_nHeight = 0;
  uint16_t m_nPlanes = 0;
  uint16_t m_nBitCount = 0;
  int m_nColors = 0;

private:
  QByteArray m_data;  // the picture: header, colour table, pixels
  uint32_t m_nHeaderSize = 0;
};
