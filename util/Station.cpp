#include "util/Station.h"

#include <climits>
#include <cmath>

#include "util/CFormat.h"
#include "util/NumberText.h"

using tessary::cfmt::Fixed;
using tessary::cfmt::Int;

namespace {

// The automatic count of decimals; counts below -1 are taken as automatic too.
int StationDecimals(int decimals, bool scale) {
  if (decimals < 0) return scale ? 4 : 1;
  return decimals;
}

// Kilometres (or whole thousands, for metres) of v, truncated toward zero; false when v is not
// finite or the count does not fit an int.
bool WholeUnits(double v, double unit, int& k) {
  const double t = std::trunc(v / unit);
  if (!(t >= static_cast<double>(INT_MIN) && t <= static_cast<double>(INT_MAX))) return false;
  k = static_cast<int>(t);
  return true;
}

// Zeros in front so that the integer part has three digits, when the point lies at p > 0.
void PadToThreeDigits(std::string& text, std::size_t p) {
  if (p > 0 && p < 3) text.insert(0, 3 - p, '0');
}

void PadMetres(std::string& metres) {
  const auto p = metres.find('.');
  if (p != std::string::npos) PadToThreeDigits(metres, p);
}

std::string PrefixedStation(double x, int decimals, bool scale) {
  const double v = std::fabs(scale ? x / 1000.0 : x);
  int k = 0;
  if (!WholeUnits(v, 1000000.0, k)) return std::string();
  std::string metres = Fixed((v - static_cast<double>(k) * 1000000.0) / 1000.0, StationDecimals(decimals, scale));
  PadMetres(metres);
  return std::string("STA.") + (x < 0.0 ? "-" : " ") + Int(k) + "K+" + metres;
}

}  // namespace

std::string FormatStation(double x, int decimals, bool prefix, bool scale) {
  if (prefix) return PrefixedStation(x, decimals, scale);
  const double v = scale ? x / 1000.0 : x;
  int k = 0;
  if (!WholeUnits(v, 1000000.0, k)) return std::string();
  std::string metres = Fixed((v - static_cast<double>(k) * 1000000.0) / 1000.0, StationDecimals(decimals, scale));
  auto p = metres.find('.');
  if (p != std::string::npos) {
    // A leading "-" counts as one more integer place, so negative metres get no zeros.
    if (!metres.empty() && metres[0] == '-') ++p;
    PadToThreeDigits(metres, p);
  }
  return Int(k) + metres;
}

std::string FormatStationSigned(double x, int decimals, bool prefix, bool scale) {
  if (prefix) return PrefixedStation(x, decimals, scale);
  const double v = scale ? x / 1000.0 : x;
  int k = 0;
  if (!WholeUnits(v, 1000000.0, k)) return std::string();
  std::string metres =
      Fixed(std::fabs((v - static_cast<double>(k) * 1000000.0) / 1000.0), StationDecimals(decimals, scale));
  PadMetres(metres);
  return Int(k, 3) + (v < 0.0 ? "-" : "+") + metres;
}

std::string FormatStationMetres(double x, bool prefix) {
  if (!std::isfinite(x)) return std::string();
  if (!prefix) return FormatDecimals(x, 4);
  const double m = std::fabs(x);
  int k = 0;
  if (!WholeUnits(m, 1000.0, k)) return std::string();
  std::string metres = Fixed(m - static_cast<double>(k) * 1000.0, 4);
  PadMetres(metres);
  return std::string("STA.") + (x < 0.0 ? "-" : " ") + Int(k) + "K+" + metres;
}

std::string FormatScaled(double x, int decimals, bool scale) {
  return Fixed(scale ? x / 1000.0 : x, StationDecimals(decimals, scale));
}

std::string FormatScaledValue(double x, int decimals, bool scale) { return FormatScaled(x, decimals, scale); }

std::string FormatElevation(double x, bool prefix) {
  return prefix ? "EL. " + FormatDecimals(x, 4) : FormatDecimals(x, 4);
}

std::string FormatPercent(double x, int decimals) { return Fixed(x * 100.0, decimals); }

std::string FormatPrecision(double x, int decimals) { return Fixed(x, decimals); }
