#pragma once

#include <functional>

// Empties the thumbnail cache. The options sheet calls it; the cache's owner installs the real
// reset (the cache file and its lock live with the thumbnail workers).
using ThumbnailCacheResetter = std::function<void()>;
void SetThumbnailCacheResetter(ThumbnailCacheResetter resetter);  // empty: resetting does nothing
void ResetThumbnailCache();
