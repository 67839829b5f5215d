#pragma once

// The standard plot scales by their type (DXF group 75): paper units per drawing units.
// Type 0 is scaled to fit (factor 1 here); types beyond 32 have none.
inline constexpr int kPlotStdScaleCount = 33;
bool odPlotStdScale(int type, double& paperUnits, double& drawingUnits);
