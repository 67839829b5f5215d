#pragma once

#include <cstddef>

namespace imaging {

// What the markers before a JPEG's frame header tell: the picture's size, its EXIF orientation and
// where the JPEG thumbnail that cameras store in the EXIF block lies.
struct JpegHead {
  int width = 0, height = 0;  // from the frame header
  int components = 0;
  bool progressive = false;
  int orientation = 1;  // EXIF 1..8 (1: upright); 1 when absent or out of range
  // The EXIF thumbnail's bytes, an offset into the data given; size 0 when there is none.
  std::size_t thumbOffset = 0, thumbSize = 0;
};

// Reads the markers from the start of the data up to the frame header. False when the data is
// not a JPEG or ends before the frame header. A damaged EXIF block is ignored (no orientation,
// no thumbnail); every offset it gives is checked against the block.
bool ReadJpegHead(const unsigned char* data, std::size_t size, JpegHead& head);

}  // namespace imaging
