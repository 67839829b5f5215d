#pragma once

#include <QImage>
#include <QString>
#include <cstddef>

namespace imaging {

// ZSoft PCX, run-length encoded: 1 bit (1 to 4 planes), 4 bits, 8 bits with the 256-colour table
// at the end (grey when it is missing) and 24 bits (three 8-bit planes). bitsPerPixel gets the
// depth the file stores (bits x planes).
QImage ReadPcx(const unsigned char* data, size_t size, int* bitsPerPixel = nullptr, QString* error = nullptr);

}  // namespace imaging
