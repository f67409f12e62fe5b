// The birth-date entry dialogue: its prompts, tests, messages, the day/month
// loop, and the refusal of a birth date after today.
#include <gtest/gtest.h>

#include "entry/entry.h"
#include "support/session.h"
#include "support/texts.h"

namespace agecalc::testing {
namespace {

struct DialogueCase {
    const char* name;
    char key;
    std::string answers;       // typed after the key
    std::string dialogue;      // written between the menu's clear and the result line
    std::string result;        // the result line
    std::chrono::year_month_day today = date(1997, 3, 15);
};

class Dialogue : public ::testing::TestWithParam<DialogueCase> {};

TEST_P(Dialogue, WritesInOrder) {
    const DialogueCase& c = GetParam();
    const SessionResult result = run_session(std::string(1, c.key) + " " + c.answers + "\nq", c.today);
    EXPECT_EQ(result.output, menu + C + c.dialogue + c.result + menu + C + quit_on_screen);
    EXPECT_EQ(result.status, 0);
}

const std::string days_4587 = days_on_eve_line(4587);
const std::string month_again_answered = month_again + "\n";

// Words past the 64 bytes that are kept: of digits (65 bytes, 15 if it were
// read whole), and of digits with a letter at the end.
const std::string too_long_digits = std::string(62, '0') + "015";
const std::string too_long_other = std::string(70, '1') + "x";
const std::string sixty_four_byte_15 = std::string(62, '0') + "15";
const std::string tail_85 = year_passed;  // the year 85, accepted

INSTANTIATE_TEST_SUITE_P(
    Questions, Dialogue,
    ::testing::Values(
        DialogueCase{"AllPass", 'h', "10 6 85", day_passed + month_passed + tail_85, days_4587},
        DialogueCase{"LeadingZerosAreDigits", 'h', "010 06 085", day_passed + month_passed + tail_85, days_4587},
        DialogueCase{"WordsTypedAheadAreUsedInTurn", 'h', "10 6\n85", day_passed + month_passed + tail_85, days_4587},
        DialogueCase{"DayWithLetterOrSign", 'h', "x +7 -7 7a 10 6 85",
                     day_prompt + C + not_integer + day_prompt + C + not_integer + day_prompt + C + not_integer +
                         day_prompt + C + not_integer + day_passed + month_passed + tail_85,
                     days_4587},
        DialogueCase{"DayOutOfRange", 'h', "0 32 99999999999999999999 10 6 85",
                     day_prompt + C + day_range + day_prompt + C + day_range + day_prompt + C + day_range +
                         day_passed + month_passed + tail_85,
                     days_4587},
        DialogueCase{"MonthNotDigitsOrOutOfRange", 'h', "10 six 0 13 6 85",
                     day_passed + month_prompt + "\n" + C + not_integer + month_prompt + "\n" + C + month_range +
                         month_prompt + "\n" + C + month_range + month_passed + tail_85,
                     days_4587},
        DialogueCase{"YearNotDigitsOrAboveFixedBound", 'h', "10 6 8five 98 99 85",
                     day_passed + month_passed + year_prompt + "\n" + C + not_integer + year_prompt + "\n" + C +
                         year_range + "97" + year_prompt + "\n" + C + year_range + "97" + tail_85,
                     days_4587},
        DialogueCase{"YearOnlyForE", 'e', "0", year_passed, years_on_eve_line(97)},
        DialogueCase{"MonthAndYearForF", 'f', "13 1 98 00",
                     month_prompt + "\n" + C + month_range + month_passed + year_prompt + "\n" + C + year_range +
                         "97" + year_passed,
                     years_and_months_on_eve_line(97, 11)},
        DialogueCase{"YearBoundFollowsTheCalendar", 'a', "15 3 127 105",
                     day_passed + month_passed + year_prompt + "\n" + C + year_range + "126" + year_passed,
                     years_today_line(21), date(2026, 12, 23)},
        DialogueCase{"YearBoundIs97In1997ForKeysAToD", 'd', "15 3 98 97",
                     day_passed + month_passed + year_prompt + "\n" + C + year_range + "97" + year_passed,
                     days_today_line(0)},
        DialogueCase{"WordsPast64BytesAtEveryQuestion", 'h',
                     too_long_digits + " " + too_long_other + " " + sixty_four_byte_15 + " " + too_long_digits +
                         " " + too_long_other + " 6 " + too_long_digits + " " + too_long_other + " 85",
                     day_prompt + C + day_range + day_prompt + C + not_integer + day_passed + month_prompt + "\n" +
                         C + month_range + month_prompt + "\n" + C + not_integer + month_passed + year_prompt + "\n" +
                         C + year_range + "97" + year_prompt + "\n" + C + not_integer + tail_85,
                     days_on_eve_line(4582)},
        DialogueCase{"WeekdayRepeatsA64ByteDayAsTyped", 'i', sixty_four_byte_15 + " 7 65",
                     day_passed + month_passed + year_prompt + "\n" + C + "\n" + C,
                     weekday_line("Thursday, " + sixty_four_byte_15 + " July 1965")},
        DialogueCase{"WeekdayWritesALineEndBeforeTheLastClear", 'i', "2 1 97", day_passed + month_passed +
                     year_prompt + "\n" + C + "\n" + C, weekday_line("Thursday, 2 Janury 1997")}),
    [](const ::testing::TestParamInfo<DialogueCase>& param) { return std::string(param.param.name); });

// After the month the loop makes sure the day exists in the month; it
// clears nothing, so its requests run on down the window.
INSTANTIATE_TEST_SUITE_P(
    DayMonthLoop, Dialogue,
    ::testing::Values(
        DialogueCase{"ThirtyFirstOfAThirtyDayMonth", 'h', "31 4 30 4 85",
                     day_passed + month_passed + check_30 + month_again_answered + tail_85,
                     days_on_eve_line(4628)},
        DialogueCase{"FebruaryNeverTakesThe29th", 'h', "30 2 29 2 28 2 96",
                     day_passed + month_passed + check_feb + month_again_answered + check_feb + month_again_answered + year_passed,
                     days_on_eve_line(672)},
        DialogueCase{"The31stOfFebruaryGetsTheFebruaryRequest", 'h', "31 2 28 2 96",
                     day_passed + month_passed + check_feb + month_again_answered + year_passed,
                     days_on_eve_line(672)},
        DialogueCase{"NonDigitDayInTheLoopCountsAsZero", 'h', "30 2 x 2 15 2 96",
                     day_passed + month_passed + check_feb + month_again_answered + check_31 + month_again_answered + year_passed,
                     days_on_eve_line(685)},
        DialogueCase{"ADayBelow1FiresEachCheckOfThePassInTurn", 'h', "30 2 0 2 0 2 0 2 15 2 96",
                     day_passed + month_passed + check_feb + month_again_answered + check_31 + month_again_answered + check_30 +
                         month_again_answered + check_feb + month_again_answered + year_passed,
                     days_on_eve_line(685)},
        DialogueCase{"MonthAbove12InTheLoopIsAskedAgain", 'h', "31 4 45 13 20 6 85",
                     day_passed + month_passed + check_30 + month_again_answered + check_month + month_again_answered + tail_85,
                     days_on_eve_line(4577)},
        DialogueCase{"MonthZeroInTheLoopIsAskedAgain", 'h', "31 4 5 0 5 6 85",
                     day_passed + month_passed + check_30 + month_again_answered + check_month + month_again_answered + tail_85,
                     days_on_eve_line(4592)},
        DialogueCase{"NonDigitMonthInTheLoopIsAskedAgain", 'h', "31 4 10 june 10 6 85",
                     day_passed + month_passed + check_30 + month_again_answered + check_month + month_again_answered + tail_85,
                     days_4587},
        DialogueCase{"WordsPast64BytesInTheLoop", 'h',
                     "31 4 " + too_long_digits + " 4 " + too_long_other + " 4 30 " + too_long_digits + " 30 4 85",
                     day_passed + month_passed + check_30 + month_again_answered + check_30 + month_again_answered + check_31 +
                         month_again_answered + check_month + month_again_answered + tail_85,
                     days_on_eve_line(4628)},
        DialogueCase{"DayTextAsLastTypedInTheLoop", 'i', "31 4 07 7 65",
                     day_passed + month_passed + check_30 + month_again_answered + year_prompt + "\n" + C + "\n" + C,
                     weekday_line("Wednesday 07 July 1965")}),
    [](const ::testing::TestParamInfo<DialogueCase>& param) { return std::string(param.param.name); });

// Keys A to D refuse a birth date after today and ask the whole date again.
INSTANTIATE_TEST_SUITE_P(
    BirthAfterToday, Dialogue,
    ::testing::Values(
        DialogueCase{"LaterThisYearIsRefused", 'a', "20 6 97 10 2 97",
                     day_passed + month_passed + year_prompt + "\n" + C + after_today + day_passed + month_passed +
                         year_passed,
                     years_today_line(0)},
        DialogueCase{"TomorrowIsRefusedTodayIsNot", 'c', "16 3 97 15 3 97",
                     day_passed + month_passed + year_prompt + "\n" + C + after_today + day_passed + month_passed +
                         year_passed,
                     years_months_and_days_today_line(0, 0, 0)},
        DialogueCase{"KeysEToINeverCompareWithToday", 'g', "20 6 97", day_passed + month_passed + year_passed,
                     years_months_and_days_on_eve_line(11, 6, 0)}),
    [](const ::testing::TestParamInfo<DialogueCase>& param) { return std::string(param.param.name); });

TEST(WordValue, NeverOverflowsAndIsTooLargeForEveryFieldPast64Digits) {
    const std::string sixty_two_zeros(62, '0');
    const struct {
        std::string typed;
        int value;
    } cases[] = {
        {"7", 7},
        {"07", 7},
        {"105", 105},
        {"99999999999999999999", 1'000'000},
        {sixty_two_zeros + "15", 15},
        {sixty_two_zeros + "015", 1'000'000},  // 65 bytes: more than is kept
        {"-7", 0},
        {"7a", 0},
        {sixty_two_zeros + "015x", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(word_value(typed_word(c.typed)), c.value) << c.typed;
}

}  // namespace
}  // namespace agecalc::testing
