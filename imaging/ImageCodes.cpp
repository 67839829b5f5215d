#include "imaging/ImageCodes.h"

namespace imaging {

const char* QtFormatForCode(int code) {
  switch (code) {
    case kCodeBmp: return "bmp";
    case kCodeGif: return "gif";
    case kCodeJpg: return "jpg";
    case kCodePng: return "png";
    case kCodeIco: return "ico";
    case kCodeTif: return "tif";
    default: return nullptr;
  }
}

}  // namespace imaging
