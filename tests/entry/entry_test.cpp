// The birth-date entry dialogue, run on a screen under the rules a key
// gives it: its prompts, tests and messages, the day/month loop, the year's
// bound and the refusal of a birth date after the reference day, and what
// it hands over (or that it hands over nothing when the input ends).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "ages_new_years_eve/ages_new_years_eve.h"
#include "entry/entry.h"
#include "support/memory_streams.h"
#include "support/session.h"
#include "support/texts.h"

namespace agecalc::testing {
namespace {

// What the dialogue hands over, as a row writes it: the day as last typed,
// then the values of day, month and year.
struct Handed {
    std::string day_typed;
    int day;
    int month;
    int year;
    friend bool operator==(const Handed&, const Handed&) = default;
};

std::ostream& operator<<(std::ostream& out, const Handed& handed) {
    return out << "day \"" << handed.day_typed << "\" " << handed.day << ", month " << handed.month << ", year "
               << handed.year;
}

// What the dialogue wrote on a screen, and what it handed over.
struct DialogueRun {
    std::string output;
    std::optional<Handed> handed;
};

DialogueRun run_dialogue(const EntryRules& rules, std::string_view typed) {
    StringSource input(typed);
    StringSink output{clear_mark};
    StringSink errors;
    Console console(input, output, errors, []() -> CalendarAnswer {
        ADD_FAILURE() << "the dialogue read the clock";
        return Failure{"no clock"};
    });
    const std::optional<BirthEntry> birth = enter_birth_date(console, rules);
    console.flush();
    if (!birth) return {output.text(), std::nullopt};
    return {output.text(), Handed{std::string(birth->day_word.kept()), birth->day, birth->month, birth->year}};
}

struct DialogueCase {
    const char* name;
    EntryRules rules;
    std::string typed;
    std::string dialogue;          // everything written, from the first prompt to the last clear
    std::optional<Handed> handed;  // nothing when the input ends first
};

class Dialogue : public ::testing::TestWithParam<DialogueCase> {};

TEST_P(Dialogue, AsksAndHandsOver) {
    const DialogueCase& c = GetParam();
    const DialogueRun run = run_dialogue(c.rules, c.typed);
    EXPECT_EQ(run.output, c.dialogue);
    EXPECT_EQ(run.handed, c.handed);
}

std::string name_of(const ::testing::TestParamInfo<DialogueCase>& info) { return info.param.name; }

// The rules of the keys: the whole date against New Year's Eve 1997 (G and
// H) or against today (A to D, here 15 March 1997); the year alone (E), the
// month and the year (F), and the whole date with a line end before the
// last clear (I), all against New Year's Eve.
const EntryRules whole_date_by_eve{Questions::whole_date, new_years_eve_1997};
const EntryRules whole_date_by_mar15{Questions::whole_date, date(1997, 3, 15)};
const EntryRules year_by_eve{Questions::year, new_years_eve_1997};
const EntryRules month_and_year_by_eve{Questions::month_and_year, new_years_eve_1997};
const EntryRules weekday_rules{Questions::whole_date, new_years_eve_1997, true};

// What the passing answers of a whole date write around themselves.
const std::string whole_date_passed = day_passed + month_passed + year_passed;
// The weekday's line end before the last clear.
const std::string year_passed_for_weekday = year_prompt + "\n" + clear_mark + "\n" + clear_mark;

// Words past the 64 bytes that are kept: of digits (65 bytes, 15 if it were
// read whole), and of digits with a letter at the end.
const std::string too_long_digits = std::string(62, '0') + "015";
const std::string too_long_other = std::string(70, '1') + "x";
const std::string sixty_four_byte_15 = std::string(62, '0') + "15";

INSTANTIATE_TEST_SUITE_P(
    Questions, Dialogue,
    ::testing::Values(
        DialogueCase{"AllPass", whole_date_by_eve, "10 6 85", whole_date_passed, Handed{"10", 10, 6, 85}},
        DialogueCase{"LeadingZerosAreDigits", whole_date_by_eve, "010 06 085", whole_date_passed,
                     Handed{"010", 10, 6, 85}},
        DialogueCase{"WordsTypedAheadAreUsedInTurn", whole_date_by_eve, "10 6\n85", whole_date_passed,
                     Handed{"10", 10, 6, 85}},
        DialogueCase{"DayWithLetterOrSign", whole_date_by_eve, "x +7 -7 7a 10 6 85",
                     day_prompt + clear_mark + not_integer + day_prompt + clear_mark + not_integer + day_prompt +
                         clear_mark + not_integer + day_prompt + clear_mark + not_integer + whole_date_passed,
                     Handed{"10", 10, 6, 85}},
        DialogueCase{"DayOutOfRange", whole_date_by_eve, "0 32 99999999999999999999 10 6 85",
                     day_prompt + clear_mark + day_range + day_prompt + clear_mark + day_range + day_prompt +
                         clear_mark + day_range + whole_date_passed,
                     Handed{"10", 10, 6, 85}},
        DialogueCase{"MonthNotDigitsOrOutOfRange", whole_date_by_eve, "10 six 0 13 6 85",
                     day_passed + month_prompt + "\n" + clear_mark + not_integer + month_prompt + "\n" + clear_mark +
                         month_range + month_prompt + "\n" + clear_mark + month_range + month_passed + year_passed,
                     Handed{"10", 10, 6, 85}},
        DialogueCase{"YearNotDigitsOrAboveTheBound", whole_date_by_eve, "10 6 8five 98 99 85",
                     day_passed + month_passed + year_prompt + "\n" + clear_mark + not_integer + year_above(97) +
                         year_above(97) + year_passed,
                     Handed{"10", 10, 6, 85}},
        DialogueCase{"YearAlone", year_by_eve, "0", year_passed, Handed{"", 1, 1, 0}},
        DialogueCase{"MonthAndYear", month_and_year_by_eve, "13 1 98 00",
                     month_prompt + "\n" + clear_mark + month_range + month_passed + year_above(97) + year_passed,
                     Handed{"", 1, 1, 0}},
        DialogueCase{"YearBoundIsTheReferenceDaysYear",
                     {Questions::whole_date, date(2026, 12, 23)},
                     "15 3 127 105",
                     day_passed + month_passed + year_above(126) + year_passed,
                     Handed{"15", 15, 3, 105}},
        DialogueCase{"YearBoundIs97ForADayIn1997", whole_date_by_mar15, "15 3 98 97",
                     day_passed + month_passed + year_above(97) + year_passed, Handed{"15", 15, 3, 97}},
        // The first and the last day of the calendar: the only year is 00, or the years run to 30867.
        DialogueCase{"YearBoundOnTheFirstDayOf1900",
                     {Questions::whole_date, date(1900, 1, 1)},
                     "1 1 1 0",
                     day_passed + month_passed + year_above(0) + year_passed,
                     Handed{"1", 1, 1, 0}},
        DialogueCase{"YearBoundOnTheLastDayOf32767",
                     {Questions::whole_date, date(32767, 12, 31)},
                     "31 12 30868 30867",
                     day_passed + month_passed + year_above(30867) + year_passed,
                     Handed{"31", 31, 12, 30867}},
        DialogueCase{"WordsPast64BytesAtEveryQuestion", whole_date_by_eve,
                     too_long_digits + " " + too_long_other + " " + sixty_four_byte_15 + " " + too_long_digits + " " +
                         too_long_other + " 6 " + too_long_digits + " " + too_long_other + " 85",
                     day_prompt + clear_mark + day_range + day_prompt + clear_mark + not_integer + day_passed +
                         month_prompt + "\n" + clear_mark + month_range + month_prompt + "\n" + clear_mark +
                         not_integer + month_passed + year_above(97) + year_prompt + "\n" + clear_mark + not_integer +
                         year_passed,
                     Handed{sixty_four_byte_15, 15, 6, 85}},
        DialogueCase{"A64ByteDayIsHandedOverAsTyped", weekday_rules, sixty_four_byte_15 + " 7 65",
                     day_passed + month_passed + year_passed_for_weekday, Handed{sixty_four_byte_15, 15, 7, 65}},
        DialogueCase{"ALineEndBeforeTheLastClear", weekday_rules, "2 1 97",
                     day_passed + month_passed + year_passed_for_weekday, Handed{"2", 2, 1, 97}}),
    name_of);

// After the month the loop makes sure the day exists in the month; it
// clears nothing, so its requests run on down the window.
INSTANTIATE_TEST_SUITE_P(
    DayMonthLoop, Dialogue,
    ::testing::Values(
        DialogueCase{"ThirtiethOfAThirtyDayMonth", whole_date_by_eve, "30 4 85", whole_date_passed,
                     Handed{"30", 30, 4, 85}},
        DialogueCase{"ThirtyFirstOfAThirtyDayMonth", whole_date_by_eve, "31 4 30 4 85",
                     day_passed + month_passed + check_30 + month_again + "\n" + year_passed, Handed{"30", 30, 4, 85}},
        // The 30th, typed after another request, meets the check of 30-day months in the same pass.
        DialogueCase{
            "ThirtiethOfAThirtyDayMonthTypedInTheLoop", whole_date_by_eve, "31 4 0 1 30 4 80",
            day_passed + month_passed + check_30 + month_again + "\n" + check_31 + month_again + "\n" + year_passed,
            Handed{"30", 30, 4, 80}},
        DialogueCase{
            "FebruaryNeverTakesThe29th", whole_date_by_eve, "30 2 29 2 28 2 96",
            day_passed + month_passed + check_feb + month_again + "\n" + check_feb + month_again + "\n" + year_passed,
            Handed{"28", 28, 2, 96}},
        DialogueCase{"The31stOfFebruaryGetsTheFebruaryRequest", whole_date_by_eve, "31 2 28 2 96",
                     day_passed + month_passed + check_feb + month_again + "\n" + year_passed, Handed{"28", 28, 2, 96}},
        DialogueCase{
            "NonDigitDayInTheLoopCountsAsZero", whole_date_by_eve, "30 2 x 2 15 2 96",
            day_passed + month_passed + check_feb + month_again + "\n" + check_31 + month_again + "\n" + year_passed,
            Handed{"15", 15, 2, 96}},
        DialogueCase{"ADayBelow1FiresEachCheckOfThePassInTurn", whole_date_by_eve, "30 2 0 2 0 2 0 2 15 2 96",
                     day_passed + month_passed + check_feb + month_again + "\n" + check_31 + month_again + "\n" +
                         check_30 + month_again + "\n" + check_feb + month_again + "\n" + year_passed,
                     Handed{"15", 15, 2, 96}},
        DialogueCase{
            "MonthAbove12InTheLoopIsAskedAgain", whole_date_by_eve, "31 4 45 13 20 6 85",
            day_passed + month_passed + check_30 + month_again + "\n" + check_month + month_again + "\n" + year_passed,
            Handed{"20", 20, 6, 85}},
        DialogueCase{
            "MonthZeroInTheLoopIsAskedAgain", whole_date_by_eve, "31 4 5 0 5 6 85",
            day_passed + month_passed + check_30 + month_again + "\n" + check_month + month_again + "\n" + year_passed,
            Handed{"5", 5, 6, 85}},
        DialogueCase{
            "NonDigitMonthInTheLoopIsAskedAgain", whole_date_by_eve, "31 4 10 june 10 6 85",
            day_passed + month_passed + check_30 + month_again + "\n" + check_month + month_again + "\n" + year_passed,
            Handed{"10", 10, 6, 85}},
        DialogueCase{"WordsPast64BytesInTheLoop", whole_date_by_eve,
                     "31 4 " + too_long_digits + " 4 " + too_long_other + " 4 30 " + too_long_digits + " 30 4 85",
                     day_passed + month_passed + check_30 + month_again + "\n" + check_30 + month_again + "\n" +
                         check_31 + month_again + "\n" + check_month + month_again + "\n" + year_passed,
                     Handed{"30", 30, 4, 85}},
        DialogueCase{"TheDayAsLastTypedInTheLoop", weekday_rules, "31 4 07 7 65",
                     day_passed + month_passed + check_30 + month_again + "\n" + year_passed_for_weekday,
                     Handed{"07", 7, 7, 65}}),
    name_of);

// The days the dialogue allows in each month, February's 28 in every year:
// the last of them passes, typed at the day question or inside the loop,
// and the day after it, typed inside the loop, brings the month's request.
// (A day after the 31st is typed inside the loop, the day question refusing it.)
TEST(DayMonthLoop, EachMonthTakesItsLastDayAndAsksAgainForTheNext) {
    const struct {
        int month;
        int last_day;
        const std::string& request;
    } months[] = {
        {1, 31, check_31}, {2, 28, check_feb}, {3, 31, check_31},  {4, 30, check_30},
        {5, 31, check_31}, {6, 30, check_30},  {7, 31, check_31},  {8, 31, check_31},
        {9, 30, check_30}, {10, 31, check_31}, {11, 30, check_30}, {12, 31, check_31},
    };
    for (const auto& m : months) {
        const std::string month = " " + std::to_string(m.month) + " ";
        const std::string last_day = std::to_string(m.last_day) + month;
        const std::string day_after = std::to_string(m.last_day + 1) + month;
        const Handed handed{std::to_string(m.last_day), m.last_day, m.month, 85};
        const DialogueRun at_once = run_dialogue(whole_date_by_eve, last_day + "85");
        EXPECT_EQ(at_once.output, whole_date_passed) << last_day;
        EXPECT_EQ(at_once.handed, handed) << last_day;
        // Into the loop by the 31st of April, then the day after the last, then the last.
        const DialogueRun in_the_loop = run_dialogue(whole_date_by_eve, "31 4 " + day_after + last_day + "85");
        EXPECT_EQ(in_the_loop.output, day_passed + month_passed + check_30 + month_again + "\n" + m.request +
                                          month_again + "\n" + year_passed)
            << day_after;
        EXPECT_EQ(in_the_loop.handed, handed) << day_after;
    }
}

// A birth date after the reference day is refused, and the whole date asked again.
INSTANTIATE_TEST_SUITE_P(
    AfterReferenceDay, Dialogue,
    ::testing::Values(
        DialogueCase{"LaterThisYearIsRefused", whole_date_by_mar15, "20 6 97 10 2 97",
                     day_passed + month_passed + year_prompt + "\n" + clear_mark + after_today + whole_date_passed,
                     Handed{"10", 10, 2, 97}},
        DialogueCase{"TheNextDayIsRefusedTheDayItselfIsNot", whole_date_by_mar15, "16 3 97 15 3 97",
                     day_passed + month_passed + year_prompt + "\n" + clear_mark + after_today + whole_date_passed,
                     Handed{"15", 15, 3, 97}}),
    name_of);

// The input may end at any question: the dialogue then hands over nothing,
// and writes nothing after the prompt that waited.
INSTANTIATE_TEST_SUITE_P(
    EndOfInput, Dialogue,
    ::testing::Values(
        DialogueCase{"AtTheDay", whole_date_by_eve, "", day_prompt, std::nullopt},
        DialogueCase{"AtTheMonth", whole_date_by_eve, "10", day_passed + month_prompt, std::nullopt},
        DialogueCase{"AtTheDayInTheLoop", whole_date_by_eve, "31 4", day_passed + month_passed + check_30,
                     std::nullopt},
        DialogueCase{"AtTheMonthInTheLoop", whole_date_by_eve, "31 4 30",
                     day_passed + month_passed + check_30 + month_again, std::nullopt},
        DialogueCase{"AtTheYear", whole_date_by_eve, "10 6", day_passed + month_passed + year_prompt, std::nullopt},
        DialogueCase{"AtTheYearAlone", year_by_eve, "", year_prompt, std::nullopt},
        DialogueCase{"AfterARefusedDate", whole_date_by_mar15, "20 6 97",
                     day_passed + month_passed + year_prompt + "\n" + clear_mark + after_today + day_prompt,
                     std::nullopt}),
    name_of);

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
