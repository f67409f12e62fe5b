// The command line: no arguments start the menu, --help and --version
// answer and end, anything else is refused with status 2.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "text/ascii.h"
#include "support/memory_streams.h"
#include "platform/platform.h"
#include "menu/command_line.h"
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

// Each of this system's options for the help (-h and --help, and on
// Windows -?, /?, /h and /help) shows it, and the help lists them all on its
// first option line. The help fits an 80-column window without wrapping,
// and its last line is this system's own: the manual page, or the README
// beside a Windows .exe.
TEST(CommandLine, HelpSaysWhatTheProgramDoesItsOptionsAndWhereTheRestIs) {
    ASSERT_GE(help_options().size(), 2u);
    std::string names;
    for (const HelpOption option : help_options()) names.append(names.empty() ? "" : ", ").append(option.name);
    for (const HelpOption option : help_options()) {
        const ProgramRun run = run_with({option.name});
        EXPECT_EQ(run.output.rfind("Usage: agecalc [OPTION]\n", 0), 0u) << option.name;
        const std::string option_line = "\n  " + names + "  ";
        for (const std::string& part : {std::string("your age"), option_line, std::string("--version")}) {
            EXPECT_NE(run.output.find(part), std::string::npos) << option.name << " says nothing of " << part;
        }
        const std::string last_line = std::string(where_the_rest_is_written()) + "\n";
        EXPECT_TRUE(run.output.ends_with("Q quits.\n" + last_line)) << run.output;
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.status, 0);
    }
}

// An option taken in any case (Windows' /help and /h) shows the help in
// upper and in mixed case too; every other is taken only as it is written,
// so -H and --HELP are refused.
TEST(CommandLine, OnlyAnOptionTakenInAnyCaseIsTakenInAnotherCase) {
    for (const HelpOption option : help_options()) {
        std::string upper(option.name), mixed(option.name);
        for (std::size_t i = 0; i < upper.size(); ++i) {
            upper[i] = ascii_upper(upper[i]);
            if (i % 2 == 1) mixed[i] = upper[i];
        }
        for (const std::string& changed : {upper, mixed}) {
            if (changed == option.name) continue;
            const ProgramRun run = run_with({changed});
            EXPECT_EQ(run.status, option.any_case ? 0 : 2) << changed;
            EXPECT_EQ(run.output.starts_with("Usage: agecalc [OPTION]\n"), option.any_case) << changed;
        }
    }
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

// A refused argument is shown so that nothing in it acts on a terminal or
// hides (text/quoting_test.cpp has every rule of it): controls, format
// characters, the quote, the backslash and bytes that are not well-formed
// UTF-8 become escapes, and every other character stands as it is.
TEST(CommandLine, ARefusedArgumentIsShownWithEveryControlEscaped) {
    const struct {
        const char* name;
        std::string_view argument;
        std::string shown;
    } cases[] = {
        {"a title and a clear", "\x1b]0;title\a\x1b[2J", "\\x1b]0;title\\a\\x1b[2J"},
        {"a forged second line", "x\nagecalc: write error", "x\\nagecalc: write error"},
        {"the quote and the backslash", "it's a\\b", "it\\'s a\\\\b"},
        {"a right-to-left override", "a\u202eb", "a\\xe2\\x80\\xaeb"},
        {"letters and emoji", "\u00e9 \u65e5\u672c \U0001F600", "\u00e9 \u65e5\u672c \U0001F600"},
        {"bytes that are not UTF-8", "\xff\xe2\x82", "\\xff\\xe2\\x82"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = run_with({c.argument});
        EXPECT_EQ(run.errors, unrecognized_argument(c.shown)) << c.name;
        EXPECT_EQ(run.status, 2) << c.name;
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

// A refused argument is shown as its character set lets it be: in UTF-8
// every letter stands; in another (a locale such as ISO 8859-9, or the C
// locale) every byte from 0x80 up becomes \xHH, so that no byte is shown as
// a letter it may not be. The character set is asked for only then: a
// session, the help and the version never ask it.
TEST(CommandLine, ARefusedArgumentIsShownAsItsCharacterSetLetsIt) {
    const struct {
        ArgumentEncoding encoding;
        std::vector<std::string_view> arguments;
        std::string shown;
    } cases[] = {
        {utf8_encoding, {"--\u011b2J"}, "--\u011b2J"},
        {other_encoding, {"--\u011b2J"}, "--\\xc4\\x9b2J"},
        {other_encoding, {"--h\xe9llo\n"}, "--h\\xe9llo\\n"},
        {other_encoding, {"--help", "\u00e9"}, "\\xc3\\xa9"},
    };
    for (const auto& c : cases) {
        encoding_asked = 0;
        const ProgramRun run = run_with(c.arguments, never, c.encoding);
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
