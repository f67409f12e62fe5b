/*
 * Joins the console to the process: reads and writes on a file descriptor that are retried after a
 * signal, the choice of a clear sequence for a terminal, and the local date from the system clock.
 */
#include "console/system_console.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <unistd.h>

namespace agecalc {

std::size_t FileSource::read_some(char* into, std::size_t capacity) {
    for (;;) {
        const ssize_t got = ::read(fd_, into, capacity);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return 0;
    }
}

void FileSink::write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // A write may take fewer bytes than asked, so the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}

std::string clear_sequence_for(int fd) {
    const char* term = std::getenv("TERM");
    const bool clears = ::isatty(fd) == 1 && term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
    return clears ? "\x1b[H\x1b[2J" : "";
}

std::chrono::year_month_day local_today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0: 97 and 2 make March 1997.
    return std::chrono::year{local.tm_year + 1900} / std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)} /
           std::chrono::day{static_cast<unsigned>(local.tm_mday)};
}

}  // namespace agecalc
