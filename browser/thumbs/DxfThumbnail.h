#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>

// Largest DXF file a thumbnail reads; bigger drawings keep their icon (three workers would
// otherwise hold three huge files at once).
inline constexpr qint64 kDxfThumbnailMaxFileSize = 256ll * 1024 * 1024;

// The drawing's active layout zoomed to its extents in a picture of the given size, on a white
// background; a null picture for an unreadable file, or when the stop flag turns true between
// the reading and the rendering.
QImage RenderDxfThumbnail(const QString& path, QSize size, const std::atomic<bool>* stop = nullptr);
