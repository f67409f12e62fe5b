// The command line: no arguments start the menu, --help and --version
// answer and end, anything else is refused with status 2. Which arguments
// ask for the help on each system, and the help's text there, are the
// platform's (tests/platform/); how a refused argument is quoted is the
// text rules' (tests/text/quoting_test.cpp).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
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

TEST(CommandLine, VersionNamesTheProgramAndItsVersionFirst) {
    const ProgramRun run = run_with({"--version"});
    EXPECT_EQ(run.output.substr(0, run.output.find('\n')), "agecalc " AGECALC_VERSION);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.status, 0);
}

TEST(CommandLine, AnyOtherArgumentOrOneAfterAnOptionIsRefused) {
    const struct {
        std::vector<std::string_view> arguments;
        std::string refused;
    } cases[] = {
        {{"-x"}, "-x"},           {{"--helpx"}, "--helpx"},    {{"help"}, "help"},
        {{""}, ""},               {{"--"}, "--"},              {{"--help", "extra"}, "extra"},
        {{"--version", "-h"}, "-h"}, {{"-x", "--help"}, "-x"}, {{"-H"}, "-H"},
        // Arguments that only begin like an option, or that an option only begins like.
        {{"--versionx"}, "--versionx"}, {{"--vers"}, "--vers"},    {{"--he"}, "--he"},
        {{"-hx"}, "-hx"},           {{"--help=x"}, "--help=x"}, {{"-v"}, "-v"},
        {{"--help", "a", "b"}, "a"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = run_with(c.arguments);
        EXPECT_EQ(run.output, "") << c.refused;
        EXPECT_EQ(run.errors, unrecognized_argument(c.refused));
        EXPECT_EQ(run.status, 2);
    }
}

// How many times the fake character sets below were asked for.
int encoding_asked = 0;
TextEncoding utf8_encoding() {
    ++encoding_asked;
    return TextEncoding::utf8;
}
TextEncoding other_encoding() {
    ++encoding_asked;
    return TextEncoding::other;
}

// A refused argument is shown quoted for a terminal, in the arguments'
// character set: in UTF-8 a letter stands; in another (a locale such as ISO
// 8859-9, or the C locale) its bytes become \xHH. The character set is asked
// for only then: a session, the help and the version never ask it.
TEST(CommandLine, ARefusedArgumentIsQuotedInTheArgumentsCharacterSet) {
    const struct {
        ArgumentEncoding encoding;
        std::string shown;
    } cases[] = {
        {utf8_encoding, "--\u011b2J\\x1b\\n"},
        {other_encoding, "--\\xc4\\x9b2J\\x1b\\n"},
    };
    for (const auto& c : cases) {
        encoding_asked = 0;
        const ProgramRun run = run_with({"--\u011b2J\x1b\n"}, never, c.encoding);
        EXPECT_EQ(std::pair(run.errors, run.status), std::pair(unrecognized_argument(c.shown), 2)) << c.shown;
        EXPECT_EQ(encoding_asked, 1) << c.shown;
    }
    for (const std::vector<std::string_view>& answered : {std::vector<std::string_view>{}, {"--help"}, {"--version"}}) {
        encoding_asked = 0;
        EXPECT_EQ(run_with(answered, never, other_encoding).status, 0);
        EXPECT_EQ(encoding_asked, 0) << answered.size();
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
