#pragma once

// Small numeric helpers of the engineering tables.

// Sorts count doubles ascending in place; equal values keep their order.
void SortDoubles(double* values, int count);

// When a or b is 0 the result is 0. kind 0: (a² + b²) / (2b); kind 1: b / a²;
// kind 2: log10(b) / log10(a); any other kind: 0.
double EvalFormula(double a, double b, int kind);
