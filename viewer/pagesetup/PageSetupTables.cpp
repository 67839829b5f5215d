/*
 * Holds the fixed lists the page setup dialog draws on: the standard scales, each with its display
 * text and the paper and drawing units it stands for, and the four paper unit names with their
 * factor. PaperUnitText picks the singular or plural name of a unit for a value.
 */
#include "viewer/pagesetup/PageSetupTables.h"

#include <cmath>

// Each row reads paper units = drawing units, so 1/4" = 1' is 1 to 48, since 1' is 12" and 12 /
// (1/4) = 48. Row 0, Custom, is 1 to 1, and the 33 rows fill kStandardScaleCount.
const StandardScaleRow StandardScaleTable[kStandardScaleCount] = {{"Custom", 1, 1},        {"1/128\" = 1'", 1, 1536},
                                                                  {"1/64\" = 1'", 1, 768}, {"1/32\" = 1'", 1, 384},
                                                                  {"1/16\" = 1'", 1, 192}, {"3/32\" = 1'", 1, 128},
                                                                  {"1/8\" = 1'", 1, 96},   {"3/16\" = 1'", 1, 64},
                                                                  {"1/4\" = 1'", 1, 48},   {"3/8\" = 1'", 1, 32},
                                                                  {"1/2\" = 1'", 1, 24},   {"3/4\" = 1'", 1, 16},
                                                                  {"1\" = 1'", 1, 12},     {"3\" = 1'", 1, 4},
                                                                  {"6\" = 1'", 1, 2},      {"1' = 1'", 1, 1},
                                                                  {"1:1", 1, 1},           {"1:2", 1, 2},
                                                                  {"1:4", 1, 4},           {"1:8", 1, 8},
                                                                  {"1:10", 1, 10},         {"1:16", 1, 16},
                                                                  {"1:20", 1, 20},         {"1:30", 1, 30},
                                                                  {"1:40", 1, 40},         {"1:50", 1, 50},
                                                                  {"1:100", 1, 100},       {"2:1", 2, 1},
                                                                  {"4:1", 4, 1},           {"8:1", 8, 1},
                                                                  {"10:1", 10, 1},         {"100:1", 100, 1},
                                                                  {"1000:1", 1000, 1}};

// Only inches have a factor other than 1: 25.4, the millimetres in one inch.
const PaperUnitName PaperUnitNames[4] = {
    {25.4, "inch", "inches"}, {1.0, "mm", "mm"}, {1.0, "pixel", "pixels"}, {1.0, "unit", "units"}};

QString PaperUnitText(int units, double value) {
  // An out-of-range unit, such as -1 or 7, falls back to row 3, the drawing units.
  if (units < 0 || units > 3) units = 3;
  // Only an absolute value above 1 takes the plural: -2 gives "inches", while 1, 0.5 and 0 give
  // "inch".
  return QString::fromLatin1(std::fabs(value) > 1 ? PaperUnitNames[units].plural : PaperUnitNames[units].singular);
}
