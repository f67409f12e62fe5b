// Runs a program in the console that this one was started in and writes
// down what the console's window shows after each step of typing: the
// console's own buffer, as ReadConsoleOutputCharacterW reads it, so that a
// test sees exactly what a person at the window sees.
//
// Usage: console_screen_reader [--old-text] STEPS SCREENS PROGRAM [ARGUMENT...]
//
// STEPS holds one step a line, in UTF-8: the keys to type (empty for none),
// a tab, and a text the window must show once the step is done. The keys
// and a line end go to the program's standard input, a pipe; its standard
// output and error are the console. Once the window shows the text, and has
// stayed the same for a moment, the window is written to SCREENS, in UTF-8:
// "screen", its lines (without trailing blanks), "cursor X Y" (Y counted
// from the window's top), and the rows of the buffer above and below the
// window, "above N" and "below N" each followed by N lines. After the last
// step the program's input is closed and "status N" gives its exit status.
// Every wait has a deadline; one that passes writes "timed out: ..." and
// ends this program with status 1.
//
// With --old-text the console holds old text before the program starts, as
// after an earlier session: old_lines lines, "old line 1" and on, written
// one after another until the window has scrolled down the buffer, some
// above the window and some in it; and "old text below the window" in every
// row below it, as a window scrolled back up has there.
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// How long a step may take before the program counts as hung: far beyond
// what any step takes on a busy machine, and below the test's own limit.
constexpr DWORD deadline_ms = 120000;
constexpr DWORD poll_ms = 50;

std::string utf8_of(const std::wstring& text) {
    if (text.empty()) return {};
    std::string utf8(static_cast<std::size_t>(::WideCharToMultiByte(
                         CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr)),
                     '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(),
                          static_cast<int>(utf8.size()), nullptr, nullptr);
    return utf8;
}

// What the console's window shows: its lines, without trailing blanks, and
// the cursor, from the window's top left; and the rows above and below it.
struct Screen {
    std::vector<std::string> lines;
    SHORT cursor_x = 0;
    SHORT cursor_y = 0;
    std::vector<std::string> above;
    std::vector<std::string> below;

    bool operator==(const Screen&) const = default;
    bool shows(const std::string& text) const {
        return std::ranges::any_of(lines,
                                   [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
};

// The window's columns of one row of the buffer, without trailing blanks.
std::string read_row(HANDLE console, const SMALL_RECT& window, SHORT row) {
    const SHORT width = static_cast<SHORT>(window.Right - window.Left + 1);
    std::wstring cells(static_cast<std::size_t>(width), L' ');
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(console, cells.data(), static_cast<DWORD>(width), COORD{window.Left, row}, &read);
    cells.resize(read);
    cells.erase(cells.find_last_not_of(L' ') + 1);
    return utf8_of(cells);
}

std::vector<std::string> read_rows(HANDLE console, const SMALL_RECT& window, SHORT first, SHORT end) {
    std::vector<std::string> rows;
    for (SHORT row = first; row < end; ++row) rows.push_back(read_row(console, window, row));
    return rows;
}

Screen read_window(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    Screen screen;
    if (!::GetConsoleScreenBufferInfo(console, &info)) return screen;
    const SMALL_RECT& window = info.srWindow;
    screen.lines = read_rows(console, window, window.Top, static_cast<SHORT>(window.Bottom + 1));
    screen.cursor_x = static_cast<SHORT>(info.dwCursorPosition.X - window.Left);
    screen.cursor_y = static_cast<SHORT>(info.dwCursorPosition.Y - window.Top);
    screen.above = read_rows(console, window, 0, window.Top);
    screen.below = read_rows(console, window, static_cast<SHORT>(window.Bottom + 1), info.dwSize.Y);
    return screen;
}

// Waits until the window shows `text` and then stays unchanged for two
// polls in a row, so that no write is caught halfway. False on the deadline.
bool wait_for_settled_window(HANDLE console, const std::string& text, Screen& screen) {
    const ULONGLONG end = ::GetTickCount64() + deadline_ms;
    Screen previous;
    int same = 0;
    while (::GetTickCount64() < end) {
        screen = read_window(console);
        same = screen.shows(text) && screen == previous ? same + 1 : 0;
        if (same == 2) return true;
        previous = screen;
        ::Sleep(poll_ms);
    }
    return false;
}

void write_rows(std::ofstream& out, const char* where, const std::vector<std::string>& rows) {
    out << where << ' ' << rows.size() << '\n';
    for (const std::string& row : rows) out << row << '\n';
}

void write_screen(std::ofstream& out, const Screen& screen) {
    out << "screen\n";
    for (const std::string& line : screen.lines) out << line << '\n';
    out << "cursor " << screen.cursor_x << ' ' << screen.cursor_y << '\n';
    write_rows(out, "above", screen.above);
    write_rows(out, "below", screen.below);
    out.flush();
}

// More lines than a console's window holds (25 rows by default, the most
// the tests use), so that the window scrolls down the buffer.
constexpr int old_lines = 40;

void write_old_text(HANDLE console) {
    DWORD written = 0;
    for (int line = 1; line <= old_lines; ++line) {
        const std::wstring text = L"old line " + std::to_wstring(line) + L"\n";
        ::WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(console, &info)) return;
    const std::wstring below = L"old text below the window";
    for (SHORT row = static_cast<SHORT>(info.srWindow.Bottom + 1); row < info.dwSize.Y; ++row) {
        ::WriteConsoleOutputCharacterW(console, below.data(), static_cast<DWORD>(below.size()),
                                       COORD{info.srWindow.Left, row}, &written);
    }
}

// The command line that starts PROGRAM with its arguments, each quoted.
std::wstring command_line_of(int argc, wchar_t** argv, int first) {
    std::wstring line;
    for (int i = first; i < argc; ++i) line.append(line.empty() ? L"\"" : L" \"").append(argv[i]).append(L"\"");
    return line;
}

HANDLE open_console_output() {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                         OPEN_EXISTING, 0, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool old_text = argc > 1 && std::wstring_view(argv[1]) == L"--old-text";
    if (old_text) {
        --argc;
        ++argv;
    }
    if (argc < 4) return 2;
    std::ifstream steps_file(argv[1], std::ios::binary);
    std::ofstream out(argv[2], std::ios::binary);
    const HANDLE console = open_console_output();
    if (!steps_file || !out || console == INVALID_HANDLE_VALUE) return 2;
    if (old_text) write_old_text(console);

    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE input_read = nullptr;
    HANDLE input_write = nullptr;
    if (!::CreatePipe(&input_read, &input_write, &inherited, 0)) return 2;
    ::SetHandleInformation(input_write, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = input_read;
    start.hStdOutput = console;
    start.hStdError = console;
    PROCESS_INFORMATION process{};
    std::wstring command = command_line_of(argc, argv, 3);
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process)) {
        out << "cannot start the program: error " << ::GetLastError() << '\n';
        return 1;
    }
    ::CloseHandle(input_read);

    for (std::string step; std::getline(steps_file, step);) {
        const std::size_t tab = step.find('\t');
        const std::string keys = step.substr(0, tab);
        const std::string wanted = tab == std::string::npos ? "" : step.substr(tab + 1);
        if (!keys.empty()) {
            const std::string typed = keys + "\n";
            DWORD written = 0;
            ::WriteFile(input_write, typed.data(), static_cast<DWORD>(typed.size()), &written, nullptr);
        }
        Screen screen;
        const bool settled = wait_for_settled_window(console, wanted, screen);
        write_screen(out, screen);
        if (!settled) {
            out << "timed out: the window never showed '" << wanted << "' after typing '" << keys << "'\n";
            ::TerminateProcess(process.hProcess, 1);
            return 1;
        }
    }
    ::CloseHandle(input_write);
    if (::WaitForSingleObject(process.hProcess, deadline_ms) != WAIT_OBJECT_0) {
        out << "timed out: the program did not end\n";
        ::TerminateProcess(process.hProcess, 1);
        return 1;
    }
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    out << "status " << status << '\n';
    return 0;
}
