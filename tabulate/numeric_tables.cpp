/*
 * Counts values into 52 classes and gathers the sums behind mean and variance. ClassOf places a
 * value by the bounds MakeClassScale laid down, and ClassRows turns the finished counts into
 * listing rows. On the mean side ClearMeans must come first, since a zero n is what makes
 * AddMeanValue take a new ref; MeanOf only reads the sums.
 */
#include "tabulate/numeric_tables.h"

#include <cmath>

#include "tabulate/number_rule.h"
#include "tabulate/result_listing.h"

ClassScale MakeClassScale(double base, double width) {
  ClassScale s;
  s.base = base;
  s.width = std::fabs(width);
  s.bound[0] = 0;   // class 0 has no lower bound
  for (int k = 1; k < kClasses; ++k) s.bound[k] = PrintedValue(base + (k - 1) * s.width);
  return s;
}

int ClassOf(double x, const ClassScale& s) {
  const double d = x - s.base;
  int k = 0;
  // A NaN x fails this test and both walks below, so it stays in class 0.
  if (d >= 0) {
    const double q = d / s.width;
    // Compared before the conversion: a quotient beyond an int must not be converted.
    k = !(q < 50) ? 51 : static_cast<int>(q) + 1;
  }
  // The bounds rise with k, so each walk ends with bound[k] <= x < bound[k + 1].
  while (k < kClasses - 1 && x >= s.bound[k + 1]) ++k;
  while (k > 0 && x < s.bound[k]) --k;
  return k;
}

Text ClassLabel(int k, double base, double width) {
  double w = std::fabs(width);
  if (k <= 0) return RealToText(base) + " 未満";
  if (k >= 51) return RealToText(base + 50 * w) + " 以上";
  return RealToText(base + (k - 1) * w) + "～";
}

std::vector<Text> ClassRows(const ClassCounts& counts, double base, double width) {
  int first = -1, last = -1;
  for (int k = 0; k < kClasses; ++k)
    if (counts.count[k] > 0) {
      if (first < 0) first = k;
      last = k;
    }
  std::vector<Text> rows;
  if (first < 0) return rows;
  for (int k = first; k <= last; ++k) {
    Text label = ClassLabel(k, base, width);
    if (label.size() < 15) label += RepeatChar(static_cast<int>(15 - label.size()), ' ');
    rows.push_back(ListingRow(label, IntToText(counts.count[k], 0)));
  }
  return rows;
}

void ClearMeans(MeanArrays& m) {
  for (int i = 0; i < kMeanItems; ++i) {
    m.ref[i] = m.s1[i] = m.s2[i] = m.max[i] = m.min[i] = 0;
    m.n[i] = 0;
  }
}

void AddMeanValue(MeanArrays& m, int item, double x) {
  int i = item - 1;
  // Must run before n is raised; the first value then adds 0 to both sums.
  if (m.n[i] == 0) m.ref[i] = m.max[i] = m.min[i] = x;
  ++m.n[i];
  double d = x - m.ref[i];
  m.s1[i] += d;
  m.s2[i] += d * d;
  if (m.max[i] < x) m.max[i] = x;
  if (m.min[i] > x) m.min[i] = x;
}

// Values 10, 12 and 17 give ref 10, s1 = 9, s2 = 53: sum 39, mean 13, variance (53 - 27) / 2 = 13.
MeanResult MeanOf(const MeanArrays& m, int item) {
  int i = item - 1;
  MeanResult r;
  r.n = m.n[i];
  r.max = m.max[i];
  r.min = m.min[i];
  double n = r.n;
  r.sum = n * m.ref[i] + m.s1[i];
  r.mean = r.n >= 1 ? m.s1[i] / n + m.ref[i] : 0;
  // Rounding can leave a tiny negative difference, from which the square root below would give
  // NaN.
  r.variance = r.n >= 2 ? std::fabs((m.s2[i] - m.s1[i] * m.s1[i] / n) / (n - 1)) : 0;
  r.deviation = std::sqrt(r.variance);
  return r;
}
