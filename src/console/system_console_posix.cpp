// The system side of the console on POSIX systems.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>

#include "console/system_console.h"

namespace agecalc {

namespace {

IoFailure failure_from(int error) { return IoFailure{std::strerror(error)}; }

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

bool would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

bool terminal_is_clearable() {
    const char* term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

}  // namespace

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

std::optional<IoFailure> FileSink::write_all(std::string_view bytes) {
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

std::optional<IoFailure> FileSink::clear_screen() { return write_all("\x1b[H\x1b[2J"); }

std::chrono::year_month_day local_today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return std::chrono::year{local.tm_year + 1900} / std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)} /
           std::chrono::day{static_cast<unsigned>(local.tm_mday)};
}

}  // namespace agecalc
