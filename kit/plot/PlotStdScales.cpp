/*
 * Looks up a standard scale type in a fixed table of paper-to-drawing ratios and writes both
 * units; an out-of-range type returns false and leaves the outputs untouched.
 */
#include "kit/plot/PlotStdScales.h"

namespace {
struct Ratio {
  double paper, drawing;
};
constexpr Ratio kRatios[kPlotStdScaleCount] = {
    {1, 1},  {1, 1536}, {1, 768}, {1, 384}, {1, 192}, {1, 128}, {1, 96}, {1, 64}, {1, 48}, {1, 32},  {1, 24},
    {1, 16}, {1, 12},   {1, 4},   {1, 2},   {1, 1},   {1, 1},   {1, 2},  {1, 4},  {1, 8},  {1, 10},  {1, 16},
    {1, 20}, {1, 30},   {1, 40},  {1, 50},  {1, 100}, {2, 1},   {4, 1},  {8, 1},  {10, 1}, {100, 1}, {1000, 1}};
}  // namespace

bool odPlotStdScale(int type, double& paperUnits, double& drawingUnits) {
  // Type 3 gives 1 paper unit to 384 drawing units; -1 or 33 returns false.
  if (type < 0 || type >= kPlotStdScaleCount) return false;
  paperUnits = kRatios[type].paper;
  drawingUnits = kRatios[type].drawing;
  return true;
}
