// The system side of the console on POSIX systems.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "console/system_console.h"

namespace agecalc {

namespace {

IoFailure failure_from(int error) { return IoFailure{std::strerror(error)}; }

// Waits until `fd` is ready for `events`, or reports that it never can be
// (poll has already said why a later read or write will fail).
void wait_until_ready(int fd, short events) {
    pollfd watched{fd, events, 0};
    while (::poll(&watched, 1, -1) < 0 && errno == EINTR) {
    }
}

// POSIX lets these two be different numbers, so both are tested.
bool would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

bool terminal_is_clearable() {
    const char* term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

}  // namespace

FileSource::FileSource(int fd) : fd_(fd) {}

// Loops until there is an answer: bytes, or a count of 0 at the end of the input, return at once;
// a descriptor that would block is waited for with poll rather than tried over and over; a read
// broken by a signal is made again.
ReadResult FileSource::read_some(char* into, std::size_t capacity) {
    for (;;) {
        const ssize_t got = ::read(fd_, into, capacity);
        if (got >= 0) return {static_cast<std::size_t>(got), std::nullopt};
        if (would_block(errno)) {
            wait_until_ready(fd_, POLLIN);
        } else if (errno != EINTR) {
            return {0, failure_from(errno)};
        }
    }
}

// Settled once, when the sink is made: a file, a pipe, or a terminal whose TERM is unset, empty or
// "dumb" is no screen.
FileSink::FileSink(int fd) : fd_(fd), screen_(::isatty(fd) == 1 && terminal_is_clearable()) {}

std::optional<IoFailure> FileSink::write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
        if (put >= 0) {
            // A write may take only part: when 4 of 10 bytes are taken, the last 6 go round again.
            bytes.remove_prefix(static_cast<std::size_t>(put));
        } else if (would_block(errno)) {
            wait_until_ready(fd_, POLLOUT);
        } else if (errno != EINTR) {
            return failure_from(errno);
        }
    }
    return std::nullopt;
}

// ESC[H moves the cursor to the top left and ESC[2J blanks the window without moving it, so both
// are needed.
std::optional<IoFailure> FileSink::clear_screen() { return write_all("\x1b[H\x1b[2J"); }

std::chrono::year_month_day local_today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // tm counts months from 0, chrono from 1.
    return std::chrono::year{local.tm_year + 1900} / std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)} /
           std::chrono::day{static_cast<unsigned>(local.tm_mday)};
}

std::string_view where_the_rest_is_written() { return "The manual page agecalc(1) has the rest."; }

}  // namespace agecalc
