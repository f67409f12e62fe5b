// The console layer: reading words and characters, keeping a word's first
// bytes only, buffering output until input must be waited for, ending the
// last line on a screen, and how a failed read or write ends a session.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/memory_streams.h"
#include "support/session.h"
#include "support/texts.h"

namespace agecalc::testing {
namespace {

// Hands out one chunk per read, as a terminal hands out one line at a time;
// its end may come as one that has ended the screen's line.
class ChunkSource final : public ByteSource {
public:
    explicit ChunkSource(std::vector<std::string> chunks, bool end_ends_line = false)
        : chunks_(std::move(chunks)), end_ends_line_(end_ends_line) {}
    ReadResult read_some(char* into, std::size_t capacity) override {
        if (next_ == chunks_.size()) return {0, std::nullopt, end_ends_line_};
        const std::string& chunk = chunks_[next_++];
        const std::size_t count = std::min(capacity, chunk.size());
        std::copy_n(chunk.data(), count, into);
        return {count, std::nullopt};
    }

private:
    std::vector<std::string> chunks_;
    bool end_ends_line_;
    std::size_t next_ = 0;
};

// Keeps each write apart, to show when output was handed over.
class WriteLog final : public ByteSink {
public:
    std::optional<Failure> write_all(std::string_view bytes) override {
        writes.emplace_back(bytes);
        return std::nullopt;
    }
    std::vector<std::string> writes;
};

Calendar fixed_day() {
    return [] { return date(1997, 3, 15); };
}

// The next word's kept bytes, or nothing at the end of the input.
std::optional<std::string> next_word(Console& console) {
    Word word;
    return console.read_word(word) ? std::optional<std::string>(word.kept()) : std::nullopt;
}

std::optional<std::string> bytes(const std::optional<Character>& character) {
    return character ? std::optional<std::string>(character->bytes()) : std::nullopt;
}

TEST(ConsoleInput, WordsAndCharactersSkipWhiteSpaceAndLeaveTheRest) {
    ChunkSource input({" \t12 5\n", "\r\n  x", "yz\n", "\xe2\x82", "\xac"});
    WriteLog output;
    StringSink errors;
    Console console(input, output, errors, fixed_day());
    EXPECT_EQ(next_word(console), "12");
    EXPECT_EQ(next_word(console), "5");
    EXPECT_EQ(bytes(console.read_character()), "x");  // the word runs on into the next chunk
    EXPECT_EQ(next_word(console), "yz");
    EXPECT_EQ(bytes(console.read_character()), "\xe2\x82\xac");  // one character across two reads
    EXPECT_EQ(next_word(console), std::nullopt);
    EXPECT_EQ(bytes(console.read_character()), std::nullopt);
}

// Lead bytes that can never start a character (C0, C1, F5 to FF) are a
// character each, and so is every byte that continues nothing.
TEST(ConsoleInput, BytesThatStartNoCharacterAreOneCharacterEach) {
    StringSource input("\xf5\x80\x80\x80\xc0\xaf\xc1\xbf\xff\xe2\x82x");
    WriteLog output;
    StringSink errors;
    Console console(input, output, errors, fixed_day());
    const std::vector<std::string> expected{"\xf5", "\x80", "\x80", "\x80", "\xc0", "\xaf",
                                            "\xc1", "\xbf", "\xff", "\xe2\x82", "x"};
    for (const std::string& character : expected) EXPECT_EQ(bytes(console.read_character()), character);
    EXPECT_EQ(bytes(console.read_character()), std::nullopt);
}

struct WordCase {
    const char* name;
    std::string typed;
    std::string kept;
    bool cut_short;
    bool all_digits;
};

class WordKept : public ::testing::TestWithParam<WordCase> {};

// A word keeps its first 64 bytes, and remembers whether it ran on and
// whether all of it, what ran on included, was digits.
TEST_P(WordKept, Keeps64BytesAndWhatTheRestWas) {
    const WordCase& c = GetParam();
    StringSource input(c.typed + " next");
    WriteLog output;
    StringSink errors;
    Console console(input, output, errors, fixed_day());
    Word word = typed_word("left over from before");
    ASSERT_TRUE(console.read_word(word));
    EXPECT_EQ(word.kept(), c.kept);
    EXPECT_EQ(word.cut_short(), c.cut_short);
    EXPECT_EQ(word.all_digits(), c.all_digits);
    EXPECT_EQ(next_word(console), "next");  // the rest of the long word is gone, not left for later
}

const std::string sixty_four_digits = std::string(62, '0') + "15";

INSTANTIATE_TEST_SUITE_P(
    Words, WordKept,
    ::testing::Values(WordCase{"Short", "07", "07", false, true},
                      WordCase{"SixtyFourBytesAreKeptWhole", sixty_four_digits, sixty_four_digits, false, true},
                      WordCase{"SixtyFiveDigitsRunOn", sixty_four_digits + "1", sixty_four_digits, true, true},
                      WordCase{"ALetterPastTheKeptBytesCounts", sixty_four_digits + std::string(100, '1') + "x",
                               sixty_four_digits, true, false},
                      WordCase{"AWordLongerThanTheInputBuffer", std::string(200'000, '7'), std::string(64, '7'),
                               true, true},
                      WordCase{"NulBytesAreOrdinaryBytes", std::string("a\0b", 3), std::string("a\0b", 3), false,
                               false}),
    [](const ::testing::TestParamInfo<WordCase>& param) { return std::string(param.param.name); });

TEST(ConsoleOutput, FlushesOnlyWhenInputMustBeWaitedFor) {
    ChunkSource input({"1 2\n", "3\n"});
    WriteLog output;
    StringSink errors;
    Console console(input, output, errors, fixed_day());
    console.write("first ");
    EXPECT_TRUE(output.writes.empty());
    next_word(console);  // the buffer is empty, so the read may wait: the prompt goes first
    console.write("second ");
    next_word(console);  // typed ahead: no wait, no write
    console.write_number(-42);
    console.end_line();
    next_word(console);  // waits again
    EXPECT_EQ(output.writes, (std::vector<std::string>{"first ", "second -42\n"}));
    console.write("last");
    EXPECT_EQ(console.close(0), 0);
    EXPECT_EQ(output.writes.back(), "last");  // what is left goes out at the end, with no line end on a pipe
}

TEST(ConsoleOutput, EveryWriteButTheLastIsOneFullBuffer) {
    StringSource input("");
    WriteLog output;
    StringSink errors;
    Console console(input, output, errors, fixed_day());
    const std::string screen(1000, '.');
    for (int i = 0; i < 200; ++i) console.write(screen);
    console.write(std::string(100'000, '-'));  // longer than a whole buffer
    console.close(0);
    ASSERT_EQ(output.writes.size(), 5u);
    for (std::size_t i = 0; i + 1 < output.writes.size(); ++i) EXPECT_EQ(output.writes[i].size(), 64u * 1024u);
    EXPECT_EQ(output.writes.back().size(), 300'000u - 4 * 64 * 1024);
}

// A terminal that cannot be cleared, as one whose TERM is "dumb" or unset.
class DumbTerminal final : public ByteSink {
public:
    std::optional<Failure> write_all(std::string_view bytes) override {
        text.append(bytes);
        return std::nullopt;
    }
    bool is_terminal() const override { return true; }
    std::string text;
};

// On a terminal, cleared or not, the last line is ended at the close, once,
// so that a shell prompt starts on a line of its own; a pipe gets exactly
// what was written.
TEST(ConsoleOutput, ClosingEndsTheLastLineOnATerminalOnly) {
    enum class Kind { pipe, dumb_terminal, screen };
    for (const Kind kind : {Kind::pipe, Kind::dumb_terminal, Kind::screen}) {
        // Two full buffers are handed over before the close, which then finds its buffer empty.
        for (const std::string& last : {std::string("open line"), std::string("ended line\n"), std::string(),
                                       std::string(2 * 64 * 1024, '.')}) {
            StringSource input("");
            StringSink pipe_or_screen(kind == Kind::screen ? std::optional<std::string>(cls) : std::nullopt);
            DumbTerminal dumb_terminal;
            ByteSink& output = kind == Kind::dumb_terminal ? static_cast<ByteSink&>(dumb_terminal) : pipe_or_screen;
            StringSink errors;
            Console console(input, output, errors, fixed_day());
            console.write(last);
            console.clear_screen();
            console.write(last);
            EXPECT_EQ(console.close(0), 0);
            const std::string cleared = kind == Kind::screen ? C : "";
            const bool ends_line = kind != Kind::pipe && !last.empty() && last.back() != '\n';
            const std::string& text = kind == Kind::dumb_terminal ? dumb_terminal.text : pipe_or_screen.text();
            EXPECT_EQ(text, last + cleared + last + (ends_line ? "\n" : "")) << static_cast<int>(kind) << " " << last;
        }
    }
}

// The end of the input ends the line: on a pipe always, and on a screen
// unless what ended the input has ended the screen's line already (the Enter
// after Ctrl+Z, which a Windows console echoes), where a line end would leave
// a blank line. Nor does closing end the line once more.
TEST(ConsoleOutput, EndOfInputEndsTheLineUnlessItHasEndedTheScreensLine) {
    const struct {
        bool screen;
        bool end_ends_line;
        const char* output;
    } cases[] = {
        {false, false, "Enter choice:x\n"},
        {false, true, "Enter choice:x\n"},
        {true, false, "Enter choice:x\n"},
        {true, true, "Enter choice:x"},
    };
    for (const auto& c : cases) {
        ChunkSource input({"a\n"}, c.end_ends_line);
        StringSink output(c.screen ? std::optional<std::string>(cls) : std::nullopt);
        StringSink errors;
        Console console(input, output, errors, fixed_day());
        console.write("Enter choice:");
        EXPECT_TRUE(console.read_character().has_value());
        console.write("x");
        EXPECT_FALSE(console.read_character().has_value());
        console.end_line_at_end_of_input();
        EXPECT_EQ(console.close(0), 0);
        EXPECT_EQ(output.text(), c.output) << "screen " << c.screen << ", end ends the line " << c.end_ends_line;
    }
}

// A session that visits every key, with typed-ahead answers and the day/month loop.
const std::string long_session =
    "x a 15 3 60 b 20 1 60 c 16 3 60 d 10 6 85 e 98 60 f 13 6 60 g 31 4 30 4 80 "
    "h 30 2 x 2 15 2 96 i 07 7 65 q";

struct FailureCase {
    const char* name;
    std::size_t write_fails_after;
    std::size_t read_fails_after;
    std::string message;
};

class SessionFailure : public ::testing::TestWithParam<FailureCase> {};

// A failed write ends the session at once, with nothing written after it; a
// failed read ends it after writing what was pending. Either is said on the
// error sink, and the status is 1.
TEST_P(SessionFailure, EndsItWithStatus1AndSaysWhy) {
    const FailureCase& c = GetParam();
    const SessionResult whole = run_session(long_session);
    StringSource input(long_session, c.read_fails_after);
    StringSink output(std::string(cls), c.write_fails_after);
    StringSink errors;
    Console console(input, output, errors, [] { return date(1997, 3, 15); });
    EXPECT_EQ(run_agecalc(console), 1);
    EXPECT_EQ(errors.text(), c.message);
    EXPECT_EQ(output.writes_after_failure(), 0u);
    if (c.write_fails_after != never) {
        EXPECT_EQ(output.text(), whole.output.substr(0, c.write_fails_after));
    } else {
        // Everything up to the failed read was written, then the line was ended.
        EXPECT_EQ(output.text().back(), '\n');
        EXPECT_EQ(output.text().substr(0, output.text().size() - 1),
                  whole.output.substr(0, output.text().size() - 1));
    }
}

const std::string no_space = write_error("No space left on device");
const std::string io_error = read_error("Input/output error");

INSTANTIATE_TEST_SUITE_P(
    Failures, SessionFailure,
    ::testing::Values(FailureCase{"WriteFailsAtOnce", 0, never, no_space},
                      FailureCase{"WriteFailsInsideTheMenu", 100, never, no_space},
                      FailureCase{"WriteFailsAtAClear", menu.size(), never, no_space},
                      FailureCase{"WriteFailsMidSession", 4000, never, no_space},
                      FailureCase{"WriteFailsOnTheLastByte", run_session(long_session).output.size() - 1, never,
                                  no_space},
                      FailureCase{"ReadFailsAtOnce", never, 0, io_error},
                      FailureCase{"ReadFailsInsideTheQuestions", never, 5, io_error},
                      FailureCase{"ReadFailsAtTheMenu", never, 12, io_error},
                      FailureCase{"WriteFailsBeforeReadWould", 50, 0, no_space},
                      // The line end after the failed read cannot be written: the first failure is said.
                      FailureCase{"ReadFailsThenTheLineEndFails", menu.size(), 0, io_error}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

// A calendar whose clock cannot be read, as on a 32-bit time_t after 2038;
// it counts how often it was asked.
struct UnreadableClock {
    int* asked;
    CalendarAnswer operator()() const {
        ++*asked;
        return Failure{"Value too large for defined data type"};
    }
};

const std::string unreadable = unreadable_clock("Value too large for defined data type");

// Expects keys A to D, each after a run of key H, to end the session with
// `calendar` before their first question, as after a failed read: nothing
// more is read or asked, the line is ended, `message` and status 1 follow,
// and the calendar has been asked once.
void expect_today_ends_the_session(const std::function<CalendarAnswer()>& calendar, const std::string& message) {
    const std::string before = "h 10 6 85 ";
    std::string menu_after_h = run_session(before).output;  // the input ends at the menu after H...
    menu_after_h.pop_back();                               // ...whose line end is not part of it
    for (const char key : {'a', 'B', 'c', 'd'}) {
        int asked = 0;
        const SessionResult result = run_session(before + key + " 15 3 60 h 10 6 85 q", [&] {
            ++asked;
            return calendar();
        });
        EXPECT_EQ(result.output, menu_after_h + C + "\n") << key;
        EXPECT_EQ(result.status, 1) << key;
        EXPECT_EQ(result.errors, message) << key;
        EXPECT_EQ(asked, 1) << key;
    }
}

// Keys A to D ask the clock before their first question; when it cannot be
// read, the session ends there.
TEST(UnreadableClock, EndsTheSessionAtTheFirstCalculationForToday) {
    int asked = 0;
    expect_today_ends_the_session(UnreadableClock{&asked}, unreadable);
}

// Two-digit years count from 1900, so a today before it leaves no year that
// could be entered: such a clock ends the session as an unreadable one
// does, naming its date with at least four digits of year.
TEST(ClockBefore1900, EndsTheSessionAtTheFirstCalculationForToday) {
    const struct {
        std::chrono::year_month_day today;
        std::string shown;
    } cases[] = {
        {date(1899, 12, 31), "1899-12-31"}, {date(1874, 12, 7), "1874-12-07"},
        {date(999, 1, 5), "0999-01-05"},    {date(0, 2, 29), "0000-02-29"},
        {date(-44, 3, 15), "-0044-03-15"},  {date(-32767, 1, 1), "-32767-01-01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        expect_today_ends_the_session([&] { return c.today; }, clock_before_1900(c.shown));
    }
}

// The first and the last day the calendar holds are both a today to count
// on: in 1900 the only year is 00, and in 32767 the years run to 30867.
TEST(ClockBefore1900, LeavesTheFirstAndTheLastDayOfTheCalendarUsable) {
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
TEST(UnreadableClock, IsNeverAskedByTheOtherKeys) {
    const std::string session = "x e 98 60 f 13 6 60 g 31 4 30 4 80 h 30 2 x 2 15 2 96 i 07 7 65 q";
    int asked = 0;
    const SessionResult result = run_session(session, UnreadableClock{&asked});
    const SessionResult with_clock = run_session(session);
    EXPECT_EQ(result.output, with_clock.output);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(asked, 0);
}

}  // namespace
}  // namespace agecalc::testing
