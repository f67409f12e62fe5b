// The command line: no arguments start the menu, --help and --version
// answer and end, anything else is refused with status 2. Which arguments
// ask for the help on each system, and the help's text there, are the
// platform's (tests/platform/); how a refused argument is quoted is the
// text rules' (tests/text/quoting_test.cpp).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "menu/command_line.h"
#include "support/memory_streams.h"
#include "support/session.h"
#include "support/texts.h"

namespace agecalc::testing {
namespace {

TEST(CommandLine, NoArgumentsStartTheMenu) {
    const ProgramRun run = run_with({});
    EXPECT_EQ(run.output, menu + quit);  // a pipe: no clears, no line end after the quit text
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.status, 0);
}

// The help fits an 80-column window without wrapping.
TEST(CommandLine, EveryLineOfTheHelpFitsAnEightyColumnWindow) {
    const ProgramRun run = run_with({"--help"});
    ASSERT_EQ(run.status, 0);
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

// A -- ends the options, as for POSIX's utilities: alone, or after an
// option, it changes nothing.
TEST(CommandLine, EndOfTheOptionsAloneOrAfterAnOptionChangesNothing) {
    const std::vector<std::string_view> with_and_without[][2] = {
        {{"--"}, {}},
        {{"--help", "--"}, {"--help"}},
        {{"-h", "--"}, {"-h"}},
        {{"--version", "--"}, {"--version"}},
    };
    for (const auto& [with, without] : with_and_without) {
        const ProgramRun run = run_with(with);
        const ProgramRun alone = run_with(without);
        EXPECT_EQ(std::tuple(run.output, run.errors, run.status), std::tuple(alone.output, alone.errors, alone.status))
            << with.front();
        EXPECT_NE(run.output, "") << with.front();
    }
}

TEST(CommandLine, VersionNamesTheProgramAndItsVersionFirst) {
    const ProgramRun run = run_with({"--version"});
    EXPECT_EQ(run.output.substr(0, run.output.find('\n')), "agecalc " AGECALC_VERSION);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.status, 0);
}

// An argument that is no option is unrecognized; an option must stand
// alone (but for a -- after it), so an argument after it is an extra one,
// whatever it is.
TEST(CommandLine, AnyOtherArgumentOrOneAfterAnOptionIsRefused) {
    const struct {
        std::vector<std::string_view> arguments;
        std::string errors;
    } cases[] = {
        {{"-x"}, unrecognized_argument("-x")},
        {{"--helpx"}, unrecognized_argument("--helpx")},
        {{"help"}, unrecognized_argument("help")},
        {{""}, unrecognized_argument("")},
        {{"-H"}, unrecognized_argument("-H")},
        {{"-x", "--help"}, unrecognized_argument("-x")},
        // Arguments that only begin like an option, or that an option only begins like.
        {{"--versionx"}, unrecognized_argument("--versionx")},
        {{"--vers"}, unrecognized_argument("--vers")},
        {{"--he"}, unrecognized_argument("--he")},
        {{"-hx"}, unrecognized_argument("-hx")},
        {{"--help=x"}, unrecognized_argument("--help=x")},
        {{"-v"}, unrecognized_argument("-v")},
        {{"--help", "extra"}, extra_argument("extra")},
        {{"--version", "-h"}, extra_argument("-h")},
        {{"--help", "--version"}, extra_argument("--version")},
        {{"-h", "-x"}, extra_argument("-x")},
        {{"--help", "a", "b"}, extra_argument("a")},
        // After the -- that ends the options, no argument at all; after an
        // option, one -- only.
        {{"--", "x"}, extra_argument("x")},
        {{"--", "--"}, extra_argument("--")},
        {{"--", "--help"}, extra_argument("--help")},
        {{"--", ""}, extra_argument("")},
        {{"--help", "--", "x"}, extra_argument("x")},
        {{"--version", "--", "--"}, extra_argument("--")},
        {{"-x", "--"}, unrecognized_argument("-x")},
        {{"---"}, unrecognized_argument("---")},
    };
    for (const auto& c : cases) {
        const ProgramRun run = run_with(c.arguments);
        EXPECT_EQ(run.output, "") << c.errors;
        EXPECT_EQ(run.errors, c.errors);
        EXPECT_EQ(run.status, 2) << c.errors;
    }
}

// How many times the fake character sets below were asked for.
int character_set_asked = 0;
CharacterSet utf8_set() {
    ++character_set_asked;
    return utf8_everything_printable();
}
CharacterSet utf8_set_without_e_caron() {
    ++character_set_asked;
    return {true, [](char32_t c) { return c != U'\u011b'; }};
}
CharacterSet other_set() {
    ++character_set_asked;
    return {false, nullptr};
}

// A refused argument is shown quoted for a terminal, in the arguments'
// character set: in UTF-8 a letter that the set can print stands; in another
// (a locale such as ISO 8859-9, or the C locale) its bytes become \xHH. The
// character set is asked for only then: a session, the help and the version
// never ask it.
TEST(CommandLine, ARefusedArgumentIsQuotedInTheArgumentsCharacterSet) {
    const struct {
        ArgumentCharacterSet character_set;
        std::string shown;
    } cases[] = {
        {utf8_set, "--\u011b2J\u00e9\\x1b\\n"},
        {utf8_set_without_e_caron, "--\\xc4\\x9b2J\u00e9\\x1b\\n"},
        {other_set, "--\\xc4\\x9b2J\\xc3\\xa9\\x1b\\n"},
    };
    for (const auto& c : cases) {
        character_set_asked = 0;
        const ProgramRun run = run_with({"--\u011b2J\u00e9\x1b\n"}, never, c.character_set);
        EXPECT_EQ(std::pair(run.errors, run.status), std::pair(unrecognized_argument(c.shown), 2)) << c.shown;
        EXPECT_EQ(character_set_asked, 1) << c.shown;
    }
    for (const std::vector<std::string_view>& answered : {std::vector<std::string_view>{}, {"--help"}, {"--version"}}) {
        character_set_asked = 0;
        EXPECT_EQ(run_with(answered, never, other_set).status, 0);
        EXPECT_EQ(character_set_asked, 0) << answered.size();
    }
}

TEST(CommandLine, AnAnswerThatCannotBeWrittenIsAWriteError) {
    for (const std::string_view option : {"--help", "--version"}) {
        const ProgramRun run = run_with({option}, 10);
        EXPECT_EQ(run.errors, write_error("No space left on device")) << option;
        EXPECT_EQ(run.status, 1);
    }
}

}  // namespace
}  // namespace agecalc::testing
