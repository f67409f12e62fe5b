// Keys E to H: the line each prints for a birth date, measured on New
// Year's Eve 1997. Key E asks only the year and key F the month and year, so
// their birth dates fall on the 1st, and in January for E, as the dialogue
// hands them over. The figures come from day_count
// (tests/day_count/day_count_test.cpp).
#include <gtest/gtest.h>

#include "ages_new_years_eve/ages_new_years_eve.h"
#include "support/result_line.h"
#include "support/texts.h"

namespace agecalc::testing {
namespace {

// Feeds the parameterised KeyPrints suite with rows of a calculation, a birth date, the reference
// day and the line expected. The line helpers hold the wording, so the rows state only figures.
// The year given to born() counts from 1900: 97 is the measuring year itself, 0 is 1900.
const auto eve = new_years_eve_1997;

// A birthday on 1 January has passed by 31 December, so the figure is the plain difference of the
// years: 1997 - 1901 = 96.
INSTANTIATE_TEST_SUITE_P(
    E, KeyPrints,
    ::testing::Values(PrintCase{years_on_new_years_eve, born(1, 1, 60), eve, years_on_eve_line(37)},
                      PrintCase{years_on_new_years_eve, born(1, 1, 97), eve, years_on_eve_line(0)},
                      PrintCase{years_on_new_years_eve, born(1, 1, 1), eve, years_on_eve_line(96)}),
    case_name);

// From 1 June 1960, 37 years and 6 months reach 1 December 1997. The 30 days left over are
// dropped, so a birth on 1 December 1997 gives 0 and 0.
INSTANTIATE_TEST_SUITE_P(F, KeyPrints,
                         ::testing::Values(PrintCase{years_and_months_on_new_years_eve, born(1, 6, 60), eve,
                                                     years_and_months_on_eve_line(37, 6)},
                                           PrintCase{years_and_months_on_new_years_eve, born(1, 12, 97), eve,
                                                     years_and_months_on_eve_line(0, 0)},
                                           PrintCase{years_and_months_on_new_years_eve, born(1, 1, 0), eve,
                                                     years_and_months_on_eve_line(97, 11)}),
                         case_name);

// The helper takes days, months, then years, the reverse of F's order. From 30 April 1980, 17
// years and 8 months reach 30 December 1997, leaving 1 day.
INSTANTIATE_TEST_SUITE_P(G, KeyPrints,
                         ::testing::Values(PrintCase{years_months_and_days_on_new_years_eve, born(15, 3, 60), eve,
                                                     years_months_and_days_on_eve_line(16, 9, 37)},
                                           PrintCase{years_months_and_days_on_new_years_eve, born(31, 12, 97), eve,
                                                     years_months_and_days_on_eve_line(0, 0, 0)},
                                           PrintCase{years_months_and_days_on_new_years_eve, born(30, 4, 80), eve,
                                                     years_months_and_days_on_eve_line(1, 8, 17)},
                                           PrintCase{years_months_and_days_on_new_years_eve, born(28, 2, 96), eve,
                                                     years_months_and_days_on_eve_line(3, 10, 1)},
                                           PrintCase{years_months_and_days_on_new_years_eve, born(1, 1, 0), eve,
                                                     years_months_and_days_on_eve_line(30, 11, 97)}),
                         case_name);

// The longest span is 97 * 365 + 24 leap days (1904 to 1996) + 364 = 35793; a leap day in 1900
// would make it one more.
INSTANTIATE_TEST_SUITE_P(
    H, KeyPrints,
    ::testing::Values(PrintCase{days_on_new_years_eve, born(31, 12, 97), eve, days_on_eve_line(0)},
                      PrintCase{days_on_new_years_eve, born(1, 1, 97), eve, days_on_eve_line(364)},
                      PrintCase{days_on_new_years_eve, born(31, 12, 96), eve, days_on_eve_line(365)},
                      PrintCase{days_on_new_years_eve, born(10, 6, 85), eve, days_on_eve_line(4587)},
                      PrintCase{days_on_new_years_eve, born(1, 1, 0), eve, days_on_eve_line(35793)}),
    case_name);

}  // namespace
}  // namespace agecalc::testing
