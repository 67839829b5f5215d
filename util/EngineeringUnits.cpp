/*
 * Converts engineering values between unit names using three tables searched in order, where the
 * first match wins. kSINames gives the SI name of a gravitational unit, kDisplay maps a base-unit
 * value to a display unit, and kPairs holds direct factors applied forward or backward.
 * FromBaseUnits and ConvertUnit match names after WithoutSpaces has removed the space characters.
 * ConcreteElasticModulus uses ConvertUnit to take the strength to MPa and back, and StepTable
 * reads a fixed 51-entry table.
 */
#include "util/EngineeringUnits.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "util/RootFinders.h"
#include "util/Rounding.h"

namespace {

// π/180, the radians in one degree.
constexpr double kDegreeToRadian = 0.017453292519943295;

// Removes only the ' ' character; tabs and other blanks stay and leave a name unmatched.
std::string WithoutSpaces(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

struct SINameRow {
  const char* name;
  int stressMode;  // -1: any mode
  const char* siName;
};
// Rows with stressMode -1 match any mode. kgf/cm² has one row per mode, so mode 1 gives N/mm² and
// any mode other than 0, 1 or 2 gives the empty text.
constexpr SINameRow kSINames[] = {
    {"kgf", -1, "N"},         {"tonf", -1, "kN"},      {"kgf.m", -1, "N.m"},    {"tonf.m", -1, "kN.m"},
    {"kgf/cm²", 0, "MPa"},    {"kgf/cm²", 1, "N/mm²"}, {"kgf/cm²", 2, "kN/m²"}, {"kgf/cm³", -1, "kN/m³"},
    {"kgf/m", -1, "N/m"},     {"kgf/m²", -1, "N/m²"},  {"kgf/m³", -1, "kN/m³"}, {"tonf/m³", -1, "kN/m³"},
    {"tonf/m²", -1, "kN/m²"}, {"tonf/m", -1, "kN/m"},  {"cm", -1, "mm"},        {"cm²", -1, "mm²"},
    {"cm³", -1, "mm³"},       {"cm⁴", -1, "mm⁴"},      {"도", -1, "rad"},       {"kgf.cm", -1, "N.m"},
};

// Display value in the gravitational system; forceRelated says whether the SI system multiplies
// it by 10.
struct DisplayRow {
  const char* name;
  double (*gravitational)(double);
  bool forceRelated;
};
// Each lambda takes the base-unit value. A stress of 2.5 kgf/mm² shows as 250 kgf/cm², and as 2500
// in the SI system because the row is force-related.
constexpr DisplayRow kDisplay[] = {
    {"kgf", [](double x) { return x; }, true},
    {"tonf", [](double x) { return x / 1000.0; }, true},
    {"kgf.m", [](double x) { return x / 1000.0; }, true},
    {"tonf.m", [](double x) { return x / 1000000.0; }, true},
    {"kgf/cm²", [](double x) { return x * 100.0; }, true},
    {"kgf/m²", [](double x) { return x * 1000000.0; }, true},
    {"kgf/m³", [](double x) { return x * 1e9; }, true},
    {"tonf/m", [](double x) { return x; }, true},
    {"tonf/m²", [](double x) { return x * 1000.0; }, true},
    {"tonf/m³", [](double x) { return x * 1000000.0; }, true},
    {"cm", [](double x) { return x / 10.0; }, false},
    {"cm²", [](double x) { return x / 100.0; }, false},
    {"cm³", [](double x) { return x / 1000.0; }, false},
    {"cm⁴", [](double x) { return x / 10000.0; }, false},
    {"MPa", [](double x) { return x; }, true},
    {"kgf/mm²", [](double x) { return x; }, true},
};

// How a pair's factor applies: b^k, a plain multiplier c, or a division by c.
enum class Factor { PowerOfBase, Times, Over };
struct UnitPair {
  const char* from;
  const char* to;
  Factor kind;
  double c;  // exponent of b, multiplier or divisor
  bool oneWay;
};
// Searched in order, and the first pair matching in either direction wins. One-way rows are never
// used backward, so cm to mm still comes from the Times rows above them.
constexpr UnitPair kPairs[] = {
    {"kgf.m", "N.m", Factor::PowerOfBase, 1, false},
    {"tonf.m", "kN.m", Factor::PowerOfBase, 1, false},
    {"kgf/cm²", "N/mm²", Factor::PowerOfBase, -1, false},
    {"kgf/cm²", "kN/m²", Factor::PowerOfBase, 2, false},
    {"kgf/cm²", "MPa", Factor::PowerOfBase, -1, false},
    {"kgf/cm³", "kN/m³", Factor::PowerOfBase, 4, false},
    {"kgf/m", "N/m", Factor::PowerOfBase, 1, false},
    {"kgf/m²", "N/m²", Factor::PowerOfBase, 1, false},
    {"kgf/m³", "kN/m³", Factor::PowerOfBase, -2, false},
    {"tonf/m³", "kN/m³", Factor::PowerOfBase, 1, false},
    {"tonf/m²", "kN/m²", Factor::PowerOfBase, 1, false},
    {"tonf/m", "kN/m", Factor::PowerOfBase, 1, false},
    {"tonf", "kN", Factor::PowerOfBase, 1, false},
    {"kgf", "N", Factor::PowerOfBase, 1, false},
    {"cm", "mm", Factor::Times, 10, false},
    {"cm²", "mm²", Factor::Times, 100, false},
    {"cm³", "mm³", Factor::Times, 1000, false},
    {"cm⁴", "mm⁴", Factor::Times, 10000, false},
    {"도", "rad", Factor::Times, kDegreeToRadian, false},
    {"mm", "m", Factor::Over, 1000, false},
    {"mm²", "m²", Factor::Over, 1000000, false},
    {"mm³", "m³", Factor::Over, 1e9, false},
    {"mm⁴", "m⁴", Factor::Over, 1e12, false},
    {"N", "kN", Factor::Over, 1000, false},
    {"N/mm", "kN/m", Factor::Times, 1, false},
    {"N/mm²", "kN/m²", Factor::Times, 1000, false},
    {"N/mm³", "kN/m³", Factor::Times, 1000000, false},
    {"N.mm", "kN.m", Factor::Over, 1000000, false},
    {"mm", "cm", Factor::Over, 10, true},
    {"mm²", "cm²", Factor::Over, 100, true},
    {"mm³", "cm³", Factor::Over, 1000, true},
    {"mm⁴", "cm⁴", Factor::Over, 10000, true},
    {"kgf", "tonf", Factor::Over, 1000, false},
    {"kgf/mm", "tonf/m", Factor::Times, 1, false},
    {"kgf/mm", "kgf/m", Factor::Times, 1000, false},
    {"kgf/mm²", "tonf/m²", Factor::Times, 1000, false},
    {"kgf/mm²", "kgf/m²", Factor::Times, 1000000, false},
    {"kgf/mm²", "kgf/cm²", Factor::Times, 100, false},
    {"kgf/mm³", "tonf/m³", Factor::Times, 1000000, false},
    {"kgf/mm³", "kgf/m³", Factor::Times, 1e9, false},
};

double Forward(const UnitPair& p, double value, double b) {
  switch (p.kind) {
    // With b = 10, kgf/cm² to MPa (exponent -1) turns 300 into 30, and kgf to N (exponent 1) turns
    // 5 into 50.
    case Factor::PowerOfBase: return value * std::pow(b, p.c);
    case Factor::Times: return value * p.c;
    case Factor::Over: return value / p.c;
  }
  return value;
}

double Backward(const UnitPair& p, double value, double b) {
  switch (p.kind) {
    // The inverse of Forward, used for a pair found with from and to swapped.
    case Factor::PowerOfBase: return value / std::pow(b, p.c);
    case Factor::Times: return value / p.c;
    case Factor::Over: return value * p.c;
  }
  return value;
}

// n = 1 .. 50, ten to a row; n = 0 is 10.8.
// clang-format off
constexpr double kSteps[50] = {
    11.08, 11.36, 11.64, 11.92, 12.2,  12.7,  13.2,  13.7,  14.2,  14.7,
    15.48, 16.26, 17.04, 17.82, 18.6,  19.88, 21.16, 22.44, 23.72, 25,
    27,    29,    31,    33,    35,    38.4,  41.8,  45.2,  48.6,  52,
    58,    64,    70,    76,    82,    93.8,  105.6, 117.4, 129.2, 141,
    172.4, 203.8, 235.2, 266.6, 298,   398.4, 498.8, 599.2, 699.6, 800,
};
// clang-format on

}  // namespace

std::string SIUnitName(const std::string& name, bool convert, int stressMode) {
  if (!convert) return name;
  for (const SINameRow& row : kSINames) {
    // Compared as given, without removing spaces, unlike the other two lookups.
    if (name == row.name && (row.stressMode < 0 || row.stressMode == stressMode)) return row.siName;
  }
  return std::string();
}

double FromBaseUnits(double value, const std::string& unitName, int unitSystem) {
  if (unitSystem != UNIT_SYSTEM_GRAVITATIONAL && unitSystem != UNIT_SYSTEM_SI) return value;
  const std::string name = WithoutSpaces(unitName);
  // The degree has no kDisplay row. It stays in degrees in the gravitational system and becomes
  // radians in SI, so 180 gives π.
  if (name == "도") return unitSystem == UNIT_SYSTEM_SI ? value * kDegreeToRadian : value;
  for (const DisplayRow& row : kDisplay) {
    if (name != row.name) continue;
    const double shown = row.gravitational(value);
    // std::pow(10.0, 1.0) is 10, so force-related values are ten times their gravitational display
    // in SI.
    if (unitSystem == UNIT_SYSTEM_SI && row.forceRelated) return std::pow(10.0, 1.0) * shown;
    return shown;
  }
  return value;
}

double ConvertUnit(double value, const std::string& from, const std::string& to, double factorBase) {
  const std::string source = WithoutSpaces(from);
  const std::string target = WithoutSpaces(to);
  // Equal names return at once, even when neither name is in kPairs.
  if (source == target) return value;
  for (const UnitPair& pair : kPairs) {
    if (source == pair.from && target == pair.to) return Forward(pair, value, factorBase);
    if (!pair.oneWay && source == pair.to && target == pair.from) return Backward(pair, value, factorBase);
  }
  return value;
}

double ConcreteElasticModulus(double fck, double unitWeight, bool siEdition) {
  // SI edition: the strength goes to MPa (b = 10, so 240 kgf/cm² becomes 24), and the unit weight
  // goes from tf/m³ to kg/m³ (2.3 becomes 2300).
  if (siEdition) {
    const double f = ConvertUnit(fck, "kgf/cm²", "MPa", 10.0);
    const double mc = unitWeight * 1000.0;
    // Strengths above 30 MPa take the first formula; exactly 30 takes the second.
    double ec = f > 30.0 ? 0.03 * std::pow(mc, 1.5) * std::sqrt(f) + 7700.0 : 0.043 * std::pow(mc, 1.5) * std::sqrt(f);
    // A unit weight equal to 2300 within 0.00001 under CompareWithTolerance uses the fixed
    // coefficients instead. For 240 kgf/cm² this gives 4700·√24 ≈ 23025 MPa, returned as about
    // 230252 kgf/cm² by the backward MPa pair.
    if (CompareWithTolerance(mc, 2300.0, "=", 0.00001))
      ec = f > 30.0 ? 3300.0 * std::sqrt(f) + 7700.0 : 4700.0 * std::sqrt(f);
    return ConvertUnit(ec, "MPa", "kgf/cm²", 10.0);
  }
  // The older edition works in kgf/cm² and tf/m³ directly, with the split at 300 kgf/cm². For a
  // weight of 2.3 and a strength of 240 kgf/cm², the result is 15000·√240 ≈ 232379.
  double ec = fck > 300.0 ? 3000.0 * std::pow(unitWeight, 1.5) * std::sqrt(fck) + 70000.0
                          : 4270.0 * std::pow(unitWeight, 1.5) * std::sqrt(fck);
  if (CompareWithTolerance(unitWeight, 2.3, "=", 0.00001))
    ec = fck > 300.0 ? 10500.0 * std::sqrt(fck) + 70000.0 : 15000.0 * std::sqrt(fck);
  return ec;
}

double StepTable(double v) {
  // If RoundHalfUp rounds to zero decimals, v = 2.6 gives n = 3 and kSteps[2] = 11.64, while n =
  // -1 or 51 falls outside the table and gives 0.
  const double n = RoundHalfUp(v, 0);
  if (n == 0.0) return 10.8;
  if (n >= 1.0 && n <= 50.0) return kSteps[static_cast<int>(n) - 1];
  return 0.0;
}
