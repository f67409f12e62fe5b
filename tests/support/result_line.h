// What one calculation prints, on a console of its own: the print function
// of a key called directly, for a birth date as the dialogue hands it over
// and the day it is measured on, without the menu or the dialogue.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "console/console.h"
#include "entry/entry.h"
#include "support/memory_streams.h"
#include "support/session.h"

namespace agecalc::testing {

// A calculation's print function, as a row of the table of keys holds it.
using PrintResult = void (*)(Console&, const BirthEntry&, std::chrono::year_month_day);

// A birth date as the dialogue hands it over: the day (as typed, or else
// written plainly), the month and the two-digit year.
inline BirthEntry born(int day, int month, int year, std::string_view day_as_typed = {}) {
    BirthEntry birth;
    birth.day_word = typed_word(day_as_typed.empty() ? std::to_string(day) : std::string(day_as_typed));
    birth.day = day;
    birth.month = month;
    birth.year = year;
    return birth;
}

// One row of a calculation's table: who was born when, the day measured
// on, and the line printed.
struct PrintCase {
    PrintResult print;
    BirthEntry birth;
    std::chrono::year_month_day day;
    std::string line;
};

// What `print` writes for `birth` on `day`. A calculation is given its day
// and never reads the clock.
inline std::string printed(PrintResult print, const BirthEntry& birth, std::chrono::year_month_day day) {
    StringSource input("");
    StringSink output;
    StringSink errors;
    Console console(input, output, errors, []() -> CalendarAnswer {
        ADD_FAILURE() << "a calculation read the clock";
        return Failure{"no clock"};
    });
    print(console, birth, day);
    console.flush();
    return output.text();
}

// The table of each key's lines, A to I: every row's print function writes
// exactly the row's line. Its one test is in support/result_line_test.cpp;
// each key's own file holds its rows.
class KeyPrints : public ::testing::TestWithParam<PrintCase> {};

// A case's name: the birth date and the day measured on, as
// "Born_1960_01_20_on_1997_03_15".
inline std::string case_name(const ::testing::TestParamInfo<PrintCase>& param) {
    return "Born_" + name_of(param.param.birth.date()) + "_on_" + name_of(param.param.day);
}

}  // namespace agecalc::testing
