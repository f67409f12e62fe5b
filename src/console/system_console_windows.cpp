// The system side of the console on Windows. Standard input and output are
// put in binary mode, so that the bytes are exactly those of a POSIX
// system: no carriage return is added before a line end, and the byte 0x1A
// is an ordinary byte in a pipe.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include "console/system_console.h"

namespace agecalc {

namespace {

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// A real console, not a pipe, a file or the NUL device (which msvcrt's isatty
// takes for a terminal too).
bool is_console(int fd) {
    DWORD mode = 0;
    return ::GetConsoleMode(handle_of(fd), &mode) != 0;
}

// The C runtime's words for a failed _read or _write. It takes a pipe whose
// other end has gone for an invalid argument; it is a broken pipe, as POSIX says.
IoFailure failure_from_errno(int error) {
    const unsigned long system_error = _doserrno;
    const bool broken_pipe = system_error == ERROR_BROKEN_PIPE || system_error == ERROR_NO_DATA ||
                             system_error == ERROR_PIPE_NOT_CONNECTED;
    return IoFailure{std::strerror(broken_pipe ? EPIPE : error)};
}

// The system's words for a failed Windows call, without the closing full stop and line end.
IoFailure failure_from_last_error() {
    char text[256] = {};
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                          ::GetLastError(), 0, text, sizeof text, nullptr);
    std::string reason(text, length);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) {
        reason.pop_back();
    }
    return IoFailure{reason.empty() ? "Input/output error" : reason};
}

// Whether a line typed at a console holds only Ctrl+Z, which ends the input there.
bool is_end_of_console_input(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line == "\x1a";
}

// At most this many bytes are asked of one _read or _write, whose counts are ints.
unsigned chunk_of(std::size_t size) { return static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)); }

// Blanks the console's whole buffer in its current colours and puts the
// cursor at the top left, for consoles that take no escape codes.
std::optional<IoFailure> clear_with_console_calls(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(console, &info)) return failure_from_last_error();
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD top_left{0, 0};
    DWORD done = 0;
    if (!::FillConsoleOutputCharacterA(console, ' ', cells, top_left, &done) ||
        !::FillConsoleOutputAttribute(console, info.wAttributes, cells, top_left, &done) ||
        !::SetConsoleCursorPosition(console, top_left)) {
        return failure_from_last_error();
    }
    return std::nullopt;
}

}  // namespace

FileSource::FileSource(int fd) : fd_(fd) {
    if (handle_of(fd) != INVALID_HANDLE_VALUE) ::_setmode(fd, _O_BINARY);
}

ReadResult FileSource::read_some(char* into, std::size_t capacity) {
    for (;;) {
        const int got = ::_read(fd_, into, chunk_of(capacity));
        if (got > 0 && is_console(fd_) && is_end_of_console_input({into, static_cast<std::size_t>(got)})) {
            return {0, std::nullopt};
        }
        if (got >= 0) return {static_cast<std::size_t>(got), std::nullopt};
        if (errno != EINTR) return {0, failure_from_errno(errno)};
    }
}

FileSink::FileSink(int fd) : fd_(fd), screen_(is_console(fd)) {
    if (handle_of(fd) != INVALID_HANDLE_VALUE) ::_setmode(fd, _O_BINARY);
}

std::optional<IoFailure> FileSink::write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        const int put = ::_write(fd_, bytes.data(), chunk_of(bytes.size()));
        if (put >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(put));
        } else if (errno != EINTR) {
            return failure_from_errno(errno);
        }
    }
    return std::nullopt;
}

// Escape codes where the console takes them (Windows 10 and later, once
// asked to); the console's own calls where it refuses.
std::optional<IoFailure> FileSink::clear_screen() {
    const HANDLE console = handle_of(fd_);
    DWORD mode = 0;
    if (!::GetConsoleMode(console, &mode)) return failure_from_last_error();
    const DWORD with_escape_codes = mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
    if (mode == with_escape_codes || ::SetConsoleMode(console, with_escape_codes)) return write_all("\x1b[H\x1b[2J");
    return clear_with_console_calls(console);
}

std::chrono::year_month_day local_today() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return std::chrono::year{now.wYear} / std::chrono::month{now.wMonth} / std::chrono::day{now.wDay};
}

std::string_view where_the_rest_is_written() { return "README.txt, beside agecalc.exe, has the rest."; }

}  // namespace agecalc
