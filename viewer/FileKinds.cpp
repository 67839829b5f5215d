/*
 * Takes the text after a path's last dot and turns an extension into the image loader's type code.
 */
#include "viewer/FileKinds.h"

#include "imaging/ImageCodes.h"

QString GetFileExt(const QString& path) {
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return QString();
  return path.mid(dot + 1);
}

ImageType GetImageTypeFromExt(const QString& ext) { return ImageType(imaging::CodeForExtension(ext)); }
