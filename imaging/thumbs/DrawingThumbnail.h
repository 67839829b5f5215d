#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>

#include "kit/db/OdDbDatabase.h"

// Largest drawing a thumbnail reads; bigger drawings keep their icon (three workers would
// otherwise hold three huge files at once).
inline constexpr qint64 kDrawingThumbnailMaxFileSize = 256ll * 1024 * 1024;

class OdDbHostAppServices;

// Reads a DWG or DXF file of at most maxSize bytes into a new database through the host (whose
// cancel flag the reader polls). Raises the kit's errors and UserBreak as the readers do; a file
// that cannot be opened or is too large raises OdError(eCantOpenFile).
OdDbDatabasePtr ReadDrawingForPreview(const QString& path, OdDbHostAppServices* host, qint64 maxSize);

// A DWG or DXF drawing read by the kit and its active layout rendered zoomed to its extents in a
// picture of the given size, on a white background. Null for an unreadable file, or when the
// stop flag turns true: the flag reaches the reader and the vectorizer, so a stop ends the work
// within a few thousand records.
QImage RenderDrawingThumbnail(const QString& path, QSize size, const std::atomic<bool>* stop = nullptr);
