#pragma once

// Deformed reinforcing bars: the diameter series (mm) with their marks, nominal areas (cm²), bar
// groups and the concrete stress-block factor.

#include <span>
#include <string>

// All bars: 10 13 16 19 22 25 29 32 35 (indices 0..8); -1 for any other index or diameter.
double BarDiameter(int index);
int BarIndex(double diameter);
// Main bars: 13 16 19 22 25 29 32 35 (indices 0..7).
double MainBarDiameter(int index);
int MainBarIndex(double diameter);
// "H%2d" for a yield strength of 4000 or more, else "D%2d", with the main-bar diameter (0 outside
// the series): index 0 gives "H13" or "D13".
std::string MainBarLabel(int index, double yieldStrength);

// Nominal area for one of the 13 tabled diameters (exact match), 0 otherwise.
double BarArea(double diameter);
double BarsArea(double diameter, double count);

// Ten groups of bars, index for index: position (e.g. layer depth), diameter and number of bars.
using BarGroupValues = std::span<const double, 10>;
double TotalBarArea(BarGroupValues positions, BarGroupValues diameters, BarGroupValues counts);
// Area-weighted mean position of the groups; 0 when the total area is 0.
double BarCentroid(BarGroupValues positions, BarGroupValues diameters, BarGroupValues counts);

// 0.85, less 0.007 per whole 10 above a strength of 280, never below 0.65.
double StressBlockFactor(double strength);
