// The console layer: reading words and characters, buffering output until
// input must be waited for, and when the screen is cleared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "console/memory_streams.h"
#include "console/system_console.h"
#include "session.h"

namespace agecalc::testing {
namespace {

// Hands out one chunk per read, as a terminal hands out one line at a time.
class ChunkSource final : public ByteSource {
public:
    explicit ChunkSource(std::vector<std::string> chunks) : chunks_(std::move(chunks)) {}
    std::size_t read_some(char* into, std::size_t capacity) override {
        if (next_ == chunks_.size()) return 0;
        const std::string& chunk = chunks_[next_++];
        const std::size_t count = std::min(capacity, chunk.size());
        std::copy_n(chunk.data(), count, into);
        return count;
    }

private:
    std::vector<std::string> chunks_;
    std::size_t next_ = 0;
};

// Keeps each write apart, to show when output was handed over.
class WriteLog final : public ByteSink {
public:
    void write_all(std::string_view bytes) override { writes.emplace_back(bytes); }
    std::vector<std::string> writes;
};

Calendar fixed_day() {
    return [] { return date(1997, 3, 15); };
}

TEST(ConsoleInput, WordsAndCharactersSkipWhiteSpaceAndLeaveTheRest) {
    ChunkSource input({" \t12 5\n", "\r\n  x", "yz\n"});
    WriteLog output;
    Console console(input, output, "", fixed_day());
    EXPECT_EQ(console.read_word(), "12");
    EXPECT_EQ(console.read_word(), "5");
    EXPECT_EQ(console.read_character(), "x");  // the word runs on into the next chunk
    EXPECT_EQ(console.read_word(), "yz");
    EXPECT_EQ(console.read_word(), std::nullopt);
    EXPECT_EQ(console.read_character(), std::nullopt);
}

TEST(ConsoleInput, WordsAreHeldWholeAcrossBufferRefills) {
    const std::string long_word(200'000, '7');
    StringSource input(long_word + std::string(" a\0b ", 5));
    WriteLog output;
    Console console(input, output, "", fixed_day());
    EXPECT_EQ(console.read_word(), long_word);
    EXPECT_EQ(console.read_word(), std::string("a\0b", 3));
}

TEST(ConsoleOutput, FlushesOnlyWhenInputMustBeWaitedFor) {
    ChunkSource input({"1 2\n", "3\n"});
    WriteLog output;
    {
        Console console(input, output, "", fixed_day());
        console.write("first ");
        EXPECT_TRUE(output.writes.empty());
        console.read_word();  // the buffer is empty, so the read may wait: the prompt goes first
        console.write("second ");
        console.read_word();  // typed ahead: no wait, no write
        console.write_number(-42);
        console.end_line();
        console.read_word();  // waits again
        EXPECT_EQ(output.writes, (std::vector<std::string>{"first ", "second -42\n"}));
        console.write("last");
    }
    EXPECT_EQ(output.writes.back(), "last");  // what is left goes out at the end
}

TEST(ConsoleOutput, AFullBufferIsHandedOnWithoutWaitingForInput) {
    StringSource input("");
    WriteLog output;
    Console console(input, output, "", fixed_day());
    const std::string screen(1000, '.');
    for (int i = 0; i < 200; ++i) console.write(screen);
    EXPECT_FALSE(output.writes.empty());
    for (const std::string& write : output.writes) EXPECT_GE(write.size(), 64u * 1024u);
}

// Sets TERM for the life of the object, and restores it after.
class TermSetting {
public:
    explicit TermSetting(const char* value) {
        if (const char* old = std::getenv("TERM")) old_ = old;
        value ? ::setenv("TERM", value, 1) : ::unsetenv("TERM");
    }
    ~TermSetting() { old_ ? ::setenv("TERM", old_->c_str(), 1) : ::unsetenv("TERM"); }

private:
    std::optional<std::string> old_;
};

TEST(ClearSequence, OnlyARealTerminalThatIsNotDumbIsCleared) {
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const int screen = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
    ASSERT_GE(screen, 0);
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    {
        const TermSetting term("xterm");
        EXPECT_EQ(clear_sequence_for(screen), "\x1b[H\x1b[2J");
        EXPECT_EQ(clear_sequence_for(pipe_ends[1]), "");
    }
    {
        const TermSetting term("dumb");
        EXPECT_EQ(clear_sequence_for(screen), "");
    }
    {
        const TermSetting term(nullptr);
        EXPECT_EQ(clear_sequence_for(screen), "");
    }
    for (const int fd : {screen, terminal, pipe_ends[0], pipe_ends[1]}) ::close(fd);
}

}  // namespace
}  // namespace agecalc::testing
