#pragma once

#include <QImage>
#include <cstddef>

class QIODevice;

namespace imaging {

// A JPEG at an eighth of its size from each block's DC coefficient alone: the other 63
// coefficients of a block are walked in the coded data but never stored or transformed, which is
// most of a full decoder's work on a photo. Takes baseline and extended sequential Huffman JPEGs of
// 8-bit samples, grey or YCbCr with 4:4:4, 4:2:2, 4:4:0 or 4:2:0 sampling, in one scan, with or
// without restart markers. Null for anything else and for data that is damaged or ends early:
// the caller then decodes with the general decoder, which also knows how to carry on after damage.
// RGB32, ceil(width / 8) x ceil(height / 8), no EXIF turn.
QImage DecodeJpegDc(const unsigned char* data, std::size_t size);
// The same for a file whose first bytes were read already; the rest is read from `rest` through
// one small buffer. On null `rest` may have been read from anywhere up to its end.
QImage DecodeJpegDc(const unsigned char* head, std::size_t headSize, QIODevice* rest);

}  // namespace imaging
