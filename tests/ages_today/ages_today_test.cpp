// Keys A to D: the line each prints for a birth date and today, for birth
// dates whose figures show a rule at work. The figures themselves come from
// day_count (tests/day_count/day_count_test.cpp).
#include <gtest/gtest.h>

#include "ages_today/ages_today.h"
#include "support/result_line.h"
#include "support/texts.h"

namespace agecalc::testing {
namespace {

// Supplies KeyPrints with rows that pair a calculation and a birth date with a chosen today and
// the line expected, one suite for each key. The three named days serve several rows, and a row
// that needs another today spells it out. Years in born() count from 1900, so on 15 March 2025 a
// birth in June of year 105 gives 19 and of year 5 gives 119. Mid-March puts birthdays on both
// sides of today and makes C borrow from a 28-day February: from 16 March 1960, 36 years and 11
// months reach 16 February 1997, leaving 12 + 15 = 27 days.
const auto mar15 = date(1997, 3, 15);
// The first day of a year, when only a birthday on 1 January has been reached. In A, a birth on 1
// January 1960 therefore gives the full 1997 - 1960 = 37, while one on 1 May 1960 gives 36. In D
// it puts a year's end between the two dates: from 31 December 1996 the count is 1, so the days
// must run on across the change of year and not restart with it.
const auto jan01 = date(1997, 1, 1);
// The last day of a year, by which every birthday in it has been reached, the one on 31 December
// only just. In A and B a birth on 31 December 1960 completes its 37th year on this very day, with
// 0 months over; a day earlier it would be 36 years and 11 months. A birth on 1 January 1960 gives
// B its largest count of months, 11, since the twelfth is complete only on the next day.
const auto dec31 = date(1997, 12, 31);

// A: a year is completed on the birthday, not before.
INSTANTIATE_TEST_SUITE_P(
    A, KeyPrints,
    ::testing::Values(PrintCase{years_today, born(20, 1, 60), mar15, years_today_line(37)},
                      PrintCase{years_today, born(15, 3, 60), mar15, years_today_line(37)},
                      PrintCase{years_today, born(16, 3, 60), mar15, years_today_line(36)},
                      PrintCase{years_today, born(10, 6, 60), mar15, years_today_line(36)},
                      PrintCase{years_today, born(10, 2, 97), mar15, years_today_line(0)},
                      PrintCase{years_today, born(1, 1, 1), mar15, years_today_line(96)},
                      PrintCase{years_today, born(1, 1, 0), mar15, years_today_line(97)},
                      PrintCase{years_today, born(1, 1, 60), jan01, years_today_line(37)},
                      PrintCase{years_today, born(1, 5, 60), jan01, years_today_line(36)},
                      PrintCase{years_today, born(31, 12, 60), dec31, years_today_line(37)},
                      PrintCase{years_today, born(20, 6, 60), date(2025, 3, 15), years_today_line(64)},
                      PrintCase{years_today, born(10, 6, 105), date(2025, 3, 15), years_today_line(19)},
                      PrintCase{years_today, born(10, 6, 5), date(2025, 3, 15), years_today_line(119)},
                      PrintCase{years_today, born(15, 3, 60), date(2026, 3, 15), years_today_line(66)},
                      PrintCase{years_today, born(15, 3, 60), date(2027, 3, 14), years_today_line(66)}),
    case_name);

// B: whole months, less one while the day of the month is still to come.
INSTANTIATE_TEST_SUITE_P(
    B, KeyPrints,
    ::testing::Values(PrintCase{years_and_months_today, born(20, 1, 60), mar15, years_and_months_today_line(37, 1)},
                      PrintCase{years_and_months_today, born(15, 3, 60), mar15, years_and_months_today_line(37, 0)},
                      PrintCase{years_and_months_today, born(16, 3, 60), mar15, years_and_months_today_line(36, 11)},
                      PrintCase{years_and_months_today, born(10, 4, 60), mar15, years_and_months_today_line(36, 11)},
                      PrintCase{years_and_months_today, born(20, 6, 60), mar15, years_and_months_today_line(36, 8)},
                      PrintCase{years_and_months_today, born(10, 2, 97), mar15, years_and_months_today_line(0, 1)},
                      PrintCase{years_and_months_today, born(20, 5, 0), mar15, years_and_months_today_line(96, 9)},
                      PrintCase{years_and_months_today, born(1, 1, 60), dec31, years_and_months_today_line(37, 11)},
                      PrintCase{years_and_months_today, born(31, 12, 60), dec31, years_and_months_today_line(37, 0)}),
    case_name);

// C: the days borrow from the months and the months from the years.
INSTANTIATE_TEST_SUITE_P(
    C, KeyPrints,
    ::testing::Values(
        PrintCase{years_months_and_days_today, born(10, 1, 60), mar15, years_months_and_days_today_line(5, 2, 37)},
        PrintCase{years_months_and_days_today, born(20, 1, 60), mar15, years_months_and_days_today_line(23, 1, 37)},
        PrintCase{years_months_and_days_today, born(15, 3, 60), mar15, years_months_and_days_today_line(0, 0, 37)},
        PrintCase{years_months_and_days_today, born(16, 3, 60), mar15, years_months_and_days_today_line(27, 11, 36)},
        PrintCase{years_months_and_days_today, born(20, 6, 60), mar15, years_months_and_days_today_line(23, 8, 36)},
        PrintCase{years_months_and_days_today, born(1, 1, 0), mar15, years_months_and_days_today_line(14, 2, 97)},
        PrintCase{years_months_and_days_today, born(31, 1, 97), date(1997, 3, 1),
                  years_months_and_days_today_line(1, 1, 0)},
        PrintCase{years_months_and_days_today, born(31, 12, 97), date(1998, 1, 1),
                  years_months_and_days_today_line(1, 0, 0)},
        PrintCase{years_months_and_days_today, born(31, 1, 0), date(2000, 3, 1),
                  years_months_and_days_today_line(1, 1, 100)},
        PrintCase{years_months_and_days_today, born(28, 2, 0), date(2000, 2, 29),
                  years_months_and_days_today_line(1, 0, 100)}),
    case_name);

// D: calendar days, 1900 not a leap year and 2000 one.
INSTANTIATE_TEST_SUITE_P(
    D, KeyPrints,
    ::testing::Values(PrintCase{days_today, born(10, 6, 85), mar15, days_today_line(4296)},
                      PrintCase{days_today, born(15, 3, 97), mar15, days_today_line(0)},
                      PrintCase{days_today, born(1, 1, 97), date(1997, 1, 2), days_today_line(1)},
                      PrintCase{days_today, born(31, 12, 96), jan01, days_today_line(1)},
                      PrintCase{days_today, born(1, 1, 0), date(2024, 12, 21), days_today_line(45645)},
                      PrintCase{days_today, born(1, 3, 99), date(2000, 3, 1), days_today_line(366)}),
    case_name);

}  // namespace
}  // namespace agecalc::testing
