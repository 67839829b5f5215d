#pragma once

#include <QString>

// The kind of file the main frame is asked to open.
enum FileKind { FILE_KIND_DWG = 0, FILE_KIND_DXF = 1, FILE_KIND_IMAGE = 2, FILE_KIND_3DS = 3 };

// Image type codes of the image loader and saver.
enum ImageType {
  IMAGE_TYPE_UNKNOWN = -1,
  IMAGE_TYPE_BMP = 0,
  IMAGE_TYPE_GIF = 1,
  IMAGE_TYPE_JPG = 2,
  IMAGE_TYPE_PNG = 3,
  IMAGE_TYPE_ICO = 4,
  IMAGE_TYPE_TIF = 5,
  IMAGE_TYPE_TGA = 6,
  IMAGE_TYPE_PCX = 7
};

// The text after the last "." of the path (the search does not stop at a folder separator);
// empty when there is no ".".
QString GetFileExt(const QString& path);
// Compared exactly: callers upper-case the extension first.
ImageType GetImageTypeFromExt(const QString& ext);
