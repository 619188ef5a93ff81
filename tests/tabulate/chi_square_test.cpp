// Pearson's chi-square and its p-value, against values known in closed form and
// tables worked by hand.
#include "tabulate/chi_square.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ChiSquare, UpperGammaAgainstClosedForms) {
  // Q(1, x) = e^-x; Q(1/2, x) = erfc(sqrt x); Q(2, x) = (1 + x) e^-x; Q(3/2, x) =
  // erfc(sqrt x) + 2 sqrt(x / pi) e^-x. Both sides of a + 1, where the method changes.
  for (double x : {0.01, 0.3, 1.0, 1.4, 2.5, 7.0, 30.0, 200.0}) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(UpperGammaQ(1, x), std::exp(-x), 1e-14);
    EXPECT_NEAR(UpperGammaQ(0.5, x), std::erfc(std::sqrt(x)), 1e-14);
    EXPECT_NEAR(UpperGammaQ(2, x), (1 + x) * std::exp(-x), 1e-14);
    EXPECT_NEAR(UpperGammaQ(1.5, x), std::erfc(std::sqrt(x)) + 2 * std::sqrt(x / M_PI) * std::exp(-x), 1e-14);
  }
  EXPECT_EQ(UpperGammaQ(3, 0), 1.0);
  EXPECT_TRUE(std::isnan(UpperGammaQ(0, 1)));
}

TEST(ChiSquare, PValuesOfTheTablesOfCriticalValues) {
  const struct {
    double chi2;
    int df;
    double p;
  } cases[] = {
      {3.841459, 1, 0.05}, {6.634897, 1, 0.01}, {10.827566, 1, 0.001}, {5.991465, 2, 0.05},
      {7.814728, 3, 0.05}, {9.487729, 4, 0.05}, {18.307038, 10, 0.05}, {124.342113, 100, 0.05},
      {0.454936, 1, 0.5},  {0, 3, 1.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(ChiSquarePValue(c.chi2, c.df), c.p, 2e-7) << c.chi2 << " df " << c.df;
}

TEST(ChiSquare, TablesWorkedByHand) {
  // 10 20 / 30 40: totals 30, 70 and 40, 60 of 100; expected 12 18 28 42;
  // chi2 = 4/12 + 4/18 + 4/28 + 4/42.
  ChiSquareResult r = PearsonChiSquare({{10, 20}, {30, 40}});
  ASSERT_TRUE(r.computed);
  const double chi2 = 4.0 / 12 + 4.0 / 18 + 4.0 / 28 + 4.0 / 42;
  EXPECT_NEAR(r.chi2, chi2, 1e-12);
  EXPECT_EQ(r.df, 1);
  EXPECT_NEAR(r.p, std::erfc(std::sqrt(chi2 / 2)), 1e-12);
  EXPECT_EQ(r.cells, 4);
  EXPECT_EQ(r.lowExpected, 0);

  // 2 × 3 with expected counts below 5: 5 1 0 / 1 5 8 (totals 6, 14; 6, 6, 8 of 20).
  // expected 1.8 1.8 2.4 / 4.2 4.2 5.6; df 2, so p = e^(-chi2 / 2).
  r = PearsonChiSquare({{5, 1, 0}, {1, 5, 8}});
  const double e[2][3] = {{1.8, 1.8, 2.4}, {4.2, 4.2, 5.6}};
  const double o[2][3] = {{5, 1, 0}, {1, 5, 8}};
  double sum = 0;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) sum += (o[i][j] - e[i][j]) * (o[i][j] - e[i][j]) / e[i][j];
  EXPECT_NEAR(r.chi2, sum, 1e-12);
  EXPECT_EQ(r.df, 2);
  EXPECT_NEAR(r.p, std::exp(-sum / 2), 1e-12);
  EXPECT_EQ(r.lowExpected, 5);

  // A row or a column without counts takes no part; one left alone is no test.
  r = PearsonChiSquare({{10, 0, 20}, {0, 0, 0}, {30, 0, 40}});
  EXPECT_NEAR(r.chi2, chi2, 1e-12);
  EXPECT_EQ(r.df, 1);
  EXPECT_FALSE(PearsonChiSquare({{3, 4}}).computed);
  EXPECT_FALSE(PearsonChiSquare({{3, 0}, {4, 0}}).computed);
  EXPECT_FALSE(PearsonChiSquare({}).computed);
}

}  // namespace
