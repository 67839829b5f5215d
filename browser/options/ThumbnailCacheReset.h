#pragma once

#include <functional>

// Empties the thumbnail cache of the file list (its lock is the cache's own, so workers may run).
// Tests put in their own resetter; an empty one restores the file list's cache.
using ThumbnailCacheResetter = std::function<void()>;
void SetThumbnailCacheResetter(ThumbnailCacheResetter resetter);
void ResetThumbnailCache();
