// The system side of the console on POSIX systems.
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <wctype.h>
#ifdef __APPLE__
// Apple's C library declares locale_t, newlocale, nl_langinfo_l, freelocale
// and iswprint_l here, for the headers included before it.
#include <xlocale.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/platform.h"
#include "text/ascii.h"

namespace agecalc {

namespace {

Failure failure_from(int error) { return Failure{std::strerror(error)}; }

// Waits until `fd` is ready for `events`, through any signal. Returns the
// error that made poll itself fail, if one did: the read or write that
// waited has then failed, for that reason, rather than being tried again.
// A descriptor that can never be ready (POLLERR, POLLHUP, POLLNVAL) is
// "ready" too: the read or write tried next says why.
std::optional<int> wait_until_ready(int fd, short events) {
    pollfd watched{fd, events, 0};
    while (::poll(&watched, 1, -1) < 0) {
        if (errno != EINTR) return errno;
    }
    return std::nullopt;
}

// POSIX lets EWOULDBLOCK be an error of its own; on Linux it is EAGAIN.
bool would_block(int error) {
#if EAGAIN == EWOULDBLOCK
    return error == EAGAIN;
#else
    return error == EAGAIN || error == EWOULDBLOCK;
#endif
}

// Whether a struct tm's year (counted from 1900) is one std::chrono::year holds.
bool is_calendar_year(int years_since_1900) {
    return years_since_1900 >= static_cast<int>(std::chrono::year::min()) - 1900 &&
           years_since_1900 <= static_cast<int>(std::chrono::year::max()) - 1900;
}

bool terminal_is_clearable() {
    const char* term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

// Whether a character set's name, as nl_langinfo(CODESET) gives it, is
// UTF-8's: "UTF-8" in glibc, and "utf8" or "UTF8" in other C libraries.
bool names_utf8(std::string_view codeset) {
    std::string letters;
    for (const char c : codeset) {
        if (c != '-') letters += c;
    }
    return same_but_for_ascii_case(letters, "UTF8");
}

[[noreturn]] void end_for_lack_of_memory() {
    // There is nowhere left to tell of a failure to write this.
    [[maybe_unused]] const ssize_t written = ::write(2, out_of_memory_line.data(), out_of_memory_line.size());
    std::_Exit(1);
}

// The local date of the second `now`, or why it has none. localtime_r
// fails for a year an int cannot hold, with EOVERFLOW, the one reason POSIX
// gives it; a year past 32767, which no calendar date holds, is the same
// failure. Every year from the calendar's first (-32767) on is told, those
// before 1900 included, so that the menu's own check refuses them as on
// every system.
CalendarAnswer local_date_of(std::time_t now) {
    std::tm local{};
    errno = 0;
    if (::localtime_r(&now, &local) == nullptr) return failure_from(errno != 0 ? errno : EOVERFLOW);
    if (!is_calendar_year(local.tm_year)) return failure_from(EOVERFLOW);
    return std::chrono::year{local.tm_year + 1900} / std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)} /
           std::chrono::day{static_cast<unsigned>(local.tm_mday)};
}

// The sink of file_sink() (platform.h) on POSIX.
class FileSink final : public ByteSink {
public:
    explicit FileSink(int fd);
    std::optional<Failure> write_all(std::string_view bytes) override;
    bool is_terminal() const override { return terminal_; }
    bool is_screen() const override { return screen_; }
    std::optional<Failure> clear_screen() override;
    WindowSize window_size() const override;

private:
    int fd_;
    bool terminal_;
    bool screen_;
};

}  // namespace

void end_the_program_when_memory_runs_out() { std::set_new_handler(end_for_lack_of_memory); }

FileSource::FileSource(int fd) : fd_(fd) {}

ReadResult FileSource::read_some(char* into, std::size_t capacity) {
    for (;;) {
        const ssize_t got = ::read(fd_, into, capacity);
        if (got >= 0) return {static_cast<std::size_t>(got), std::nullopt};
        if (would_block(errno)) {
            if (const auto error = wait_until_ready(fd_, POLLIN)) return {0, failure_from(*error)};
        } else if (errno != EINTR) {
            return {0, failure_from(errno)};
        }
    }
}

FileSink::FileSink(int fd) : fd_(fd), terminal_(::isatty(fd) == 1), screen_(terminal_ && terminal_is_clearable()) {}

std::optional<Failure> FileSink::write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
        if (put >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(put));
        } else if (would_block(errno)) {
            if (const auto error = wait_until_ready(fd_, POLLOUT)) return failure_from(*error);
        } else if (errno != EINTR) {
            return failure_from(errno);
        }
    }
    return std::nullopt;
}

std::optional<Failure> FileSink::clear_screen() { return write_all("\x1b[H\x1b[2J"); }

// A size the terminal does not know (0) is the usual one.
WindowSize FileSink::window_size() const {
    winsize size{};
    if (::ioctl(fd_, TIOCGWINSZ, &size) != 0) return {};
    const WindowSize usual;
    return {size.ws_row > 0 ? size.ws_row : usual.rows, size.ws_col > 0 ? size.ws_col : usual.columns};
}

std::unique_ptr<ByteSink> file_sink(int fd) { return std::make_unique<FileSink>(fd); }

// time() returns -1 both when it cannot tell the time (EOVERFLOW: a time
// past 2038 in a 32-bit time_t) and for the last second of 1969; errno tells
// the two apart. Working out the local date is most of what reading the
// clock costs, and every calculation for today reads it, so the date of the
// last second read is kept: one second has one date.
CalendarAnswer local_today() {
    errno = 0;
    const std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1) && errno != 0) return failure_from(errno);
    struct DateOfSecond {
        std::time_t second;
        CalendarAnswer date;
    };
    static std::optional<DateOfSecond> last;
    if (!last || last->second != now) last = DateOfSecond{now, local_date_of(now)};
    return last->date;
}

std::vector<std::string> program_arguments(int argc, char** argv) { return {argv + (argc > 0 ? 1 : 0), argv + argc}; }

// A locale object of its own, rather than setlocale(LC_CTYPE, ""), asks the
// environment's character set and tables without changing the program's
// locale, in which its own texts and the dialogue stay as they are
// everywhere. The object is freed with the last copy of the character set
// that asks it.
CharacterSet argument_character_set() {
    const locale_t environment = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (environment == static_cast<locale_t>(0)) return {false, nullptr};
    const std::shared_ptr<std::remove_pointer_t<locale_t>> kept(environment, [](locale_t done) { ::freelocale(done); });
    if (!names_utf8(::nl_langinfo_l(CODESET, environment))) return {false, nullptr};
    return {true, [kept](char32_t c) { return ::iswprint_l(static_cast<wint_t>(c), kept.get()) != 0; }};
}

std::span<const HelpOption> help_options() {
    static constexpr HelpOption options[] = {{"-h", false}, {"--help", false}};
    return options;
}

std::string_view where_the_rest_is_written() { return "The manual page agecalc(1) has the rest."; }

}  // namespace agecalc
