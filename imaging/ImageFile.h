#pragma once

#include <QByteArray>
#include <QString>

class QFile;

namespace imaging {

// Reads a whole regular file of at most maxBytes (kMaxFileBytes unless given); false with a reason
// otherwise. A FIFO, device or socket is refused without waiting on it, and no more than the size
// the file had when opened is read.
bool ReadWholeFile(const QString& path, QByteArray& out, QString* error = nullptr, qint64 maxBytes = -1);

// Opens file on the path for reading only when it is a regular file, checked on the opened
// descriptor and opened without blocking; false with a reason otherwise.
bool OpenRegularFile(QFile& file, const QString& path, QString* error = nullptr);

}  // namespace imaging
