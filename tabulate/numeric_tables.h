// The accumulators of the numeric methods: 52 class counts per item, and the
// ref-shifted sums from which the mean and the sample variance come.
#pragma once
#include <cstdint>
#include <vector>

#include "ui/text_ops.h"

// ---- Classes ----------------------------------------------------------------

constexpr int kClasses = 52;             // 0 below the base, 1..50, 51 open at the top
constexpr size_t kClassCountBytes = 208;

struct ClassCounts {
  int32_t count[kClasses];
};

// The classes of a run. A value belongs to the class whose label it reads under:
// class k holds the values from the number its label prints as lower bound up to
// (not including) the one the next label prints. bound[k] is that number for
// class k = 1..51 (bound[1] is text(base)). A negative width is taken by its
// size (classes and labels then run upward as for the positive width; the set-up
// refuses only 0).
struct ClassScale {
  double base = 0, width = 1;
  double bound[kClasses];
};
ClassScale MakeClassScale(double base, double width);
// The class of a value: 0 below the base, else Int((x - base) / width) + 1, held
// at 51, without any arithmetic overflow for huge quotients; then stepped up or
// down to the class whose bounds hold the value (0.3 / 0.1 gives 2.9999999999999996,
// and 0.3 belongs under "0.3～").
int ClassOf(double x, const ClassScale& scale);
// text(base) " 未満", text(lower bound) "～", text(base + 50 width) " 以上".
Text ClassLabel(int k, double base, double width);
// The rows from the first to the last class with a count, the classes between
// included; the label padded to 15 bytes, ValueMark, count.
std::vector<Text> ClassRows(const ClassCounts& counts, double base, double width);

// ---- Mean and variance --------------------------------------------------------

constexpr int kMeanItems = 512;

// Sums are kept relative to the first value met (ref), so that the variance of
// large values with a small spread does not drown in rounding.
struct MeanArrays {
  double ref[kMeanItems], s1[kMeanItems], s2[kMeanItems], max[kMeanItems], min[kMeanItems];
  int32_t n[kMeanItems];
};
// What the memory check asks for: the arrays as they are, 22 528 bytes (five
// arrays of 512 six-byte reals and the counts made 17 408 bytes on the machine
// the limit was first set for).
constexpr size_t kMeanBytes = sizeof(MeanArrays);

void ClearMeans(MeanArrays& m);
// Adds a valid value to item i (1-based).
void AddMeanValue(MeanArrays& m, int item, double x);

struct MeanResult {
  int32_t n = 0;
  double max = 0, min = 0, sum = 0, mean = 0, variance = 0, deviation = 0;
};
// sum = n ref + s1; mean = s1 / n + ref; variance = |(s2 - s1^2 / n) / (n - 1)|,
// the sample variance; 0 where n is too small to divide.
MeanResult MeanOf(const MeanArrays& m, int item);
