// The calendar core on its own: day counts and completed periods.
#include <gtest/gtest.h>

#include "day_count/day_count.h"
#include "support/session.h"

namespace agecalc::testing {
namespace {

struct PeriodCase {
    std::chrono::year_month_day from;
    std::chrono::year_month_day to;
    Period period;
    long days;
};

class PeriodBetween : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(PeriodBetween, CountsYearsMonthsAndDays) {
    const PeriodCase& c = GetParam();
    EXPECT_EQ(period_between(c.from, c.to), c.period);
    EXPECT_EQ(days_between(c.from, c.to), c.days);
}

INSTANTIATE_TEST_SUITE_P(HardCases, PeriodBetween,
                         ::testing::Values(
                             // Month-end births into February and into a 30-day month.
                             PeriodCase{date(1997, 1, 31), date(1997, 2, 28), {0, 0, 28}, 28},
                             PeriodCase{date(1997, 1, 31), date(1997, 3, 1), {0, 1, 1}, 29},
                             PeriodCase{date(1996, 1, 31), date(1996, 2, 29), {0, 0, 29}, 29},
                             PeriodCase{date(1996, 1, 31), date(1996, 3, 1), {0, 1, 1}, 30},
                             PeriodCase{date(1997, 8, 31), date(1997, 9, 30), {0, 0, 30}, 30},
                             PeriodCase{date(1997, 8, 31), date(1997, 10, 1), {0, 1, 1}, 31},
                             // Born on the day measured to, and the longest span the program sees.
                             PeriodCase{date(1997, 12, 31), date(1997, 12, 31), {0, 0, 0}, 0},
                             PeriodCase{date(1900, 1, 1), date(1997, 12, 31), {97, 11, 30}, 35793},
                             PeriodCase{date(1900, 1, 1), date(1901, 1, 1), {1, 0, 0}, 365},
                             // The 2000 leap day as today.
                             PeriodCase{date(1900, 2, 28), date(2000, 2, 29), {100, 0, 1}, 36525},
                             PeriodCase{date(1999, 3, 1), date(2000, 2, 29), {0, 11, 28}, 365},
                             PeriodCase{date(1999, 3, 31), date(2000, 2, 29), {0, 10, 29}, 335},
                             // A birthday still to come this year, on a later and an earlier day of the month.
                             PeriodCase{date(1960, 6, 10), date(1997, 3, 15), {36, 9, 5}, 13427},
                             PeriodCase{date(1960, 3, 16), date(1997, 3, 15), {36, 11, 27}, 13513}),
                         [](const ::testing::TestParamInfo<PeriodCase>& param) {
                             return "From_" + name_of(param.param.from) + "_to_" + name_of(param.param.to);
                         });

}  // namespace
}  // namespace agecalc::testing
