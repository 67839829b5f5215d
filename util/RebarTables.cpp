/*
 * Looks up bar diameters, marks and areas in fixed tables, and sums areas over ten bar groups.
 * Lookups match diameters exactly, so 12.9 finds nothing.
 */
#include "util/RebarTables.h"

#include <cmath>
#include <iterator>

#include "util/CFormat.h"

namespace {

constexpr double kBarDiameters[] = {10, 13, 16, 19, 22, 25, 29, 32, 35};
constexpr double kMainBarDiameters[] = {13, 16, 19, 22, 25, 29, 32, 35};

struct AreaRow {
  double diameter;
  double area;
};
// Areas in cm² keyed by diameter in mm. Diameters 6, 38, 41 and 51 have areas here but are outside
// both diameter series.
constexpr AreaRow kBarAreas[] = {
    {6, 0.3167}, {10, 0.7133}, {13, 1.267}, {16, 1.986}, {19, 2.865}, {22, 3.871}, {25, 5.067},
    {29, 6.424}, {32, 7.942},  {35, 9.566}, {38, 11.4},  {41, 13.4},  {51, 20.07},
};

template <std::size_t N>
double DiameterAt(const double (&series)[N], int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= N) return -1.0;
  return series[index];
}

template <std::size_t N>
int IndexOf(const double (&series)[N], double diameter) {
  for (std::size_t i = 0; i < N; ++i)
    if (series[i] == diameter) return static_cast<int>(i);
  return -1;
}

}  // namespace

double BarDiameter(int index) { return DiameterAt(kBarDiameters, index); }
int BarIndex(double diameter) { return IndexOf(kBarDiameters, diameter); }
double MainBarDiameter(int index) { return DiameterAt(kMainBarDiameters, index); }
int MainBarIndex(double diameter) { return IndexOf(kMainBarDiameters, diameter); }

std::string MainBarLabel(int index, double yieldStrength) {
  const int diameter = (index >= 0 && index < static_cast<int>(std::size(kMainBarDiameters)))
                           ? static_cast<int>(kMainBarDiameters[index])
                           : 0;
  // The diameter is padded to two characters, so an index outside the series gives "H 0" or "D 0".
  return (yieldStrength >= 4000.0 ? "H" : "D") + tessary::cfmt::Int(diameter, 2);
}

double BarArea(double diameter) {
  for (const AreaRow& row : kBarAreas)
    if (row.diameter == diameter) return row.area;
  return 0.0;
}

double BarsArea(double diameter, double count) { return BarArea(diameter) * count; }

double TotalBarArea(BarGroupValues /*positions*/, BarGroupValues diameters, BarGroupValues counts) {
  double sum = 0.0;
  // A group whose diameter has no tabled area adds nothing to the sum.
  for (std::size_t i = 0; i < 10; ++i) sum += BarArea(diameters[i]) * counts[i];
  return sum;
}

double BarCentroid(BarGroupValues positions, BarGroupValues diameters, BarGroupValues counts) {
  double moment = 0.0;
  for (std::size_t i = 0; i < 10; ++i) moment += BarArea(diameters[i]) * counts[i] * positions[i];
  const double total = TotalBarArea(positions, diameters, counts);
  // No bars at all gives 0 rather than a division by zero.
  if (total == 0.0) return 0.0;
  return moment / total;
}

double StressBlockFactor(double strength) {
  double a = 0.85;
  if (strength > 280.0) {
    // Only whole steps of 10 count: 299 gives 1 step and 0.843, and 350 gives 7 steps and 0.801.
    const double steps = std::trunc((strength - 280.0) / 10.0);
    a = 0.85 - steps * 0.007;
  }
  // The floor is reached at 29 steps, a strength of 570, where the formula alone would give 0.647.
  return a < 0.65 ? 0.65 : a;
}
