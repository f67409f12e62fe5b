// The system side of the console on Windows, on the system's own calls:
// ReadFile and WriteFile on the standard handles, and ReadConsoleW on a
// console. Bytes pass through a pipe or a file exactly as they are, as on a
// POSIX system: no carriage return is added before a line end, and the byte
// 0x1A is an ordinary byte. What is typed at a console arrives as UTF-8,
// whatever the console's code page.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <string_view>

#include "console/system_console.h"

namespace agecalc {

namespace {

// The system's handle behind a C runtime descriptor (INVALID_HANDLE_VALUE
// for one that is not open).
HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// A real console, not a pipe, a file or the NUL device.
bool is_console(HANDLE handle) {
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

// The system's own words for an error, without the closing full stop and line end.
std::string system_words_for(DWORD error) {
    char text[256] = {};
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                          0, text, sizeof text, nullptr);
    std::string words(text, length);
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == '.')) words.pop_back();
    return words.empty() ? "Input/output error" : words;
}

// The failure that a call's error code stands for. The errors a standard
// handle meets in everyday use have the words a POSIX system uses for them,
// so that a message reads the same on every system: a full disk, a closed
// handle, and a reader that has gone (a pipe's, or a named pipe's, whose
// closing end Windows reports in three ways).
IoFailure failure_of(DWORD error) {
    switch (error) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return {"No space left on device"};
        case ERROR_INVALID_HANDLE:
            return {"Bad file descriptor"};
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
        case ERROR_PIPE_NOT_CONNECTED:
            return {"Broken pipe"};
        default:
            return {system_words_for(error)};
    }
}

// At most this many bytes are asked of one ReadFile or WriteFile, whose counts are DWORDs.
DWORD chunk_of(std::size_t size) { return static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD)); }

// Whether a line typed at a console holds only Ctrl+Z, which ends the input there.
bool is_end_of_console_input(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line == "\x1a";
}

bool is_high_surrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// Reads what was typed at a console, as UTF-8, into at most `capacity`
// (4 or more) bytes. A UTF-16 unit becomes at most three bytes, and a
// surrogate pair four; a pair is never split between two reads, since half
// a pair on its own would come out as U+FFFD.
ReadResult read_console(HANDLE console, char* into, std::size_t capacity) {
    std::array<wchar_t, 4096> typed;
    const DWORD room = static_cast<DWORD>(std::min(typed.size() - 1, (capacity - 1) / 3));
    DWORD units = 0;
    if (!::ReadConsoleW(console, typed.data(), room, &units, nullptr)) return {0, failure_of(::GetLastError())};
    DWORD rest_of_pair = 0;
    if (units > 0 && is_high_surrogate(typed[units - 1]) &&
        !::ReadConsoleW(console, typed.data() + units, 1, &rest_of_pair, nullptr)) {
        return {0, failure_of(::GetLastError())};
    }
    units += rest_of_pair;
    if (units == 0) return {0, std::nullopt};
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, typed.data(), static_cast<int>(units), into,
                                            static_cast<int>(std::min<std::size_t>(capacity, INT_MAX)), nullptr,
                                            nullptr);
    if (bytes == 0) return {0, failure_of(::GetLastError())};
    // The console has echoed the Enter after Ctrl+Z: the line is ended already.
    if (is_end_of_console_input({into, static_cast<std::size_t>(bytes)})) return {0, std::nullopt, true};
    return {static_cast<std::size_t>(bytes), std::nullopt};
}

// Blanks the console's whole buffer in its current colours and puts the
// cursor at the top left, for consoles that take no escape codes.
std::optional<IoFailure> clear_with_console_calls(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(console, &info)) return failure_of(::GetLastError());
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD top_left{0, 0};
    DWORD done = 0;
    if (!::FillConsoleOutputCharacterA(console, ' ', cells, top_left, &done) ||
        !::FillConsoleOutputAttribute(console, info.wAttributes, cells, top_left, &done) ||
        !::SetConsoleCursorPosition(console, top_left)) {
        return failure_of(::GetLastError());
    }
    return std::nullopt;
}

}  // namespace

FileSource::FileSource(int fd) : fd_(fd) {}

ReadResult FileSource::read_some(char* into, std::size_t capacity) {
    const HANDLE input = handle_of(fd_);
    if (is_console(input)) return read_console(input, into, capacity);
    DWORD got = 0;
    if (::ReadFile(input, into, chunk_of(capacity), &got, nullptr)) return {got, std::nullopt};
    const DWORD error = ::GetLastError();
    // A pipe whose writer has closed its end reports that instead of an end of the data.
    if (error == ERROR_BROKEN_PIPE) return {0, std::nullopt};
    return {0, failure_of(error)};
}

FileSink::FileSink(int fd) : fd_(fd), terminal_(is_console(handle_of(fd))), screen_(terminal_) {}

std::optional<IoFailure> FileSink::write_all(std::string_view bytes) {
    const HANDLE output = handle_of(fd_);
    while (!bytes.empty()) {
        DWORD put = 0;
        if (!::WriteFile(output, bytes.data(), chunk_of(bytes.size()), &put, nullptr)) {
            return failure_of(::GetLastError());
        }
        bytes.remove_prefix(put);
    }
    return std::nullopt;
}

// Escape codes where the console takes them (Windows 10 and later, once
// asked to); the console's own calls where it refuses.
std::optional<IoFailure> FileSink::clear_screen() {
    const HANDLE console = handle_of(fd_);
    DWORD mode = 0;
    if (!::GetConsoleMode(console, &mode)) return failure_of(::GetLastError());
    const DWORD with_escape_codes = mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
    if (mode == with_escape_codes || ::SetConsoleMode(console, with_escape_codes)) return write_all("\x1b[H\x1b[2J");
    return clear_with_console_calls(console);
}

CalendarAnswer local_today() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return std::chrono::year{now.wYear} / std::chrono::month{now.wMonth} / std::chrono::day{now.wDay};
}

std::string_view where_the_rest_is_written() { return "README.txt, beside agecalc.exe, has the rest."; }

}  // namespace agecalc
