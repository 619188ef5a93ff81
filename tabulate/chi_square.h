// Pearson's chi-square test of independence for a two-way table of counts, and
// the p-value of a chi-square statistic, computed here: the regularized upper
// incomplete gamma function Q(df / 2, chi2 / 2).
#pragma once
#include <cstdint>
#include <vector>

// Q(a, x) = Γ(a, x) / Γ(a) for a > 0, x >= 0: the series of P(a, x) below
// x < a + 1, a continued fraction above, each to full double precision.
double UpperGammaQ(double a, double x);
// The probability that a chi-square variable of df degrees of freedom is at least chi2.
double ChiSquarePValue(double chi2, int df);

struct ChiSquareResult {
  bool computed = false;   // false: fewer than two rows or columns with counts
  double chi2 = 0;
  int df = 0;
  double p = 1;
  int cells = 0;           // the cells of the test
  int lowExpected = 0;     // cells whose expected count is below 5
};
// counts[r][c]; rows and columns whose totals are 0 take no part (their expected
// counts would be 0), and df = (rows − 1)(columns − 1) of those that do.
ChiSquareResult PearsonChiSquare(const std::vector<std::vector<int64_t>>& counts);
