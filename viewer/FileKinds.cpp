#include "viewer/FileKinds.h"

QString GetFileExt(const QString& path) {
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return QString();
  return path.mid(dot + 1);
}

ImageType GetImageTypeFromExt(const QString& ext) {
  struct Entry {
    const char* ext;
    ImageType type;
  };
  static const Entry entries[] = {{"BMP", IMAGE_TYPE_BMP},  {"JPG", IMAGE_TYPE_JPG}, {"JPEG", IMAGE_TYPE_JPG},
                                  {"GIF", IMAGE_TYPE_GIF},  {"PNG", IMAGE_TYPE_PNG}, {"ICO", IMAGE_TYPE_ICO},
                                  {"TIFF", IMAGE_TYPE_TIF}, {"TIF", IMAGE_TYPE_TIF}, {"TGA", IMAGE_TYPE_TGA},
                                  {"PCX", IMAGE_TYPE_PCX}};
  for (const Entry& e : entries)
    if (ext == QLatin1String(e.ext)) return e.type;
  return IMAGE_TYPE_UNKNOWN;
}
