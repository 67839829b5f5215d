#include "imaging/ImageFile.h"

#include "imaging/ImageLimits.h"

#include <QFile>

namespace imaging {

bool ReadWholeFile(const QString& path, QByteArray& out, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  if (file.size() > kMaxFileBytes) {
    if (error) *error = QStringLiteral("file too large");
    return false;
  }
  out = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace imaging
