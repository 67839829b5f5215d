#pragma once

#include <QImage>

// The editor's pictures, drawn in code in the sizes of their resources.
enum PsEditorBitmap {
  kBitmapTrueColor = 200,   // 13 x 13: "Select true color..." swatch and template of every swatch
  kBitmapColorTable = 202,  // 32 x 32: colour-dependent table
  kBitmapNamedTable = 203,  // 32 x 32: named-style table
  kBitmapCheckMark = 206,   // 16 x 16: lineweight in use
  kBitmapBlank = 207,       // 16 x 16 white: lineweight not in use
};

QImage PsLoadEditorBitmap(int id);
