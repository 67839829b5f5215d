/*
 * Holds one process-wide, replaceable resetter; when it is empty, resets go to the shared
 * thumbnail cache.
 */
#include "browser/options/ThumbnailCacheReset.h"

#include "browser/thumbs/ThumbnailCache.h"

namespace {
ThumbnailCacheResetter& Resetter() {
  // A function-local static, made on first use.
  static ThumbnailCacheResetter resetter;
  return resetter;
}
}  // namespace

void SetThumbnailCacheResetter(ThumbnailCacheResetter resetter) { Resetter() = std::move(resetter); }

void ResetThumbnailCache() {
  if (Resetter()) {
    Resetter()();
    return;
  }
  CThumbnailCache::Shared().Reset();
}
