// The console's system side on POSIX: which output is a screen, and how
// reads and writes on real descriptors fail or wait.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "console/system_console.h"

namespace agecalc::testing {
namespace {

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

// The two ends of a pipe, closed when the object goes.
struct Pipe {
    Pipe() { EXPECT_EQ(::pipe(ends), 0); }
    ~Pipe() {
        for (const int end : ends) {
            if (end >= 0) ::close(end);
        }
    }
    void close_end(int which) {
        ::close(ends[which]);
        ends[which] = -1;
    }
    void make_non_blocking(int which) const { ::fcntl(ends[which], F_SETFL, ::fcntl(ends[which], F_GETFL) | O_NONBLOCK); }
    int ends[2] = {-1, -1};
};

// Every terminal is one, whatever its TERM; it is a screen, cleared
// between questions, only when TERM names a terminal that is not dumb.
TEST(FileSink, ARealTerminalIsATerminalAndAScreenOnlyWhenItsTermIsNotDumb) {
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const int screen = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
    ASSERT_GE(screen, 0);
    const Pipe pipe;
    {
        const TermSetting term("xterm");
        EXPECT_TRUE(FileSink(screen).is_terminal());
        EXPECT_TRUE(FileSink(screen).is_screen());
        EXPECT_FALSE(FileSink(pipe.ends[1]).is_terminal());
        EXPECT_FALSE(FileSink(pipe.ends[1]).is_screen());
    }
    for (const char* term : {"dumb", "", static_cast<const char*>(nullptr)}) {
        const TermSetting setting(term);
        EXPECT_TRUE(FileSink(screen).is_terminal()) << (term ? term : "unset");
        EXPECT_FALSE(FileSink(screen).is_screen()) << (term ? term : "unset");
    }
    ::close(screen);
    ::close(terminal);
}

// A descriptor that a read or write must fail on, and the system's words for why.
struct DescriptorCase {
    const char* name;
    int fd;
    const char* reason;
};

// An unused descriptor number, closed for certain.
int closed_descriptor() {
    const int fd = ::dup(0);
    ::close(fd);
    return fd;
}

TEST(FileSink, ReportsEachFailedWriteInTheSystemsWords) {
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    Pipe unread;
    unread.close_end(0);
    const auto old_handler = std::signal(SIGPIPE, SIG_IGN);  // as many service managers leave it
    const DescriptorCase cases[] = {
        {"/dev/full", full, "No space left on device"},
        {"a closed descriptor", closed_descriptor(), "Bad file descriptor"},
        {"a pipe nobody reads, SIGPIPE ignored", unread.ends[1], "Broken pipe"},
    };
    for (const auto& c : cases) {
        const auto failure = FileSink(c.fd).write_all("menu");
        ASSERT_TRUE(failure.has_value()) << c.name;
        EXPECT_EQ(failure->reason, c.reason) << c.name;
    }
    std::signal(SIGPIPE, old_handler);
    ::close(full);
}

TEST(FileSource, ReportsEachFailedReadInTheSystemsWords) {
    const int folder = ::open("/", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    const DescriptorCase cases[] = {
        {"a directory", folder, "Is a directory"},
        {"a closed descriptor", closed_descriptor(), "Bad file descriptor"},
    };
    for (const auto& c : cases) {
        char buffer[16];
        const ReadResult got = FileSource(c.fd).read_some(buffer, sizeof buffer);
        ASSERT_TRUE(got.failure.has_value()) << c.name;
        EXPECT_EQ(got.failure->reason, c.reason) << c.name;
    }
    ::close(folder);
}

TEST(FileSource, WaitsOnANonBlockingPipeUntilInputArrivesOrEnds) {
    Pipe pipe;
    pipe.make_non_blocking(0);
    std::thread slow_writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(::write(pipe.ends[1], "a 15", 4), 4);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pipe.close_end(1);
    });
    FileSource source(pipe.ends[0]);
    char buffer[16];
    const ReadResult first = source.read_some(buffer, sizeof buffer);
    EXPECT_FALSE(first.failure.has_value());
    EXPECT_EQ(std::string(buffer, first.count), "a 15");
    const ReadResult end = source.read_some(buffer, sizeof buffer);
    EXPECT_FALSE(end.failure.has_value());
    EXPECT_EQ(end.count, 0u);
    slow_writer.join();
}

TEST(FileSink, WaitsOnANonBlockingPipeUntilASlowReaderHasTakenEveryByte) {
    Pipe pipe;
    pipe.make_non_blocking(1);
    const std::string output(1 << 20, 'x');  // far more than a pipe holds
    std::string received;
    std::thread slow_reader([&] {
        char buffer[4096];
        for (ssize_t got; (got = ::read(pipe.ends[0], buffer, sizeof buffer)) > 0;) {
            received.append(buffer, static_cast<std::size_t>(got));
            if (received.size() % (256 * 1024) < sizeof buffer) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    EXPECT_FALSE(FileSink(pipe.ends[1]).write_all(output).has_value());
    pipe.close_end(1);
    slow_reader.join();
    EXPECT_EQ(received.size(), output.size());
}

// Runs `call` in a child process that may hold no open file at all, so that
// poll, given one descriptor, fails (EINVAL) where the call waits. Returns
// the reason the call reported, "" for none, or "still running" when it has
// not ended within five seconds (it is then killed).
std::string reason_given_with_no_files_allowed(const std::function<std::optional<IoFailure>()>& call) {
    Pipe result;
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_NOFILE, &none);
        const auto failure = call();
        const std::string reason = failure ? failure->reason : "";
        _exit(::write(result.ends[1], reason.data(), reason.size()) < 0 ? 2 : 0);
    }
    result.close_end(1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return "still running";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    char reason[256];
    const ssize_t got = ::read(result.ends[0], reason, sizeof reason);
    return std::string(reason, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
}

// A wait that poll itself cannot do ends the read or write with poll's
// reason, instead of trying again at full speed for ever.
TEST(FileSourceAndSink, AWaitThatPollCannotDoIsAFailure) {
    Pipe empty;
    empty.make_non_blocking(0);
    EXPECT_EQ(reason_given_with_no_files_allowed([&] {
                  char buffer[16];
                  return FileSource(empty.ends[0]).read_some(buffer, sizeof buffer).failure;
              }),
              "Invalid argument");
    Pipe full;
    full.make_non_blocking(1);
    const std::string block(4096, 'x');
    while (::write(full.ends[1], block.data(), block.size()) > 0) {
    }
    while (::write(full.ends[1], "x", 1) > 0) {  // whatever room a block could not take
    }
    EXPECT_EQ(reason_given_with_no_files_allowed([&] { return FileSink(full.ends[1]).write_all("more"); }),
              "Invalid argument");
}

}  // namespace
}  // namespace agecalc::testing
