/*
 * Tests a two-way table of counts for independence. PearsonChiSquare sums up the statistic, and
 * ChiSquarePValue turns it into a probability through UpperGammaQ, which picks the series or the
 * continued fraction by where x lies against a + 1. It also keeps zero, infinite and invalid
 * arguments away from the logarithms in both.
 */
#include "tabulate/chi_square.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kEpsilon = 1e-15;
constexpr int kMaxSteps = 10000;

// P(a, x) by its series: x^a e^-x / Γ(a + 1) · Σ x^n / ((a + 1)…(a + n)).
double LowerSeries(double a, double x) {
  // Starting at 1 / a turns the Γ(a + 1) of the formula into the lgamma(a) below. For a = 1, x = 1
  // the terms 1, 1/2, 1/6 add up to e - 1, and the result is 0.632.
  double term = 1.0 / a, sum = term;
  for (int n = 1; n < kMaxSteps; ++n) {
    term *= x / (a + n);
    sum += term;
    if (std::fabs(term) < std::fabs(sum) * kEpsilon) break;
  }
  return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// Q(a, x) by its continued fraction, evaluated with the modified Lentz method.
double UpperFraction(double a, double x) {
  // A floor for c and d, which are both divided by.
  const double tiny = std::numeric_limits<double>::min() / kEpsilon;
  double b = x + 1.0 - a, c = 1.0 / tiny, d = 1.0 / b, h = d;
  for (int i = 1; i < kMaxSteps; ++i) {
    const double an = -i * (i - a);
    b += 2.0;
    d = an * d + b;
    if (std::fabs(d) < tiny) d = tiny;
    c = b + an / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1.0 / d;
    const double step = d * c;
    h *= step;
    if (std::fabs(step - 1.0) < kEpsilon) break;
  }
  return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

}  // namespace

double UpperGammaQ(double a, double x) {
  // Written as negations so that NaN arguments are caught too.
  if (!(a > 0) || !(x >= 0)) return std::numeric_limits<double>::quiet_NaN();
  if (x == 0) return 1.0;
  if (std::isinf(x)) return 0.0;
  return x < a + 1.0 ? 1.0 - LowerSeries(a, x) : UpperFraction(a, x);
}

double ChiSquarePValue(double chi2, int df) {
  if (df <= 0) return std::numeric_limits<double>::quiet_NaN();
  if (chi2 <= 0) return 1.0;
  // For chi2 = 6 and df = 2 this is Q(1, 3) = e^-3, about 0.0498.
  return UpperGammaQ(df / 2.0, chi2 / 2.0);
}

// Each row must be as long as the first. The counts 10, 20 / 30, 40 have the expected values 12,
// 18, 28, 42, each 2 away, so chi2 is about 0.794 with df 1.
ChiSquareResult PearsonChiSquare(const std::vector<std::vector<int64_t>>& counts) {
  ChiSquareResult r;
  const size_t rows = counts.size(), cols = rows ? counts[0].size() : 0;
  std::vector<double> rowTotal(rows, 0), colTotal(cols, 0);
  double total = 0;
  for (size_t i = 0; i < rows; ++i)
    for (size_t j = 0; j < cols; ++j) {
      rowTotal[i] += static_cast<double>(counts[i][j]);
      colTotal[j] += static_cast<double>(counts[i][j]);
      total += static_cast<double>(counts[i][j]);
    }
  int usedRows = 0, usedCols = 0;
  for (double t : rowTotal) usedRows += t > 0;
  for (double t : colTotal) usedCols += t > 0;
  if (usedRows < 2 || usedCols < 2) return r;
  for (size_t i = 0; i < rows; ++i) {
    if (rowTotal[i] <= 0) continue;
    for (size_t j = 0; j < cols; ++j) {
      if (colTotal[j] <= 0) continue;
      const double expected = rowTotal[i] * colTotal[j] / total;
      const double d = static_cast<double>(counts[i][j]) - expected;
      r.chi2 += d * d / expected;
      ++r.cells;
      if (expected < 5) ++r.lowExpected;
    }
  }
  r.computed = true;
  r.df = (usedRows - 1) * (usedCols - 1);
  r.p = ChiSquarePValue(r.chi2, r.df);
  return r;
}
