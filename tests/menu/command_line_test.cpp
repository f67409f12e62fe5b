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

// An argument that is no option is unrecognized; an option must stand
// alone, so an argument after it is an extra one, whatever it is.
TEST(CommandLine, AnyOtherArgumentOrOneAfterAnOptionIsRefused) {
    const std::string unrecognized = "unrecognized argument", extra = "extra argument";
    const struct {
        std::vector<std::string_view> arguments;
        std::string why;
        std::string refused;
    } cases[] = {
        {{"-x"}, unrecognized, "-x"},
        {{"--helpx"}, unrecognized, "--helpx"},
        {{"help"}, unrecognized, "help"},
        {{""}, unrecognized, ""},
        {{"--"}, unrecognized, "--"},
        {{"-H"}, unrecognized, "-H"},
        {{"-x", "--help"}, unrecognized, "-x"},
        // Arguments that only begin like an option, or that an option only begins like.
        {{"--versionx"}, unrecognized, "--versionx"},
        {{"--vers"}, unrecognized, "--vers"},
        {{"--he"}, unrecognized, "--he"},
        {{"-hx"}, unrecognized, "-hx"},
        {{"--help=x"}, unrecognized, "--help=x"},
        {{"-v"}, unrecognized, "-v"},
        {{"--help", "extra"}, extra, "extra"},
        {{"--version", "-h"}, extra, "-h"},
        {{"--help", "--version"}, extra, "--version"},
        {{"-h", "-x"}, extra, "-x"},
        {{"--help", "a", "b"}, extra, "a"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = run_with(c.arguments);
        EXPECT_EQ(run.output, "") << c.refused;
        EXPECT_EQ(run.errors,
                  "agecalc: " + c.why + " '" + c.refused + "'\nTry 'agecalc --help' for more information.\n");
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
        EXPECT_EQ(run.errors,
                  "agecalc: unrecognized argument '" + c.shown + "'\nTry 'agecalc --help' for more information.\n")
            << c.name;
        EXPECT_EQ(run.status, 2) << c.name;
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

// A refused argument is shown as its character set lets it be: in UTF-8
// every letter that the set can print stands; in another (a locale such as
// ISO 8859-9, or the C locale) every byte from 0x80 up becomes \xHH, so that
// no byte is shown as a letter it may not be. The character set is asked
// for only then: a session, the help and the version never ask it.
TEST(CommandLine, ARefusedArgumentIsShownAsItsCharacterSetLetsIt) {
    const struct {
        ArgumentCharacterSet character_set;
        std::vector<std::string_view> arguments;
        std::string shown;
    } cases[] = {
        {utf8_set, {"--\u011b2J"}, "--\u011b2J"},
        {utf8_set_without_e_caron, {"--\u011b2J\u00e9"}, "--\\xc4\\x9b2J\u00e9"},
        {other_set, {"--\u011b2J"}, "--\\xc4\\x9b2J"},
        {other_set, {"--h\xe9llo\n"}, "--h\\xe9llo\\n"},
        {other_set, {"\u00e9"}, "\\xc3\\xa9"},
    };
    for (const auto& c : cases) {
        character_set_asked = 0;
        const ProgramRun run = run_with(c.arguments, never, c.character_set);
        EXPECT_EQ(std::pair(run.errors, run.status),
                  std::pair("agecalc: unrecognized argument '" + c.shown +
                                "'\nTry 'agecalc --help' for more information.\n",
                            2))
            << c.shown;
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
        EXPECT_EQ(run.errors, "agecalc: write error: No space left on device\n") << option;
        EXPECT_EQ(run.status, 1);
    }
}

}  // namespace
}  // namespace agecalc::testing
