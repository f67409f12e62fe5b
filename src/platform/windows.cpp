// The system side of the console on Windows, on the system's own calls:
// ReadFile and WriteFile on the standard handles, and ReadConsoleW and
// WriteConsoleW on a console. Bytes pass through a pipe or a file exactly as
// they are, as on a POSIX system: no carriage return is added before a line
// end, and the byte 0x1A is an ordinary byte. A console is read and written
// in UTF-16, so that what is typed arrives as UTF-8 and what is written
// reads right, whatever the console's code page; it is cleared with its own
// calls. The arguments are read from the UTF-16 command line, and the
// system's words for an error (in English where Windows has them) are asked
// for in UTF-16 too: both are handed on as UTF-8.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/windows_calls.h"
#include "text/utf8.h"

namespace agecalc {

namespace {

// The system's handle behind a C runtime descriptor (INVALID_HANDLE_VALUE
// for one that is not open), which the C runtime gives as an integer.
// NOLINTNEXTLINE(performance-no-int-to-ptr)
HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// A real console, not a pipe, a file or the NUL device.
bool is_console(HANDLE handle) {
    DWORD mode = 0;
    return windows_calls().get_console_mode(handle, &mode) != 0;
}

// A UTF-16 text as UTF-8 (a lone surrogate becomes U+FFFD).
std::string utf8_of(std::wstring_view text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
    std::string utf8(
        static_cast<std::size_t>(::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr)),
        '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), static_cast<int>(utf8.size()), nullptr,
                          nullptr);
    return utf8;
}

// The system's words for `error` in `language` (0: in the order that
// Windows looks for them, its own language first), in UTF-16, into `text`.
// Returns their length in units, 0 when it has none in that language.
DWORD system_words_in(DWORD language, DWORD error, std::array<wchar_t, system_words_units>& text) {
    return windows_calls().format_message(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                          language, text.data(), static_cast<DWORD>(text.size()), nullptr);
}

// The full stops that end a sentence in the scripts Windows speaks: the
// Latin one (which Greek, Cyrillic, Arabic and Hebrew use too), the
// ideographic one of Chinese and Japanese and its full-width, half-width
// and small forms, the danda of Devanagari and Bengali, the Urdu, Armenian,
// Ethiopic, Khmer, Myanmar, Tibetan and Mongolian ones.
constexpr std::wstring_view full_stops = L".\u3002\uFF0E\uFF61\uFE52\u0964\u06D4\u0589\u1362\u17D4\u104B\u0F0D\u1803";

bool ends_the_words(wchar_t unit) {
    return unit == L'\r' || unit == L'\n' || full_stops.find(unit) != std::wstring_view::npos;
}

// The system's own words for an error, in UTF-8 and without the closing
// full stop and line end: in US English, as the program's own words are,
// and in Windows' own language only where it has no English ones.
// "Input/output error" when the system has none.
std::string system_words_for(DWORD error) {
    std::array<wchar_t, system_words_units> text{};
    DWORD length = system_words_in(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), error, text);
    if (length == 0) length = system_words_in(0, error, text);
    std::wstring_view words(text.data(), std::min<std::size_t>(length, text.size()));
    while (!words.empty() && ends_the_words(words.back())) words.remove_suffix(1);
    return words.empty() ? "Input/output error" : utf8_of(words);
}

// The failure that a call's error code stands for. The errors a standard
// handle meets in everyday use have the words a POSIX system uses for them,
// so that a message reads the same on every system: a full disk, a closed
// handle, and a reader that has gone (a pipe's, or a named pipe's, whose
// closing end Windows reports in three ways).
Failure failure_of(DWORD error) {
    switch (error) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return {"No space left on device"};
        case ERROR_INVALID_HANDLE: return {"Bad file descriptor"};
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
        case ERROR_PIPE_NOT_CONNECTED: return {"Broken pipe"};
        default: return {system_words_for(error)};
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

// Reads at least one and at most `room` UTF-16 units typed at a console
// into `into`, and says how many in `units`. A read that brings none is not
// the end of the input (only a line holding Ctrl+Z is): the console is read
// again. Returns the failure, if one stopped it.
std::optional<Failure> read_console_units(HANDLE console, wchar_t* into, DWORD room, DWORD& units) {
    units = 0;
    while (units == 0) {
        if (!windows_calls().read_console(console, into, room, &units, nullptr)) return failure_of(::GetLastError());
    }
    return std::nullopt;
}

// Reads what was typed at a console, as UTF-8, into at most `capacity`
// (4 or more) bytes. A UTF-16 unit becomes at most three bytes, and a
// surrogate pair four; a pair is never split between two reads, since half
// a pair on its own would come out as U+FFFD.
ReadResult read_console(HANDLE console, char* into, std::size_t capacity) {
    std::array<wchar_t, console_read_units> typed;
    const DWORD room = static_cast<DWORD>(std::min(typed.size() - 1, (capacity - 1) / 3));
    DWORD units = 0;
    if (const auto failure = read_console_units(console, typed.data(), room, units)) return {0, failure};
    DWORD rest_of_pair = 0;
    if (is_high_surrogate(typed[units - 1])) {
        if (const auto failure = read_console_units(console, typed.data() + units, 1, rest_of_pair)) {
            return {0, failure};
        }
    }
    units += rest_of_pair;
    const int bytes =
        ::WideCharToMultiByte(CP_UTF8, 0, typed.data(), static_cast<int>(units), into,
                              static_cast<int>(std::min<std::size_t>(capacity, INT_MAX)), nullptr, nullptr);
    if (bytes == 0) return {0, failure_of(::GetLastError())};
    // The console has echoed the Enter after Ctrl+Z: the line is ended already.
    if (is_end_of_console_input({into, static_cast<std::size_t>(bytes)})) return {0, std::nullopt, true};
    return {static_cast<std::size_t>(bytes), std::nullopt};
}

// How many bytes at the end of `text` begin a UTF-8 character that they do
// not finish (0 to 3): those wait for the rest of the character.
std::size_t unfinished_character_at_end(std::string_view text) {
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, text.size()); ++back) {
        const char byte = text[text.size() - back];
        if (is_continuation(byte)) continue;
        const auto continuations = static_cast<std::size_t>(continuation_bytes_after(static_cast<unsigned char>(byte)));
        return continuations >= back ? back : 0;
    }
    return 0;
}

// At most this many bytes of UTF-8 go to the console in one WriteConsoleW,
// which older consoles refuse for more than 64 KB; they make no more UTF-16 units.
constexpr std::size_t console_piece = 4096;

// Writes every one of `count` UTF-16 units to a console, finishing partial writes.
std::optional<Failure> write_console_units(HANDLE console, const wchar_t* units, DWORD count) {
    while (count > 0) {
        DWORD put = 0;
        if (!windows_calls().write_console(console, units, count, &put, nullptr)) return failure_of(::GetLastError());
        units += put;
        count -= put;
    }
    return std::nullopt;
}

// Writes UTF-8 to a console as UTF-16, in pieces that each end with a whole
// character. The bytes of a character that `bytes` ends inside of are kept
// in `unfinished` until the next write brings the rest, since each half on
// its own would come out as U+FFFD; `unfinished` holds those of the last
// write at the start.
std::optional<Failure> write_to_console(HANDLE console, std::string& unfinished, std::string_view bytes) {
    std::string text = std::move(unfinished);
    text.append(bytes);
    std::string_view whole(text.data(), text.size() - unfinished_character_at_end(text));
    unfinished = text.substr(whole.size());
    while (!whole.empty()) {
        std::size_t piece = std::min(whole.size(), console_piece);
        if (piece < whole.size()) piece -= unfinished_character_at_end(whole.substr(0, piece));
        std::array<wchar_t, console_piece> units;
        const int count = ::MultiByteToWideChar(CP_UTF8, 0, whole.data(), static_cast<int>(piece), units.data(),
                                                static_cast<int>(units.size()));
        if (count == 0) return failure_of(::GetLastError());
        if (auto failure = write_console_units(console, units.data(), static_cast<DWORD>(count))) return failure;
        whole.remove_prefix(piece);
    }
    return std::nullopt;
}

[[noreturn]] void end_for_lack_of_memory() {
    DWORD written = 0;  // there is nowhere left to tell of a failure to write this
    ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), out_of_memory_line.data(),
                static_cast<DWORD>(out_of_memory_line.size()), &written, nullptr);
    std::_Exit(1);
}

// The sink of file_sink() (platform.h) on Windows.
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
    std::string unfinished_;  // on a console: the first bytes of a character still to come
};

}  // namespace

void end_the_program_when_memory_runs_out() { std::set_new_handler(end_for_lack_of_memory); }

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

std::optional<Failure> FileSink::write_all(std::string_view bytes) {
    const HANDLE output = handle_of(fd_);
    if (terminal_) return write_to_console(output, unfinished_, bytes);
    while (!bytes.empty()) {
        DWORD put = 0;
        if (!windows_calls().write_file(output, bytes.data(), chunk_of(bytes.size()), &put, nullptr)) {
            return failure_of(::GetLastError());
        }
        bytes.remove_prefix(put);
    }
    return std::nullopt;
}

// Blanks the console's window and every row below it, to the end of its
// buffer, in the colours that text is written in, and puts the cursor at
// the window's top left: what stood above the window stays in the
// console's history, as a terminal keeps it, and nothing of the old screen
// is left where the next text goes. The console's own calls do it: every
// Windows console obeys them, while escape codes some consoles show as
// text, even one that has accepted the mode for them (wine's window console).
std::optional<Failure> FileSink::clear_screen() {
    const HANDLE console = handle_of(fd_);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!windows_calls().get_screen_buffer_info(console, &info)) return failure_of(::GetLastError());
    const COORD window_row_start{0, info.srWindow.Top};
    const auto rows_from_window = static_cast<DWORD>(info.dwSize.Y - info.srWindow.Top);
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * rows_from_window;
    DWORD done = 0;
    if (!windows_calls().fill_characters(console, L' ', cells, window_row_start, &done) ||
        !windows_calls().fill_attributes(console, info.wAttributes, cells, window_row_start, &done) ||
        !windows_calls().set_cursor_position(console, {info.srWindow.Left, info.srWindow.Top})) {
        return failure_of(::GetLastError());
    }
    return std::nullopt;
}

// The rows the console's window shows of its buffer, and the buffer's own
// columns: a console wraps a line at the buffer's width, which may be wider
// than its window.
WindowSize FileSink::window_size() const {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!windows_calls().get_screen_buffer_info(handle_of(fd_), &info)) return {};
    return {info.srWindow.Bottom - info.srWindow.Top + 1, info.dwSize.X};
}

std::unique_ptr<ByteSink> file_sink(int fd) { return std::make_unique<FileSink>(fd); }

CalendarAnswer local_today() {
    SYSTEMTIME now;
    windows_calls().get_local_time(&now);
    return std::chrono::year{now.wYear} / std::chrono::month{now.wMonth} / std::chrono::day{now.wDay};
}

WindowsCalls& windows_calls() {
    static WindowsCalls calls;
    return calls;
}

// The C runtime splits the UTF-16 command line as it splits the ANSI one for
// main()'s argv (and as it splits it for a wmain() program), so that the
// arguments are the same but for the characters the code page lacks. Where
// it has no memory to split them, the program ends as for any allocation.
std::vector<std::string> program_arguments(int, char**) {
    int count = 0;
    wchar_t** split = nullptr;
    wchar_t** environment = nullptr;
    CRuntimeStartUp start_up{};
    if (windows_calls().split_command_line(&count, &split, &environment, 0, &start_up) != 0) end_for_lack_of_memory();
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(utf8_of(split[i]));
    return arguments;
}

CharacterCategoryCall system_character_category() {
    static const CharacterCategoryCall found = [] {
        const HMODULE icu = ::LoadLibraryExW(L"icu.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (icu == nullptr) return CharacterCategoryCall{nullptr};
        // Through void (*)(), the type that a cast of one function's type to another's may pass.
        return reinterpret_cast<CharacterCategoryCall>(
            reinterpret_cast<void (*)()>(::GetProcAddress(icu, "u_charType")));
    }();
    return found;
}

namespace {

// Whether the system's own tables know a character. A UTF-16 unit that
// CT_CTYPE1 gives no type at all (not even C1_DEFINED) is one they do not
// hold, such as a code point that Unicode has not assigned. That answer
// is for one unit alone, so a character beyond U+FFFF, two units, is asked
// of the system's ICU where it has one. Where the system cannot tell, the
// character counts as known.
bool system_knows(char32_t character) {
    if (character <= 0xFFFF) {
        const auto unit = static_cast<wchar_t>(character);
        WORD type = 0;
        return !windows_calls().get_string_type(CT_CTYPE1, &unit, 1, &type) || type != 0;
    }
    const CharacterCategoryCall category = windows_calls().character_category();
    constexpr std::int8_t unassigned = 0;
    return category == nullptr || category(static_cast<std::int32_t>(character)) != unassigned;
}

}  // namespace

CharacterSet argument_character_set() { return {true, system_knows}; }

std::span<const HelpOption> help_options() {
    static constexpr HelpOption options[] = {{"-h", false}, {"--help", false}, {"-?", false},
                                             {"/?", false}, {"/h", true},      {"/help", true}};
    return options;
}

std::string_view where_the_rest_is_written() { return "README.txt, beside agecalc.exe, has the rest."; }

}  // namespace agecalc
