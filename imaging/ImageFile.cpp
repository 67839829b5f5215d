/*
 * Opens files through util::RegularFile so that only regular files are used. A file is either read
 * wholly into memory under a size cap, or its descriptor is handed to a QFile.
 */
#include "imaging/ImageFile.h"

#include "imaging/ImageLimits.h"
#include "util/RegularFile.h"

#include <QFile>

#include <unistd.h>

namespace imaging {

bool ReadWholeFile(const QString& path, QByteArray& out, QString* error, qint64 maxBytes) {
  out.clear();
  if (maxBytes < 0) maxBytes = kMaxFileBytes;
  util::RegularFile file;
  if (!file.Open(QFile::encodeName(path).toStdString())) {
    if (error) *error = QString::fromStdString(file.ErrorText());
    return false;
  }
  // The size is checked before allocating, so an oversized file costs no memory.
  if (file.Size() > quint64(maxBytes)) {
    if (error) *error = QStringLiteral("file too large");
    return false;
  }
  out.resize(qsizetype(file.Size()));
  const std::int64_t n = file.Read(out.data(), size_t(out.size()));
  if (n < 0) {
    if (error) *error = QString::fromStdString(file.ErrorText());
    out.clear();
    return false;
  }
  // A shorter read trims the buffer to the bytes actually returned.
  out.resize(qsizetype(n));
  return true;
}

bool OpenRegularFile(QFile& file, const QString& path, QString* error) {
  util::RegularFile regular;
  if (!regular.Open(QFile::encodeName(path).toStdString())) {
    if (error) *error = QString::fromStdString(regular.ErrorText());
    return false;
  }
  // The descriptor leaves regular; with AutoCloseHandle the QFile closes it when it closes.
  const int fd = regular.Release();
  file.setFileName(path);
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    if (error) *error = file.errorString();
    ::close(fd);
    return false;
  }
  return true;
}

}  // namespace imaging
