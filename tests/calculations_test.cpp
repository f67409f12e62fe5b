// The result line of every calculation, for birth dates whose figures show
// a rule at work, with today fixed; and the agreement of the current-day
// calculations with the New Year's Eve ones on 31 December 1997.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string_view>
#include <vector>

#include "support/memory_streams.h"
#include "support/session.h"
#include "support/texts.h"
#include "weekday/weekday.h"

namespace agecalc::testing {
namespace {

struct ResultCase {
    std::string typed;  // key and answers
    std::chrono::year_month_day today;
    std::string line;
};

// The case as its test's name shows it: what is typed and today's date, the
// two things that differ from case to case, as "a_20_1_60_on_1997_03_15".
std::string case_name(const ::testing::TestParamInfo<ResultCase>& param) {
    std::string typed = param.param.typed;
    std::replace(typed.begin(), typed.end(), ' ', '_');
    return typed + "_on_" + name_of(param.param.today);
}

class ResultLine : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ResultLine, IsExactly) {
    const ResultCase& c = GetParam();
    const SessionResult result = run_session(c.typed + "\nq", c.today);
    EXPECT_EQ(result_of(result.output), c.line);
    EXPECT_EQ(result.status, 0);
}

const auto mar15 = date(1997, 3, 15);
const auto jan01 = date(1997, 1, 1);
const auto dec31 = date(1997, 12, 31);
const auto any_day = date(2026, 12, 23);

// A: a year is completed on the birthday, not before.
INSTANTIATE_TEST_SUITE_P(CompletedYearsToday, ResultLine,
                         ::testing::Values(ResultCase{"a 20 1 60", mar15, years_today_line(37)},
                                           ResultCase{"a 15 3 60", mar15, years_today_line(37)},
                                           ResultCase{"a 16 3 60", mar15, years_today_line(36)},
                                           ResultCase{"a 10 6 60", mar15, years_today_line(36)},
                                           ResultCase{"a 10 2 97", mar15, years_today_line(0)},
                                           ResultCase{"a 1 1 01", mar15, years_today_line(96)},
                                           ResultCase{"a 1 1 00", mar15, years_today_line(97)},
                                           ResultCase{"a 1 1 60", jan01, years_today_line(37)},
                                           ResultCase{"a 1 5 60", jan01, years_today_line(36)},
                                           ResultCase{"a 31 12 60", dec31, years_today_line(37)},
                                           ResultCase{"a 20 6 60", date(2025, 3, 15), years_today_line(64)},
                                           ResultCase{"a 10 6 05", date(2025, 3, 15), years_today_line(119)},
                                           ResultCase{"a 15 3 60", date(2026, 3, 15), years_today_line(66)},
                                           ResultCase{"a 15 3 60", date(2027, 3, 14), years_today_line(66)}),
                         case_name);

// B: whole months, less one while the day of the month is still to come.
INSTANTIATE_TEST_SUITE_P(YearsAndMonthsToday, ResultLine,
                         ::testing::Values(ResultCase{"b 20 1 60", mar15, years_and_months_today_line(37, 1)},
                                           ResultCase{"b 15 3 60", mar15, years_and_months_today_line(37, 0)},
                                           ResultCase{"b 16 3 60", mar15, years_and_months_today_line(36, 11)},
                                           ResultCase{"b 10 4 60", mar15, years_and_months_today_line(36, 11)},
                                           ResultCase{"b 20 6 60", mar15, years_and_months_today_line(36, 8)},
                                           ResultCase{"b 10 2 97", mar15, years_and_months_today_line(0, 1)},
                                           ResultCase{"b 20 5 00", mar15, years_and_months_today_line(96, 9)},
                                           ResultCase{"b 1 1 60", dec31, years_and_months_today_line(37, 11)},
                                           ResultCase{"b 31 12 60", dec31, years_and_months_today_line(37, 0)}),
                         case_name);

// C: the days borrow from the months and the months from the years.
INSTANTIATE_TEST_SUITE_P(YearsMonthsAndDaysToday, ResultLine,
                         ::testing::Values(ResultCase{"c 10 1 60", mar15, years_months_and_days_today_line(5, 2, 37)},
                                           ResultCase{"c 20 1 60", mar15, years_months_and_days_today_line(23, 1, 37)},
                                           ResultCase{"c 15 3 60", mar15, years_months_and_days_today_line(0, 0, 37)},
                                           ResultCase{"c 16 3 60", mar15, years_months_and_days_today_line(27, 11, 36)},
                                           ResultCase{"c 20 6 60", mar15, years_months_and_days_today_line(23, 8, 36)},
                                           ResultCase{"c 1 1 00", mar15, years_months_and_days_today_line(14, 2, 97)},
                                           ResultCase{"c 31 1 97", date(1997, 3, 1), years_months_and_days_today_line(1, 1, 0)},
                                           ResultCase{"c 31 12 97", date(1998, 1, 1), years_months_and_days_today_line(1, 0, 0)},
                                           ResultCase{"c 31 1 00", date(2000, 3, 1), years_months_and_days_today_line(1, 1, 100)},
                                           ResultCase{"c 28 2 00", date(2000, 2, 29), years_months_and_days_today_line(1, 0, 100)}),
                         case_name);

// D: calendar days, 1900 not a leap year and 2000 one.
INSTANTIATE_TEST_SUITE_P(DaysToday, ResultLine,
                         ::testing::Values(ResultCase{"d 10 6 85", mar15, days_today_line(4296)},
                                           ResultCase{"d 15 3 97", mar15, days_today_line(0)},
                                           ResultCase{"d 1 1 97", date(1997, 1, 2), days_today_line(1)},
                                           ResultCase{"d 31 12 96", jan01, days_today_line(1)},
                                           ResultCase{"d 1 1 00", date(2024, 12, 21), days_today_line(45645)},
                                           ResultCase{"d 1 3 99", date(2000, 3, 1), days_today_line(366)}),
                         case_name);

// E to H never read the clock: today is any day at all.
INSTANTIATE_TEST_SUITE_P(NewYearsEve, ResultLine,
                         ::testing::Values(ResultCase{"e 60", any_day, years_on_eve_line(37)},
                                           ResultCase{"e 97", any_day, years_on_eve_line(0)},
                                           ResultCase{"e 01", any_day, years_on_eve_line(96)},
                                           ResultCase{"f 6 60", any_day, years_and_months_on_eve_line(37, 6)},
                                           ResultCase{"f 12 97", any_day, years_and_months_on_eve_line(0, 0)},
                                           ResultCase{"f 1 00", any_day, years_and_months_on_eve_line(97, 11)},
                                           ResultCase{"g 15 3 60", any_day, years_months_and_days_on_eve_line(16, 9, 37)},
                                           ResultCase{"g 31 12 97", any_day, years_months_and_days_on_eve_line(0, 0, 0)},
                                           ResultCase{"g 30 4 80", any_day, years_months_and_days_on_eve_line(1, 8, 17)},
                                           ResultCase{"g 28 2 96", any_day, years_months_and_days_on_eve_line(3, 10, 1)},
                                           ResultCase{"g 1 1 00", any_day, years_months_and_days_on_eve_line(30, 11, 97)},
                                           ResultCase{"h 31 12 97", any_day, days_on_eve_line(0)},
                                           ResultCase{"h 1 1 97", any_day, days_on_eve_line(364)},
                                           ResultCase{"h 31 12 96", any_day, days_on_eve_line(365)},
                                           ResultCase{"h 10 6 85", any_day, days_on_eve_line(4587)},
                                           ResultCase{"h 1 1 00", any_day, days_on_eve_line(35793)}),
                         case_name);

// I: the calendar's weekday, including the years 1900 to 1903 and January
// and February of leap years; the day as typed, the month's name, the year.
INSTANTIATE_TEST_SUITE_P(WeekdayOfBirth, ResultLine,
                         ::testing::Values(ResultCase{"i 31 12 97", any_day, weekday_line("Wednesday 31 December 1997")},
                                           ResultCase{"i 2 1 97", any_day, weekday_line("Thursday, 2 Janury 1997")},
                                           ResultCase{"i 7 1 97", any_day, weekday_line("Tuesday 7 Janury 1997")},
                                           ResultCase{"i 1 3 96", any_day, weekday_line("Friday 1 March 1996")},
                                           ResultCase{"i 28 2 96", any_day, weekday_line("Wednesday 28 February 1996")},
                                           ResultCase{"i 1 1 96", any_day, weekday_line("Monday 1 Janury 1996")},
                                           ResultCase{"i 4 7 76", any_day, weekday_line("Sunday 4 July 1976")},
                                           ResultCase{"i 07 7 65", any_day, weekday_line("Wednesday 07 July 1965")},
                                           ResultCase{"i 5 11 55", any_day, weekday_line("Saturday 5 Novamber 1955")},
                                           ResultCase{"i 31 1 04", any_day, weekday_line("Sunday 31 Janury 1904")},
                                           ResultCase{"i 31 12 00", any_day, weekday_line("Monday 31 December 1900")},
                                           ResultCase{"i 1 1 00", any_day, weekday_line("Monday 1 Janury 1900")}),
                         case_name);

// A value that is no weekday or no month has an empty name, which is still a
// text (its bytes begin somewhere, as a copy of them needs), and which the
// result line writes as it writes every other: as nothing.
TEST(WeekdayAndMonthNames, OfAValueThatIsNoneAreEmptyTexts) {
    using std::chrono::month, std::chrono::weekday;
    for (const std::string_view name : {weekday_name(weekday{8}), weekday_name(weekday{255}), month_name(month{0}),
                                        month_name(month{13}), month_name(month{255})}) {
        EXPECT_TRUE(name.empty());
        EXPECT_NE(name.data(), nullptr);
    }
    StringSource input("");
    StringSink output;
    StringSink errors;
    Console console(input, output, errors, [] { return date(1997, 3, 15); });
    console.print("[", weekday_name(weekday{8}), month_name(month{13}), "]");
    console.flush();
    EXPECT_EQ(output.text(), "[]");
}

// The figures of a result line, without the year 1997 that some lines name.
std::vector<long> figures_of(std::string line) {
    const std::string named_year = ", 1997.";
    if (const auto at = line.find(named_year); at != std::string::npos) line.erase(at);
    std::vector<long> figures;
    for (std::size_t i = 0; i < line.size();) {
        if (!std::isdigit(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
        figures.push_back(std::stol(line.substr(i, end - i)));
        i = end;
    }
    return figures;
}

std::vector<long> figures_for(const std::string& typed, std::chrono::year_month_day today) {
    return figures_of(result_of(run_session(typed + " q", today).output));
}

// On 31 December 1997 each calculation on the current day must agree, figure
// by figure, with its New Year's Eve counterpart, for every birth date the
// dialogue accepts.
TEST(CurrentDayOnNewYearsEve, AgreesWithNewYearsEveForEveryBirthDate) {
    using namespace std::chrono;
    for (sys_days day = sys_days{year{1900} / January / 1}; day <= sys_days{dec31}; day += days{1}) {
        const year_month_day birth{day};
        if (birth.month() == February && birth.day() == std::chrono::day{29}) continue;  // never accepted
        const std::string d = std::to_string(static_cast<unsigned>(birth.day()));
        const std::string m = std::to_string(static_cast<unsigned>(birth.month()));
        const std::string y = std::to_string(static_cast<int>(birth.year()) - 1900);
        const std::string whole = d + " " + m + " " + y;
        ASSERT_EQ(figures_for("a " + whole, dec31), figures_for("e " + y, dec31)) << whole;
        ASSERT_EQ(figures_for("b " + whole, dec31), figures_for("f " + m + " " + y, dec31)) << whole;
        ASSERT_EQ(figures_for("c " + whole, dec31), figures_for("g " + whole, dec31)) << whole;
        ASSERT_EQ(figures_for("d " + whole, dec31), figures_for("h " + whole, dec31)) << whole;
    }
}

}  // namespace
}  // namespace agecalc::testing
