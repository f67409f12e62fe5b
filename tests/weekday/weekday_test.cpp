// Key I: the calendar's weekday of a birth date, including the years 1900
// to 1903 and January and February of leap years, then the day as it was
// typed, the month's name and the year.
#include <gtest/gtest.h>

#include <string>

#include "ages_new_years_eve/ages_new_years_eve.h"
#include "support/result_line.h"
#include "support/texts.h"
#include "weekday/weekday.h"

namespace agecalc::testing {
namespace {

const auto eve = new_years_eve_1997;
const std::string sixty_four_byte_15 = std::string(62, '0') + "15";

INSTANTIATE_TEST_SUITE_P(
    I, KeyPrints,
    ::testing::Values(PrintCase{weekday_of_birth, born(31, 12, 97), eve, weekday_line("Wednesday 31 December 1997")},
                      PrintCase{weekday_of_birth, born(2, 1, 97), eve, weekday_line("Thursday, 2 Janury 1997")},
                      PrintCase{weekday_of_birth, born(7, 1, 97), eve, weekday_line("Tuesday 7 Janury 1997")},
                      PrintCase{weekday_of_birth, born(1, 3, 96), eve, weekday_line("Friday 1 March 1996")},
                      PrintCase{weekday_of_birth, born(28, 2, 96), eve, weekday_line("Wednesday 28 February 1996")},
                      PrintCase{weekday_of_birth, born(1, 1, 96), eve, weekday_line("Monday 1 Janury 1996")},
                      PrintCase{weekday_of_birth, born(4, 7, 76), eve, weekday_line("Sunday 4 July 1976")},
                      PrintCase{weekday_of_birth, born(7, 7, 65, "07"), eve, weekday_line("Wednesday 07 July 1965")},
                      PrintCase{weekday_of_birth, born(5, 11, 55), eve, weekday_line("Saturday 5 Novamber 1955")},
                      PrintCase{weekday_of_birth, born(31, 1, 4), eve, weekday_line("Sunday 31 Janury 1904")},
                      PrintCase{weekday_of_birth, born(31, 12, 0), eve, weekday_line("Monday 31 December 1900")},
                      PrintCase{weekday_of_birth, born(1, 1, 0), eve, weekday_line("Monday 1 Janury 1900")},
                      // The months that no row above names: with those, every weekday's and month's name is printed.
                      PrintCase{weekday_of_birth, born(15, 4, 60), eve, weekday_line("Friday 15 April 1960")},
                      PrintCase{weekday_of_birth, born(1, 5, 97), eve, weekday_line("Thursday, 1 May 1997")},
                      PrintCase{weekday_of_birth, born(30, 6, 80), eve, weekday_line("Monday 30 June 1980")},
                      PrintCase{weekday_of_birth, born(31, 8, 97), eve, weekday_line("Sunday 31 August 1997")},
                      PrintCase{weekday_of_birth, born(9, 9, 41), eve, weekday_line("Tuesday 9 September 1941")},
                      PrintCase{weekday_of_birth, born(10, 10, 10), eve, weekday_line("Monday 10 October 1910")},
                      // The day as the dialogue kept it: the first 64 bytes of what was typed.
                      PrintCase{weekday_of_birth, born(15, 7, 65, sixty_four_byte_15), eve,
                                weekday_line("Thursday, " + sixty_four_byte_15 + " July 1965")}),
    case_name);

}  // namespace
}  // namespace agecalc::testing
