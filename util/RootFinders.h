#pragma once

// Root finders for a function of one real variable, with tolerance tests. Every finder resets
// g_nSolverSteps to 0, counts its steps there and sets g_bSolverConverged before it returns; the
// two globals keep the outcome of the last call (one thread at a time).

#include <string>

using SolverFunction = double (*)(double);

extern int g_nSolverSteps;
extern bool g_bSolverConverged;

// |x| > 1e-10
bool IsNotNearZero(double x);
// -1e-100 < x < 1e-100: a denominator that counts as zero.
bool IsTiny(double x);

// Bracketing methods on [a, b]: a bracket whose ends have values of the same sign returns a with
// no step and the flag false.
double SolveBisection(SolverFunction f, double a, double b);
double SolveRegulaFalsi(SolverFunction f, double a, double b);
double SolveIllinois(SolverFunction f, double a, double b);
// Open methods: at most 2000 steps; a denominator that counts as zero stops with the flag false.
double SolveSecant(SolverFunction f, double x0, double x1);
double SolveNewton(SolverFunction f, SolverFunction df, double x0);

// "=" holds when |a - b| <= tolerance, ">" when a - b > tolerance, "<" when b - a > tolerance; the
// operator text may hold several of them (">=", "<>") and any one that holds makes it true.
bool CompareWithTolerance(double a, double b, const std::string& op, double tolerance);
