// The console's system side on POSIX: which output is a screen, how reads
// and writes on real descriptors fail, wait, and go on after a signal, the
// arguments as they were given and their character set, and the options
// that ask for the help here.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "menu/command_line.h"
#include "platform/platform.h"
#include "support/memory_streams.h"
#include "support/session.h"
#include "support/texts.h"

namespace agecalc::testing {
namespace {

// Sets an environment variable (or, for a null value, unsets it) for the
// life of the object, and restores it after.
class EnvironmentSetting {
public:
    EnvironmentSetting(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ~EnvironmentSetting() { set(old_ ? old_->c_str() : nullptr); }
    EnvironmentSetting(const EnvironmentSetting&) = delete;
    EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

private:
    void set(const char* value) const { value ? ::setenv(name_, value, 1) : ::unsetenv(name_); }
    const char* name_;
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
    void make_non_blocking(int which) const {
        ::fcntl(ends[which], F_SETFL, ::fcntl(ends[which], F_GETFL) | O_NONBLOCK);
    }
    int ends[2] = {-1, -1};
};

// The two ends of a pseudo-terminal: the terminal's, and the screen a
// program writes on; the test is skipped where none can be opened.
class PseudoTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
        // A root without devpts on /dev/pts (a bare chroot) has no terminal to give.
        if (terminal < 0) GTEST_SKIP() << "no pseudo-terminal can be opened: is devpts mounted on /dev/pts?";
        ASSERT_EQ(::grantpt(terminal), 0);
        ASSERT_EQ(::unlockpt(terminal), 0);
        screen = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
        ASSERT_GE(screen, 0);
    }
    void TearDown() override {
        for (const int end : {screen, terminal}) {
            if (end >= 0) ::close(end);
        }
    }
    int terminal = -1;
    int screen = -1;
};

// Every terminal is one, whatever its TERM; it is a screen, cleared
// between questions, only when TERM names a terminal that is not dumb.
TEST_F(PseudoTerminal, IsATerminalAndAScreenOnlyWhenItsTermIsNotDumb) {
    const Pipe pipe;
    {
        const EnvironmentSetting term("TERM", "xterm");
        EXPECT_TRUE(file_sink(screen)->is_terminal());
        EXPECT_TRUE(file_sink(screen)->is_screen());
        EXPECT_FALSE(file_sink(pipe.ends[1])->is_terminal());
        EXPECT_FALSE(file_sink(pipe.ends[1])->is_screen());
    }
    for (const char* term : {"dumb", "", static_cast<const char*>(nullptr)}) {
        const EnvironmentSetting setting("TERM", term);
        EXPECT_TRUE(file_sink(screen)->is_terminal()) << (term ? term : "unset");
        EXPECT_FALSE(file_sink(screen)->is_screen()) << (term ? term : "unset");
    }
}

// A terminal's window has the size the terminal gives it; one that says
// none (0 rows or columns), and what is no terminal, have the usual size.
TEST_F(PseudoTerminal, HasTheWindowSizeItsTerminalSaysOrTheUsualOne) {
    const int rows = WindowSize{}.rows;
    const int columns = WindowSize{}.columns;
    const struct {
        unsigned short rows, columns;
        int wanted_rows, wanted_columns;
    } cases[] = {
        {22, 72, 22, 72}, {120, 300, 120, 300}, {0, 0, rows, columns}, {17, 0, 17, columns}, {0, 40, rows, 40}};
    for (const auto& c : cases) {
        const winsize size{c.rows, c.columns, 0, 0};
        ASSERT_EQ(::ioctl(terminal, TIOCSWINSZ, &size), 0);
        const WindowSize window = file_sink(screen)->window_size();
        EXPECT_EQ(window.rows, c.wanted_rows) << c.rows << "x" << c.columns;
        EXPECT_EQ(window.columns, c.wanted_columns) << c.rows << "x" << c.columns;
    }
    const Pipe pipe;
    EXPECT_EQ(file_sink(pipe.ends[1])->window_size().rows, rows);
    EXPECT_EQ(file_sink(pipe.ends[1])->window_size().columns, columns);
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
        const auto failure = file_sink(c.fd)->write_all("menu");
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

// How long a wait may take before the call counts as hung: far beyond what
// any takes on a busy machine.
constexpr std::chrono::seconds hang_limit{30};

// The processor time that the calling thread has used so far.
std::chrono::nanoseconds thread_cpu_time() {
    timespec used{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

// Watches the calling thread from its start: a wait in poll uses next to no
// processor time, a loop that tries again at once uses all of the time it waits.
class WaitMeter {
public:
    // Whether the thread has used the processor for more than a quarter of the time since the start.
    bool spun() const {
        const auto waited = std::chrono::steady_clock::now() - wall_start_;
        return (thread_cpu_time() - cpu_start_) * 4 > waited;
    }

private:
    std::chrono::steady_clock::time_point wall_start_ = std::chrono::steady_clock::now();
    std::chrono::nanoseconds cpu_start_ = thread_cpu_time();
};

TEST(FileSource, WaitsOnANonBlockingPipeUntilInputArrivesOrEnds) {
    Pipe pipe;
    pipe.make_non_blocking(0);
    std::promise<void> input_read;
    std::thread slow_writer([&, read = input_read.get_future()] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(::write(pipe.ends[1], "a 15", 4), 4);
        // The end stays open until the input is read, so that only the input's arrival can end that wait.
        EXPECT_EQ(read.wait_for(hang_limit), std::future_status::ready)
            << "the read hung: it went on waiting after the input had arrived";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pipe.close_end(1);
    });
    FileSource source(pipe.ends[0]);
    char buffer[16];
    const WaitMeter meter;
    const ReadResult first = source.read_some(buffer, sizeof buffer);
    input_read.set_value();
    EXPECT_FALSE(first.failure.has_value());
    EXPECT_EQ(std::string(buffer, first.count), "a 15");
    const ReadResult end = source.read_some(buffer, sizeof buffer);
    EXPECT_FALSE(end.failure.has_value());
    EXPECT_EQ(end.count, 0u);
    EXPECT_FALSE(meter.spun()) << "the reads tried again and again instead of waiting";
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
            if (received.size() % (std::size_t{256} * 1024) < sizeof buffer)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const WaitMeter meter;
    EXPECT_FALSE(file_sink(pipe.ends[1])->write_all(output).has_value());
    EXPECT_FALSE(meter.spun()) << "the write tried again and again instead of waiting";
    pipe.close_end(1);
    slow_reader.join();
    EXPECT_EQ(received.size(), output.size());
}

// While it lives, SIGUSR1 runs a handler that was installed without
// SA_RESTART, so that a read or write that the signal interrupts fails with
// EINTR instead of being restarted by the system.
class InterruptingSignal {
public:
    InterruptingSignal() {
        struct sigaction action {};
        action.sa_handler = [](int) { ++taken_; };
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        EXPECT_EQ(::sigaction(SIGUSR1, &action, &old_), 0);
    }
    ~InterruptingSignal() { ::sigaction(SIGUSR1, &old_, nullptr); }
    InterruptingSignal(const InterruptingSignal&) = delete;
    InterruptingSignal& operator=(const InterruptingSignal&) = delete;

    // Sends the signal to `thread` ten times, 10 ms apart: long enough for it
    // to be waiting in a read or write by then.
    static void interrupt(pthread_t thread) {
        for (int i = 0; i < 10; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::pthread_kill(thread, SIGUSR1);
        }
    }
    // How many signals the handler has taken.
    static int taken() { return taken_; }

private:
    static inline std::atomic<int> taken_{0};
    struct sigaction old_ {};
};

// Fills the pipe until it holds not one byte more, and leaves its write end
// blocking. Returns how many bytes it holds.
std::size_t fill(const Pipe& pipe) {
    pipe.make_non_blocking(1);
    const std::string block(4096, 'x');
    std::size_t held = 0;
    for (const std::size_t size : {block.size(), std::size_t{1}}) {
        for (ssize_t put; (put = ::write(pipe.ends[1], block.data(), size)) > 0;) held += static_cast<std::size_t>(put);
    }
    ::fcntl(pipe.ends[1], F_SETFL, ::fcntl(pipe.ends[1], F_GETFL) & ~O_NONBLOCK);
    return held;
}

// Where a read or write waits: in the call itself on a blocking pipe, in
// poll on a non-blocking one. A signal makes either fail with EINTR.
const char* waiting_in(bool non_blocking) { return non_blocking ? "waiting in poll" : "waiting in the call"; }

// The signals come while the read waits on an empty pipe, and each makes the
// wait fail with EINTR: it is waited again, and reads the input that comes after.
TEST(FileSource, ReadsOnWhenASignalInterruptsTheWait) {
    for (const bool non_blocking : {false, true}) {
        SCOPED_TRACE(waiting_in(non_blocking));
        Pipe pipe;
        if (non_blocking) pipe.make_non_blocking(0);
        const InterruptingSignal interrupting;
        const int taken_before = InterruptingSignal::taken();
        std::thread late_writer([&, reader = ::pthread_self()] {
            InterruptingSignal::interrupt(reader);
            ASSERT_EQ(::write(pipe.ends[1], "a 15", 4), 4);
        });
        char buffer[16];
        const ReadResult got = FileSource(pipe.ends[0]).read_some(buffer, sizeof buffer);
        late_writer.join();
        EXPECT_GT(InterruptingSignal::taken(), taken_before);
        ASSERT_FALSE(got.failure.has_value()) << got.failure->reason;
        EXPECT_EQ(std::string(buffer, got.count), "a 15");
    }
}

// The same for a write that waits on a full pipe: every byte arrives.
TEST(FileSink, WritesOnWhenASignalInterruptsTheWait) {
    for (const bool non_blocking : {false, true}) {
        SCOPED_TRACE(waiting_in(non_blocking));
        Pipe pipe;
        const std::size_t held = fill(pipe);
        if (non_blocking) pipe.make_non_blocking(1);
        const InterruptingSignal interrupting;
        const int taken_before = InterruptingSignal::taken();
        std::string received;
        std::thread late_reader([&, writer = ::pthread_self()] {
            InterruptingSignal::interrupt(writer);
            char buffer[4096];
            for (ssize_t got; (got = ::read(pipe.ends[0], buffer, sizeof buffer)) > 0;) {
                received.append(buffer, static_cast<std::size_t>(got));
            }
        });
        const auto failure = file_sink(pipe.ends[1])->write_all("menu");
        pipe.close_end(1);
        late_reader.join();
        EXPECT_GT(InterruptingSignal::taken(), taken_before);
        ASSERT_FALSE(failure.has_value()) << failure->reason;
        EXPECT_EQ(received.size(), held + 4);
        EXPECT_EQ(received.substr(held), "menu");
    }
}

// Runs `call` in a child process that may hold no open file at all, so that
// poll, given one descriptor, fails (EINVAL) where the call waits. Returns
// the reason the call reported, "" for none, or "hung: still running" when
// it has not ended within the hang limit (it is then killed).
std::string reason_given_with_no_files_allowed(const std::function<std::optional<Failure>()>& call) {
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
    const auto deadline = std::chrono::steady_clock::now() + hang_limit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return "hung: still running";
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
    fill(full);
    full.make_non_blocking(1);
    EXPECT_EQ(reason_given_with_no_files_allowed([&] { return file_sink(full.ends[1])->write_all("more"); }),
              "Invalid argument");
}

// The arguments are the bytes given after the program's name, whatever
// they are, UTF-8 or not.
TEST(ProgramArguments, AreTheBytesGivenAfterTheProgramsName) {
    std::string name = "agecalc", first = "--h\xc3\xa9llo", second = "\xe9\xff";
    char* argv[] = {name.data(), first.data(), second.data(), nullptr};
    EXPECT_EQ(program_arguments(3, argv), (std::vector<std::string>{first, second}));
    EXPECT_EQ(program_arguments(1, argv), std::vector<std::string>{});
    EXPECT_EQ(program_arguments(0, argv), std::vector<std::string>{});
}

// The arguments' character set is the locale's that the environment names,
// LC_ALL before LC_CTYPE before LANG: UTF-8 in C.UTF-8; another in the C
// and POSIX locales (ASCII), and in a locale that is not installed, which
// is the C locale. Only the character type's locale counts: one that
// LC_MESSAGES names, installed or not, changes nothing. The program's own
// locale stays the C locale.
TEST(ArgumentCharacterSet, IsTheCharacterSetOfTheLocaleThatTheEnvironmentNames) {
    const struct {
        const char *all, *ctype, *lang, *messages;
        bool utf8;
    } cases[] = {
        {"C.UTF-8", nullptr, nullptr, nullptr, true},
        {"C", nullptr, nullptr, nullptr, false},
        {"POSIX", nullptr, nullptr, nullptr, false},
        {"C", "C.UTF-8", "C.UTF-8", nullptr, false},
        {nullptr, "C.UTF-8", "C", nullptr, true},
        {nullptr, "C", "C.UTF-8", nullptr, false},
        {nullptr, nullptr, "C.UTF-8", nullptr, true},
        {nullptr, nullptr, nullptr, nullptr, false},
        {"xx_NOWHERE.UTF-8", nullptr, nullptr, nullptr, false},
        {nullptr, "C.UTF-8", nullptr, "xx_NOWHERE.UTF-8", true},
        {nullptr, nullptr, nullptr, "C.UTF-8", false},
    };
    const auto value = [](const char* setting) { return setting ? setting : "(unset)"; };
    for (const auto& c : cases) {
        const EnvironmentSetting all("LC_ALL", c.all), ctype("LC_CTYPE", c.ctype), lang("LANG", c.lang),
            messages("LC_MESSAGES", c.messages);
        EXPECT_EQ(argument_character_set().utf8, c.utf8)
            << "LC_ALL=" << value(c.all) << " LC_CTYPE=" << value(c.ctype) << " LANG=" << value(c.lang)
            << " LC_MESSAGES=" << value(c.messages);
        EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    }
}

// In a UTF-8 locale its own tables tell which characters are printable:
// letters, spaces, emoji, U+FFFD and private use characters are, and a
// code point that Unicode has not assigned is not.
TEST(ArgumentCharacterSet, InUtf8TheLocalesTablesTellWhatIsPrintable) {
    const EnvironmentSetting all("LC_ALL", "C.UTF-8");
    const CharacterSet set = argument_character_set();
    ASSERT_TRUE(set.utf8);
    for (const char32_t c : {U'\u00e9', U'\u00a0', U'\u65e5', U'\u3000', U'\U0001F600', U'\ufffd', U'\ue000',
                             U'\U000F0000', U'\U0010FFFD'}) {
        EXPECT_TRUE(set.printable(c)) << "U+" << std::hex << static_cast<unsigned long>(c);
    }
    for (const char32_t c : {U'\u0378', U'\U0001D455', U'\U000E1000'}) {
        EXPECT_FALSE(set.printable(c)) << "U+" << std::hex << static_cast<unsigned long>(c);
    }
}

// In C.UTF-8 a refused argument is shown as the locale's tables can print
// it: letters of two scripts, an emoji, U+FFFD and a private use character
// stand as typed, and code points that Unicode has not assigned, which a
// terminal would show as nothing, are escaped byte by byte.
TEST(ArgumentCharacterSet, InCUtf8ARefusedArgumentShowsWhatTheTablesCanPrint) {
    const EnvironmentSetting all("LC_ALL", "C.UTF-8");
    const std::string printable = "--h\u00e9llo-\u65e5\U0001F600\ufffd\ue000";
    const ProgramRun run = run_with({printable + "-\u0378\U0001D455-\U000E1000"}, never, argument_character_set);
    EXPECT_EQ(run.errors, unrecognized_argument(printable + "-\\xcd\\xb8\\xf0\\x9d\\x91\\x95-\\xf3\\xa1\\x80\\x80"));
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.status, 2);
}

// On POSIX systems -h and --help, as they are written, ask for the help,
// which names them and the manual page; no other form of them, nor any of
// the options that ask a Windows program for its help, is an option here.
TEST(PosixHelp, OnlyMinusHAndMinusMinusHelpShowIt) {
    const struct {
        std::string_view argument;
        bool shows_help;
    } cases[] = {
        {"-h", true},  {"--help", true}, {"-H", false}, {"--HELP", false}, {"--Help", false}, {"/?", false},
        {"-?", false}, {"/h", false},    {"/H", false}, {"/help", false},  {"/HELP", false},
    };
    for (const auto& c : cases) {
        const ProgramRun run = run_with({c.argument});
        EXPECT_EQ(run.output, c.shows_help ? help_on_posix : "") << c.argument;
        EXPECT_EQ(run.errors, c.shows_help ? "" : unrecognized_argument(c.argument)) << c.argument;
        EXPECT_EQ(run.status, c.shows_help ? 0 : 2) << c.argument;
    }
}

}  // namespace
}  // namespace agecalc::testing
