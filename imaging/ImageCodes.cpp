/*
 * Maps upper-case file extensions to the program's image codes, and codes to Qt format names.
 */
#include "imaging/ImageCodes.h"

namespace imaging {

int CodeForExtension(const QString& ext) {
  struct Entry {
    const char* ext;
    int code;
  };
  // Matching is exact and case-sensitive; JPEG and TIF are aliases of JPG and TIFF.
  static const Entry entries[] = {{"BMP", kCodeBmp}, {"JPG", kCodeJpg}, {"JPEG", kCodeJpg}, {"GIF", kCodeGif},
                                  {"PNG", kCodePng}, {"ICO", kCodeIco}, {"TIFF", kCodeTif}, {"TIF", kCodeTif},
                                  {"TGA", kCodeTga}, {"PCX", kCodePcx}};
  for (const Entry& e : entries)
    if (ext == QLatin1String(e.ext)) return e.code;
  return kCodeUnknown;
}

const char* QtFormatForCode(int code) {
  switch (code) {
    case kCodeBmp: return "bmp";
    case kCodeGif: return "gif";
    case kCodeJpg: return "jpg";
    case kCodePng: return "png";
    case kCodeIco: return "ico";
    case kCodeTif: return "tif";
    // TGA and PCX have codes but no Qt format here, so they return null like unknown codes.
    default: return nullptr;
  }
}

}  // namespace imaging
