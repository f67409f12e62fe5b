// The console layer: reading words and characters, keeping a word's first
// bytes only, buffering output until input must be waited for, ending the
// last line on a screen, and how a failed read or write ends a whole session.
#include <gtest/gtest.h>

#include <limits>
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

// How typed bytes fall into the characters that the menu reads: the blanks
// of the C locale are skipped (and their neighbours are none), each
// well-formed UTF-8 character comes whole, a sequence cut short (by a byte
// that does not continue it, or by the end of the input) comes as far as it
// goes, and every byte that starts no character, C0, C1 and F5 to FF among
// them, or continues none is a character of its own.
TEST(ConsoleInput, ReadsEachCharacterWholeAndEveryOtherByteOnItsOwn) {
    const struct {
        const char* name;
        std::string typed;
        std::vector<std::string> characters;
    } cases[] = {
        {"the blanks of the C locale", " \t\n\v\f\r q\n\n   \t \n", {"q"}},
        {"the neighbours of the blanks", "\b\x0e\x1f!", {"\b", "\x0e", "\x1f", "!"}},
        {"a NUL byte", std::string("\0 q", 3), {std::string(1, '\0'), "q"}},
        {"characters of two, three and four bytes",
         "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x82",
         {"\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x8e\x82"}},
        {"the first and last character of each length",
         "\xc2\x80 \xdf\xbf \xe0\xa0\x80 \xef\xbf\xbf \xf0\x90\x80\x80 \xf4\x8f\xbf\xbf",
         {"\xc2\x80", "\xdf\xbf", "\xe0\xa0\x80", "\xef\xbf\xbf", "\xf0\x90\x80\x80", "\xf4\x8f\xbf\xbf"}},
        {"bytes that start no character",
         "\xf5\x80\x80\x80\xc0\xaf\xc1\xbf\xff\xe2\x82x",
         {"\xf5", "\x80", "\x80", "\x80", "\xc0", "\xaf", "\xc1", "\xbf", "\xff", "\xe2\x82", "x"}},
        {"a lead byte ends the character before it",
         "\xff\xc3x \xc3\xe2\x82\xac",
         {"\xff", "\xc3", "x", "\xc3", "\xe2\x82\xac"}},
        {"a character cut short by the end of the input", "\xe2\x82", {"\xe2\x82"}},
    };
    for (const auto& c : cases) {
        StringSource input(c.typed);
        WriteLog output;
        StringSink errors;
        Console console(input, output, errors, fixed_day());
        for (const std::string& character : c.characters) {
            EXPECT_EQ(bytes(console.read_character()), character) << c.name;
        }
        EXPECT_EQ(bytes(console.read_character()), std::nullopt) << c.name;
    }
}

struct WordCase {
    const char* name;
    std::string typed;
    std::string kept;
    bool cut_short;
    bool all_digits;
};

std::ostream& operator<<(std::ostream& out, const WordCase& c) { return out << c.name; }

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
    ::testing::Values(
        WordCase{"Short", "07", "07", false, true},
        WordCase{"SixtyFourBytesAreKeptWhole", sixty_four_digits, sixty_four_digits, false, true},
        WordCase{"SixtyFiveDigitsRunOn", sixty_four_digits + "1", sixty_four_digits, true, true},
        WordCase{"ALetterPastTheKeptBytesCounts", sixty_four_digits + std::string(100, '1') + "x", sixty_four_digits,
                 true, false},
        WordCase{"AWordLongerThanTheInputBuffer", std::string(200'000, '7'), std::string(64, '7'), true, true},
        WordCase{"NulBytesAreOrdinaryBytes", std::string("a\0b", 3), std::string("a\0b", 3), false, false}),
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

// Every number, of any length and sign, comes out as std::to_string writes
// it: put straight into the buffer, and made apart where a buffer has too
// little room left for the longest number, on which it is then split.
TEST(ConsoleOutput, NumbersAreWrittenInDecimalWhereverTheyFall) {
    constexpr long most = std::numeric_limits<long>::max();
    constexpr long least = std::numeric_limits<long>::min();
    const std::vector<long> numbers{0,     7,     9,      10,      99, 100, 101,     999,  1000, 9999,
                                    10000, 99999, 100000, 1234567, -1, -10, -100000, most, least};
    for (const std::size_t room_left : {std::size_t{64}, std::size_t{3}}) {
        StringSource input("");
        StringSink output;
        StringSink errors;
        Console console(input, output, errors, fixed_day());
        std::string expected;
        for (const long number : numbers) {
            const std::string filler(std::size_t{64} * 1024 - room_left, '.');
            console.write(filler);
            console.write_number(number);
            console.flush();
            expected += filler + std::to_string(number);
        }
        EXPECT_EQ(output.text(), expected) << "with " << room_left << " bytes of room left";
    }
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
                                        std::string(std::size_t{2} * 64 * 1024, '.')}) {
            StringSource input("");
            StringSink pipe_or_screen(kind == Kind::screen ? std::optional<std::string>(clear_mark) : std::nullopt);
            DumbTerminal dumb_terminal;
            ByteSink& output = kind == Kind::dumb_terminal ? static_cast<ByteSink&>(dumb_terminal) : pipe_or_screen;
            StringSink errors;
            Console console(input, output, errors, fixed_day());
            console.write(last);
            console.clear_screen();
            console.write(last);
            EXPECT_EQ(console.close(0), 0);
            const std::string cleared = kind == Kind::screen ? clear_mark : "";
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
        StringSink output(c.screen ? std::optional<std::string>(clear_mark) : std::nullopt);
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

// A screen shows what was written since its last clear, of which the console
// keeps enough for any window (1024 bytes), and knows when it has kept less
// than was written; what is no screen shows an empty text, whatever is
// written, and has the usual size.
TEST(ConsoleScreen, KeepsWhatTheScreenShowsSinceItsLastClear) {
    StringSource input("");
    StringSink screen("[CLS]", never, WindowSize{17, 72});
    StringSink errors;
    Console console(input, screen, errors, fixed_day());
    EXPECT_EQ(console.screen_text(), "");
    console.write("ab");
    console.print("cd", 12);
    EXPECT_EQ(console.screen_text(), "abcd12");
    console.clear_screen();
    EXPECT_EQ(console.screen_text(), "");
    console.write(std::string(1023, '.'));
    console.write("!");
    EXPECT_EQ(console.screen_text(), std::string(1023, '.') + "!");
    console.write("?");
    EXPECT_EQ(console.screen_text(), std::nullopt);
    console.clear_screen();
    console.write("x");
    EXPECT_EQ(console.screen_text(), "x");
    EXPECT_EQ(console.window_size().rows, 17);
    EXPECT_EQ(console.window_size().columns, 72);

    StringSink pipe(std::nullopt, never, WindowSize{17, 72});
    Console piped(input, pipe, errors, fixed_day());
    piped.write(std::string(2000, '.'));
    EXPECT_EQ(piped.screen_text(), "");
    EXPECT_EQ(piped.window_size().rows, WindowSize{}.rows);
    EXPECT_EQ(piped.window_size().columns, WindowSize{}.columns);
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

std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.name; }

class SessionFailure : public ::testing::TestWithParam<FailureCase> {};

// A failed write ends the session at once, with nothing written after it; a
// failed read ends it after writing what was pending. Either is said on the
// error sink, and the status is 1.
TEST_P(SessionFailure, EndsItWithStatus1AndSaysWhy) {
    const FailureCase& c = GetParam();
    const SessionResult whole = run_session(long_session);
    StringSource input(long_session, c.read_fails_after);
    StringSink output(clear_mark, c.write_fails_after);
    StringSink errors;
    Console console(input, output, errors, [] { return date(1997, 3, 15); });
    EXPECT_EQ(run_menu_session(console), 1);
    EXPECT_EQ(errors.text(), c.message);
    EXPECT_EQ(output.writes_after_failure(), 0u);
    if (c.write_fails_after != never) {
        EXPECT_EQ(output.text(), whole.output.substr(0, c.write_fails_after));
    } else {
        // Everything up to the failed read was written, then the line was ended.
        EXPECT_EQ(output.text().back(), '\n');
        EXPECT_EQ(output.text().substr(0, output.text().size() - 1), whole.output.substr(0, output.text().size() - 1));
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

}  // namespace
}  // namespace agecalc::testing
