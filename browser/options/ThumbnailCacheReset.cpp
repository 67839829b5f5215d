#include "browser/options/ThumbnailCacheReset.h"

namespace {
ThumbnailCacheResetter& Resetter() {
  static ThumbnailCacheResetter resetter;
  return resetter;
}
}  // namespace

void SetThumbnailCacheResetter(ThumbnailCacheResetter resetter) { Resetter() = std::move(resetter); }

void ResetThumbnailCache() {
  if (Resetter()) Resetter()();
}
