#pragma once

#include <QImage>
#include <QString>
#include <cstddef>

namespace imaging {

// Truevision TGA: colour-mapped, true-colour and grey images, raw or run-length encoded (types 1, 2,
// 3, 9, 10, 11), with or without the 2.0 footer. bitsPerPixel gets the file's pixel depth.
QImage ReadTga(const unsigned char* data, size_t size, int* bitsPerPixel = nullptr, QString* error = nullptr);

}  // namespace imaging
