#pragma once

#include <QString>

namespace imaging {

// The image type codes the program passes to CxImage (BMP 0, GIF 1, JPG 2, PNG 3, ICO 4, TIF 5,
// TGA 6, PCX 7, anything else -1); DIB, EMF and WMF go to CPicture instead.
enum ImageCode : int {
  kCodeUnknown = -1,
  kCodeBmp = 0,
  kCodeGif = 1,
  kCodeJpg = 2,
  kCodePng = 3,
  kCodeIco = 4,
  kCodeTif = 5,
  kCodeTga = 6,
  kCodePcx = 7,
};

// The code of an upper-case file extension ("JPG", "JPEG", "TIF", ...); kCodeUnknown for others.
int CodeForExtension(const QString& upperExt);

// The Qt image format name for a code ("bmp", "gif", ...); nullptr for our own or unknown codes.
const char* QtFormatForCode(int code);

}  // namespace imaging
