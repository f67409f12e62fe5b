// The menu loop: dispatch, the wrong-choice message, quitting and the end of
// input; and the agreement of the current-day keys with the New Year's Eve
// ones on 31 December 1997.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <string>
#include <vector>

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

const std::string wrong = C + wrong_choice + menu;

INSTANTIATE_TEST_SUITE_P(
    Menu, MenuSession,
    ::testing::Values(
        MenuCase{"LowerQQuits", "q\n", menu + C + quit_on_screen, 0},
        MenuCase{"UpperQQuitsAndReadsNothingAfter", "Q trailing words\n", menu + C + quit_on_screen, 0},
        MenuCase{"WrongLetterGivesMessageAndMenu", "x\nq\n", menu + wrong + C + quit_on_screen, 0},
        MenuCase{"TwoLettersOnOneLineAreTwoChoices", "xy\nq\n", menu + wrong + wrong + C + quit_on_screen, 0},
        MenuCase{"LettersBeyondIAreWrong", "J j R z\nq", menu + wrong + wrong + wrong + wrong + C + quit_on_screen, 0},
        MenuCase{"DigitsAndPunctuationAreWrong", "0 9 ! ?\nq", menu + wrong + wrong + wrong + wrong + C + quit_on_screen, 0},
        MenuCase{"BlankLinesSelectNothing", "\n\n   \t \n q", menu + C + quit_on_screen, 0},
        MenuCase{"EveryBlankOfTheCLocaleIsSkipped", " \t\n\v\f\r q", menu + C + quit_on_screen, 0},
        MenuCase{"MultiByteCharacterIsOneWrongChoice", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x82 q",
                 menu + wrong + wrong + wrong + C + quit_on_screen, 0},
        MenuCase{"BytesThatCanNeverStartACharacterAreOneChoiceEach", "\xf5\x80\x80\x80 \xc0\xaf q",
                 menu + wrong + wrong + wrong + wrong + wrong + wrong + C + quit_on_screen, 0},
        MenuCase{"InvalidUtf8IsOneChoicePerByte", "\xff\xc3x q", menu + wrong + wrong + wrong + C + quit_on_screen, 0},
        MenuCase{"ALeadByteEndsTheUnfinishedCharacterBeforeIt", "\xc3\xe2\x82\xac q",
                 menu + wrong + wrong + C + quit_on_screen, 0},
        MenuCase{"TheFirstAndLastCharacterOfEachLengthAreOneChoiceEach",
                 "\xc2\x80 \xdf\xbf \xe0\xa0\x80 \xef\xbf\xbf \xf0\x90\x80\x80 \xf4\x8f\xbf\xbf q",
                 menu + wrong + wrong + wrong + wrong + wrong + wrong + C + quit_on_screen, 0},
        MenuCase{"ACharacterCutShortByTheEndOfInputIsAWrongChoice", "\xe2\x82", menu + wrong + "\n", 0},
        MenuCase{"NulByteIsAWrongChoice", std::string("\0 q", 3), menu + wrong + C + quit_on_screen, 0},
        MenuCase{"EndOfInputAtMenuEndsWithStatus0", "", menu + "\n", 0},
        MenuCase{"EndOfInputAfterBlanksAtMenu", "x \n\n", menu + wrong + "\n", 0},
        MenuCase{"EndOfInputInsideQuestionsEndsWithStatus1", "h 10", menu + C + day_passed + month_prompt + "\n", 1},
        MenuCase{"EndOfInputInDayMonthCheckEndsWithStatus1", "h 31 4 30",
                 menu + C + day_passed + month_passed + check_30 + month_again + "\n", 1},
        MenuCase{"EndOfInputAtYearEndsWithStatus1", "e", menu + C + year_prompt + "\n", 1}),
    [](const ::testing::TestParamInfo<MenuCase>& param) { return std::string(param.param.name); });

// Every letter, in either case, reaches its own calculation.
TEST(MenuDispatch, EachLetterInEitherCaseRunsItsCalculation) {
    const struct {
        char key;
        const char* answers;
        const char* result_start;
    } keys[] = {
        {'a', "1 1 60", "\n\n   You are now "}, {'b', "1 1 60", "\n\n You are now "},
        {'c', "1 1 60", "\n\n\n You are "},     {'d', "1 1 60", "\n\n You are "},
        {'e', "60", "\n\n\nYou will be "},      {'f', "1 60", "\n\n You will be "},
        {'g', "1 1 60", "\n\n You are "},       {'h', "1 1 60", "\n\n You are "},
        {'i', "1 1 60", "\n\n\n You bone on"},
    };
    for (const auto& k : keys) {
        for (const char key : {k.key, static_cast<char>(k.key - 'a' + 'A')}) {
            const SessionResult result = run_session(std::string(1, key) + " " + k.answers + " q");
            EXPECT_EQ(result_of(result.output).rfind(k.result_start, 0), 0u) << key << ": " << result.output;
            EXPECT_EQ(result.status, 0) << key;
        }
    }
}

// The result stays on screen under the next menu; only the next menu read clears it.
TEST(MenuDispatch, ResultLineIsFollowedDirectlyByTheMenu) {
    const SessionResult result = run_session("   h 10 6 85 q");
    EXPECT_EQ(result.output, menu + C + day_passed + month_passed + year_passed +
                                 days_on_eve_line(4587) + menu + C + quit_on_screen);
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

// On 31 December 1997 each key for the current day must agree, figure
// by figure, with its New Year's Eve counterpart, for every birth date the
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

}  // namespace
}  // namespace agecalc::testing
