// The menu loop and its table of keys, through whole sessions on a screen:
// the menu, the wrong-choice message, quitting and the end of the input;
// each key's questions, the day it measures against, the line it prints;
// the clock that keys A to D read for today; the agreement of the
// current-day keys with the New Year's Eve ones on 31 December 1997; and
// the menu's fit to the window, reckoned alone and asked at each screen.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/memory_streams.h"
#include "support/session.h"
#include "support/texts.h"

namespace agecalc::testing {
namespace {

struct MenuCase {
    const char* name;
    std::string typed;
    std::string expected;
    int status;
};

class MenuSession : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuSession, IsExactly) {
    const MenuCase& c = GetParam();
    const SessionResult result = run_session(c.typed);
    EXPECT_EQ(result.output, c.expected);
    EXPECT_EQ(result.status, c.status);
}

const std::string wrong = clear_mark + wrong_choice + menu;

// Which bytes make one typed character, and which are blanks, is the
// console's (tests/console/console_test.cpp); the menu takes each character
// as one choice.
INSTANTIATE_TEST_SUITE_P(
    Menu, MenuSession,
    ::testing::Values(
        MenuCase{"LowerQQuits", "q\n", menu + clear_mark + quit_on_screen, 0},
        MenuCase{"UpperQQuitsAndReadsNothingAfter", "Q trailing words\n", menu + clear_mark + quit_on_screen, 0},
        MenuCase{"WrongLetterGivesMessageAndMenu", "x\nq\n", menu + wrong + clear_mark + quit_on_screen, 0},
        MenuCase{"TwoLettersOnOneLineAreTwoChoices", "xy\nq\n", menu + wrong + wrong + clear_mark + quit_on_screen, 0},
        MenuCase{"LettersBeyondIAreWrong", "J j R z\nq",
                 menu + wrong + wrong + wrong + wrong + clear_mark + quit_on_screen, 0},
        MenuCase{"DigitsAndPunctuationAreWrong", "0 9 ! ?\nq",
                 menu + wrong + wrong + wrong + wrong + clear_mark + quit_on_screen, 0},
        MenuCase{"MultiByteCharacterIsOneWrongChoice", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x82 q",
                 menu + wrong + wrong + wrong + clear_mark + quit_on_screen, 0},
        MenuCase{"EndOfInputAtMenuEndsWithStatus0", "", menu + "\n", 0},
        MenuCase{"EndOfInputAfterAWrongChoice", "x \n\n", menu + wrong + "\n", 0},
        MenuCase{"EndOfInputInsideQuestionsEndsWithStatus1", "h 10",
                 menu + clear_mark + day_passed + month_prompt + "\n", 1}),
    [](const ::testing::TestParamInfo<MenuCase>& param) { return std::string(param.param.name); });

// One row of the table of keys: the key, what is typed after it, and what
// its questions and its line write.
struct KeyRow {
    char key;
    std::string answers;
    std::string dialogue;
    std::string line;
};

class TableOfKeys : public ::testing::TestWithParam<KeyRow> {};

// Today is 15 March 1996, so that each key shows the day it measures
// against: for A to D the years accepted run to 96, and the figures are
// today's; for E to I they run to 97, a date after today is taken, and the
// figures are those of New Year's Eve 1997.
TEST_P(TableOfKeys, AsksMeasuresAndPrintsInEitherCase) {
    const KeyRow& row = GetParam();
    for (const char key : {row.key, static_cast<char>(row.key - 'A' + 'a')}) {
        const SessionResult result = run_session(std::string(1, key) + " " + row.answers + " q", date(1996, 3, 15));
        EXPECT_EQ(result.output, menu + clear_mark + row.dialogue + row.line + menu + clear_mark + quit_on_screen)
            << key;
        EXPECT_EQ(result.status, 0) << key;
        EXPECT_EQ(result.errors, "") << key;
    }
}

// Born on 20 June 1960, typed with a year above the bound first; or, for E
// to I, on 20 June 1997 (E: 1 January, F: 1 June).
const std::string today_answers = "20 6 97 60";
const std::string whole_date_today = day_passed + month_passed + year_above(96) + year_passed;
const std::string whole_date_by_eve = day_passed + month_passed + year_above(97) + year_passed;

INSTANTIATE_TEST_SUITE_P(
    Keys, TableOfKeys,
    ::testing::Values(
        KeyRow{'A', today_answers, whole_date_today, years_today_line(35)},
        KeyRow{'B', today_answers, whole_date_today, years_and_months_today_line(35, 8)},
        KeyRow{'C', today_answers, whole_date_today, years_months_and_days_today_line(24, 8, 35)},
        KeyRow{'D', today_answers, whole_date_today, days_today_line(13052)},
        KeyRow{'E', "98 97", year_above(97) + year_passed, years_on_eve_line(0)},
        KeyRow{'F', "6 98 97", month_passed + year_above(97) + year_passed, years_and_months_on_eve_line(0, 6)},
        KeyRow{'G', "20 6 98 97", whole_date_by_eve, years_months_and_days_on_eve_line(11, 6, 0)},
        KeyRow{'H', "20 6 98 97", whole_date_by_eve, days_on_eve_line(194)},
        // Only key I ends a line before the dialogue's last clear.
        KeyRow{'I', "20 6 98 97",
               day_passed + month_passed + year_above(97) + year_prompt + "\n" + clear_mark + "\n" + clear_mark,
               weekday_line("Friday 20 June 1997")}),
    [](const ::testing::TestParamInfo<KeyRow>& param) { return std::string(1, param.param.key); });

// A calendar whose clock cannot be read, as on a 32-bit time_t after 2038;
// it counts how often it was asked.
struct UnreadableClock {
    int* asked;
    CalendarAnswer operator()() const {
        ++*asked;
        return Failure{"Value too large for defined data type"};
    }
};

// Expects keys A to D, each after a run of key H, to end the session with
// `calendar` before their first question, as after a failed read: nothing
// more is read or asked, the line is ended, `message` and status 1 follow,
// and the calendar has been asked once.
void expect_today_ends_the_session(const std::function<CalendarAnswer()>& calendar, const std::string& message) {
    const std::string before = "h 10 6 85 ";
    std::string menu_after_h = run_session(before).output;  // the input ends at the menu after H...
    menu_after_h.pop_back();                                // ...whose line end is not part of it
    for (const char key : {'a', 'B', 'c', 'd'}) {
        int asked = 0;
        const SessionResult result = run_session(before + key + " 15 3 60 h 10 6 85 q", [&] {
            ++asked;
            return calendar();
        });
        EXPECT_EQ(result.output, menu_after_h + clear_mark + "\n") << key;
        EXPECT_EQ(result.status, 1) << key;
        EXPECT_EQ(result.errors, message) << key;
        EXPECT_EQ(asked, 1) << key;
    }
}

// Keys A to D ask the clock before their first question; when it cannot be
// read, the session ends there.
TEST(Today, AClockThatCannotBeReadEndsTheSessionBeforeAQuestion) {
    int asked = 0;
    expect_today_ends_the_session(UnreadableClock{&asked}, unreadable_clock("Value too large for defined data type"));
}

// Two-digit years count from 1900, so a today before it leaves no year that
// could be entered: such a clock ends the session as an unreadable one
// does, naming its date with at least four digits of year.
TEST(Today, ADayBefore1900EndsTheSessionBeforeAQuestion) {
    const struct {
        std::chrono::year_month_day today;
        std::string shown;
    } cases[] = {
        {date(1899, 12, 31), "1899-12-31"}, {date(1874, 12, 7), "1874-12-07"}, {date(999, 1, 5), "0999-01-05"},
        {date(0, 2, 29), "0000-02-29"},     {date(-44, 3, 15), "-0044-03-15"}, {date(-32767, 1, 1), "-32767-01-01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        expect_today_ends_the_session([&] { return c.today; }, clock_before_1900(c.shown));
    }
}

// The first and the last day the calendar holds are both a today to count
// on: in 1900 the only year is 00, and in 32767 the years run to 30867.
TEST(Today, TheFirstAndTheLastDayOfTheCalendarAreUsable) {
    const struct {
        std::chrono::year_month_day today;
        std::string typed;
        std::string wanted;
    } cases[] = {
        {date(1900, 1, 1), "d 1 1 1 0", year_range + "0"},
        {date(1900, 1, 1), "d 1 1 0", days_today_line(0)},
        {date(32767, 12, 31), "d 31 12 30868 30867", year_range + "30867"},
        {date(32767, 12, 31), "a 1 1 0", years_today_line(30867)},
    };
    for (const auto& c : cases) {
        const SessionResult result = run_session(c.typed + " q", c.today);
        EXPECT_NE(result.output.find(c.wanted), std::string::npos) << describe(c.today) << ": " << c.typed;
        EXPECT_EQ(result.status, 0) << describe(c.today) << ": " << c.typed;
        EXPECT_EQ(result.errors, "") << describe(c.today) << ": " << c.typed;
    }
}

// The menu and keys E to I never ask the clock, so they work without one.
TEST(Today, IsNeverAskedByTheMenuOrKeysEToI) {
    const std::string session = "x e 98 60 f 13 6 60 g 31 4 30 4 80 h 30 2 x 2 15 2 96 i 07 7 65 q";
    int asked = 0;
    const SessionResult result = run_session(session, UnreadableClock{&asked});
    const SessionResult with_clock = run_session(session);
    EXPECT_EQ(result.output, with_clock.output);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(asked, 0);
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

// On 31 December 1997 each key for the current day must agree, figure by
// figure, with its New Year's Eve counterpart, for every birth date the
// dialogue accepts.
TEST(CurrentDayOnNewYearsEve, AgreesWithNewYearsEveForEveryBirthDate) {
    using namespace std::chrono;
    const year_month_day dec31 = date(1997, 12, 31);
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

// How many line ends the menu is written with, for what the screen shows
// above it, at each window size (rows by columns): all eight where the
// window holds them below the first text (its wrapped rows counted) and the
// whole menu below them; fewer where it holds no more; and at the least
// none after a line that is ended, one after the wrong-choice message,
// whose line is not. A screen that shows nothing gets them all; one that
// shows more than is kept, which is more than a window holds, gets one.
TEST(MenuFitsTheWindow, ItsLineEndsKeepTheFirstTextAndTheWholeMenuInView) {
    const std::string day = std::string(62, '0') + "15";
    const std::array<std::string, 5> shown = {
        "",
        years_today_line(37),                             // on the third row
        years_months_and_days_today_line(0, 0, 37),       // on the fourth, two rows at 40 columns
        weekday_line("Thursday, " + day + " July 1965"),  // two rows at 80 and 60 columns, three at 40
        wrong_choice,                                     // two rows at 40 columns
    };
    const struct {
        WindowSize window;
        std::array<std::size_t, 5> line_ends;  // for each of `shown`
    } cases[] = {
        {{25, 80}, {8, 8, 8, 8, 8}},  {{23, 80}, {8, 8, 8, 7, 8}}, {{22, 80}, {8, 7, 7, 6, 8}},
        {{17, 80}, {8, 2, 2, 1, 3}},  {{15, 80}, {8, 0, 0, 0, 1}}, {{5, 80}, {8, 0, 0, 0, 1}},
        {{22, 120}, {8, 7, 7, 7, 8}}, {{30, 60}, {8, 8, 8, 7, 8}}, {{29, 60}, {8, 7, 7, 6, 8}},
        {{25, 60}, {8, 3, 3, 2, 4}},  {{22, 60}, {8, 0, 0, 0, 1}}, {{21, 60}, {8, 0, 0, 0, 1}},
        {{35, 40}, {8, 8, 8, 8, 8}},  {{33, 40}, {8, 8, 7, 6, 8}}, {{27, 40}, {8, 2, 1, 0, 2}},
        {{26, 40}, {8, 1, 0, 0, 1}},  {{25, 40}, {8, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(menu_leading_line_ends(c.window, shown[i]), c.line_ends[i])
                << c.window.rows << "x" << c.window.columns << " showing " << shown[i];
        }
    }
    EXPECT_EQ(menu_leading_line_ends({25, 80}, std::nullopt), 1u);
}

// A screen whose window takes the next of `sizes` at each clear, as if it
// were resized between two keys, and keeps the last.
class ResizedScreen final : public ByteSink {
public:
    explicit ResizedScreen(std::vector<WindowSize> sizes) : sizes_(std::move(sizes)) {}
    std::optional<Failure> write_all(std::string_view bytes) override { return screen_.write_all(bytes); }
    bool is_terminal() const override { return true; }
    bool is_screen() const override { return true; }
    std::optional<Failure> clear_screen() override {
        if (next_ + 1 < sizes_.size()) ++next_;
        return screen_.clear_screen();
    }
    WindowSize window_size() const override { return sizes_[next_]; }
    const std::string& text() const { return screen_.text(); }

private:
    StringSink screen_{clear_mark};
    std::vector<WindowSize> sizes_;
    std::size_t next_ = 0;
};

// The menu after each key fits the window as it is then.
TEST(MenuFitsTheWindow, AsItIsAfterEachKey) {
    const std::vector<WindowSize> sizes = {{25, 80}, {19, 80}, {25, 60}, {27, 40}, {25, 80}};
    ResizedScreen screen(sizes);
    StringSource input("x x x q");
    StringSink errors;
    Console console(input, screen, errors, [] { return date(1997, 3, 15); });
    EXPECT_EQ(run_menu_session(console), 0);
    std::string expected = menu;
    for (std::size_t i = 1; i <= 3; ++i) {
        const std::size_t line_ends = menu_leading_line_ends(sizes[i], wrong_choice);
        expected += clear_mark + wrong_choice + std::string(line_ends, '\n') + menu.substr(8);
    }
    EXPECT_EQ(screen.text(), expected + clear_mark + quit_on_screen);
}

}  // namespace
}  // namespace agecalc::testing
