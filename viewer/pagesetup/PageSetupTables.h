#pragma once

#include <QString>

// The scale list of the page setup dialog: row i is the standard scale type i, with the numbers the
// dialog shows for it (paper units = drawing units).
struct StandardScaleRow {
  const char* text;
  double paperUnits;
  double drawingUnits;
};
inline constexpr int kStandardScaleCount = 33;
extern const StandardScaleRow StandardScaleTable[kStandardScaleCount];

// Names of the paper units (0 inches, 1 millimetres, 2 pixels; 3 drawing units).
struct PaperUnitName {
  double factor;
  const char* singular;
  const char* plural;
};
extern const PaperUnitName PaperUnitNames[4];

// The name for a value in these units: the plural when its absolute value is more than 1.
QString PaperUnitText(int units, double value);
