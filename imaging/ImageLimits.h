#pragma once

#include <cstdint>

namespace imaging {

// Decoders refuse images beyond these before allocating: a hostile header must not be able to ask
// for gigabytes. 40 million pixels is a 160 MB ARGB buffer, far above any picture we show.
constexpr int64_t kMaxPixels = 40'000'000;
constexpr int kMaxSide = 65535;
// Largest file any loader reads into memory.
constexpr int64_t kMaxFileBytes = 512ll * 1024 * 1024;

inline bool SaneImageSize(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

}  // namespace imaging
