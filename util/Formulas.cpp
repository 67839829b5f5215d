/*
 * An in-place insertion sort for short double arrays, and a formula chooser that gives 0 for a
 * zero input or an unknown kind.
 */
#include "util/Formulas.h"

#include <cmath>

void SortDoubles(double* values, int count) {
  if (values == nullptr) return;
  // Insertion sort: stable, and the lists are short.
  for (int i = 1; i < count; ++i) {
    const double v = values[i];
    int j = i;
    // The strict > stops at an equal value, which keeps equal values in their input order.
    while (j > 0 && values[j - 1] > v) {
      values[j] = values[j - 1];
      --j;
    }
    values[j] = v;
  }
}

double EvalFormula(double a, double b, int kind) {
  if (a == 0.0 || b == 0.0) return 0.0;
  switch (kind) {
    case 0: return (a * a + b * b) / (2.0 * b);
    case 1: return b / (a * a);
    case 2: return std::log10(b) / std::log10(a);
    default: return 0.0;
  }
}
