// The console's system side on Windows: binary pipes, the errors of failed
// reads and writes in the words POSIX uses, which output is a screen (a
// console, not a pipe nor the NUL device), what is typed at a console
// arriving as UTF-8, and Ctrl+Z on a line of its own ending the input typed
// at a console.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <functional>
#include <string>

#include "console/memory_streams.h"
#include "console/system_console.h"
#include "menu/command_line.h"
#include "session.h"
#include "texts.h"

namespace agecalc::testing {
namespace {

// The two ends of a pipe, as C runtime descriptors, closed when the object goes.
struct Pipe {
    Pipe() { EXPECT_EQ(::_pipe(ends, 4096, _O_BINARY), 0); }
    ~Pipe() {
        for (int& end : ends) close(end);
    }
    static void close(int& end) {
        if (end >= 0) ::_close(end);
        end = -1;
    }
    int ends[2] = {-1, -1};
};

std::string read_all_of(int fd, std::size_t size) {
    std::string bytes(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        const int count = ::_read(fd, bytes.data() + got, static_cast<unsigned>(size - got));
        if (count <= 0) break;
        got += static_cast<std::size_t>(count);
    }
    bytes.resize(got);
    return bytes;
}

// Everything a source gives until its end; a failure ends it too, and is
// kept in `failure`.
std::string read_to_end(FileSource& source, std::size_t capacity, std::optional<IoFailure>& failure) {
    std::string received;
    std::string buffer(capacity, '\0');
    for (;;) {
        const ReadResult got = source.read_some(buffer.data(), capacity);
        failure = got.failure;
        if (got.count == 0) return received;
        received.append(buffer, 0, got.count);
    }
}

TEST(WindowsPipes, CarryEveryByteAsItIs) {
    const std::string bytes = "menu\n\r\n\x1a after Ctrl+Z \xc3\xa9\xff\n";
    Pipe out;
    ::_setmode(out.ends[1], _O_TEXT);  // as a standard descriptor starts
    ASSERT_FALSE(FileSink(out.ends[1]).write_all(bytes).has_value());
    EXPECT_EQ(read_all_of(out.ends[0], bytes.size()), bytes);  // no carriage return added

    Pipe in;
    ::_setmode(in.ends[0], _O_TEXT);
    ASSERT_EQ(::_write(in.ends[1], bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
    Pipe::close(in.ends[1]);
    FileSource source(in.ends[0]);
    std::optional<IoFailure> failure;
    EXPECT_EQ(read_to_end(source, 8, failure), bytes);  // Ctrl+Z in a pipe is an ordinary byte, not the end
    EXPECT_FALSE(failure.has_value()) << failure->reason;  // a writer that has gone is the end of the data
}

TEST(WindowsPipes, OnlyCtrlZInAPipeIsOneWrongChoice) {
    Pipe in;
    ASSERT_EQ(::_write(in.ends[1], "\x1a", 1), 1);
    Pipe::close(in.ends[1]);
    FileSource input(in.ends[0]);
    StringSink output;
    StringSink errors;
    EXPECT_EQ(run_program({}, input, output, errors, [] { return date(1997, 3, 15); }), 0);
    EXPECT_EQ(output.text(), menu + wrong_choice + menu + "\n");
    EXPECT_EQ(errors.text(), "");
}

// The system's own text for an error code, as FormatMessage gives it, less
// the full stop and line end that close it.
std::string system_words_for(DWORD error) {
    char text[256] = {};
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                          0, text, sizeof text, nullptr);
    std::string words(text, length);
    words.erase(words.find_last_not_of(".\r\n") + 1);
    return words;
}

// A descriptor for a handle, or -1 for a handle that is not open.
int descriptor_of(HANDLE handle, int flags) {
    return handle == INVALID_HANDLE_VALUE ? -1 : ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
}

HANDLE open_file(const char* name, DWORD access) {
    return ::CreateFileA(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                         FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

// The writing end of a named pipe whose reading end has been closed
// (ERROR_NO_DATA under wine) or disconnected (ERROR_PIPE_NOT_CONNECTED).
HANDLE named_pipe_without_reader(const char* name, bool disconnect) {
    const HANDLE server = ::CreateNamedPipeA(name, PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0,
                                             nullptr);
    const HANDLE client = ::CreateFileA(name, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (disconnect) ::DisconnectNamedPipe(server);
    ::CloseHandle(server);
    return client;
}

// A handle that was open once and has been closed.
HANDLE closed_handle() {
    const HANDLE handle = open_file("agecalc-closed.tmp", GENERIC_WRITE);
    ::CloseHandle(handle);
    return handle;
}

// Each failure of a write comes with the words a POSIX system has for it,
// and an error POSIX has no counterpart for with the system's own words.
TEST(WindowsErrors, AFailedWriteSaysWhyInPosixWords) {
    const struct {
        const char* what;
        std::function<HANDLE()> handle;
        std::string reason;
    } cases[] = {
        {"a named pipe whose reader has closed it",
         [] { return named_pipe_without_reader(R"(\\.\pipe\agecalc-closed)", false); }, "Broken pipe"},
        {"a named pipe whose reader has disconnected",
         [] { return named_pipe_without_reader(R"(\\.\pipe\agecalc-disconnected)", true); }, "Broken pipe"},
        {"a closed handle", closed_handle, "Bad file descriptor"},
        {"no handle at all", [] { return INVALID_HANDLE_VALUE; }, "Bad file descriptor"},
        {"a file open only for reading", [] { return open_file("agecalc-read.tmp", GENERIC_READ); },
         system_words_for(ERROR_ACCESS_DENIED)},
    };
    for (const auto& c : cases) {
        const int fd = descriptor_of(c.handle(), _O_WRONLY);
        const auto failure = FileSink(fd).write_all("agecalc");
        ASSERT_TRUE(failure.has_value()) << c.what;
        EXPECT_EQ(failure->reason, c.reason) << c.what;
        if (fd >= 0) ::_close(fd);
    }
}

TEST(WindowsErrors, AReaderThatHasGoneIsABrokenPipeAndAFailedReadSaysWhy) {
    Pipe pipe;
    Pipe::close(pipe.ends[0]);
    const auto failure = FileSink(pipe.ends[1]).write_all("agecalc");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->reason, "Broken pipe");

    const int write_only = descriptor_of(open_file("agecalc-write.tmp", GENERIC_WRITE), _O_RDONLY);
    char buffer[16];
    const ReadResult got = FileSource(write_only).read_some(buffer, sizeof buffer);
    ASSERT_TRUE(got.failure.has_value());
    EXPECT_EQ(got.failure->reason, system_words_for(ERROR_ACCESS_DENIED));
    ::_close(write_only);
}

TEST(WindowsScreen, NeitherTheNulDeviceNorAPipeIsAScreen) {
    const int nul = ::_open("NUL", _O_WRONLY);
    ASSERT_GE(nul, 0);
    EXPECT_FALSE(FileSink(nul).is_screen());  // though msvcrt's isatty says it is a terminal
    ::_close(nul);
    const Pipe pipe;
    EXPECT_FALSE(FileSink(pipe.ends[1]).is_screen());
}

// The tests of this suite need a console: under wine, one on a terminal.
TEST(WindowsConsole, IsAScreenThatClears) {
    ::AllocConsole();  // there is one already when run from a console window
    const HANDLE console = ::CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(console, INVALID_HANDLE_VALUE);
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(console), _O_WRONLY);
    FileSink screen(fd);
    EXPECT_TRUE(screen.is_screen());
    EXPECT_FALSE(screen.write_all("on the console\n").has_value());
    EXPECT_FALSE(screen.clear_screen().has_value());
    ::_close(fd);
}

// The console's input, empty, as a descriptor; closed when the object goes.
class ConsoleInput {
public:
    ConsoleInput() {
        ::AllocConsole();
        handle_ = ::CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
        ::FlushConsoleInputBuffer(handle_);
        fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle_), _O_RDONLY);
    }
    ~ConsoleInput() { ::_close(fd_); }
    int fd() const { return fd_; }

    // Types `text` as key presses, one for each UTF-16 unit (as Windows
    // delivers a character outside the BMP: one half of the pair at a time).
    void type(const std::wstring& text) {
        for (const wchar_t typed : text) {
            INPUT_RECORD presses[2] = {};
            for (int i = 0; i < 2; ++i) {
                presses[i].EventType = KEY_EVENT;
                KEY_EVENT_RECORD& key = presses[i].Event.KeyEvent;
                key.bKeyDown = i == 0;
                key.wRepeatCount = 1;
                key.wVirtualKeyCode = typed == L'\r' ? VK_RETURN : 0;
                key.uChar.UnicodeChar = typed;
            }
            DWORD written = 0;
            ASSERT_TRUE(::WriteConsoleInputW(handle_, presses, 2, &written));
        }
    }

private:
    HANDLE handle_;
    int fd_;
};

// Whatever the console's code page, a typed character arrives as its UTF-8
// bytes; a character outside the BMP is never split between two reads,
// however little room a read has.
TEST(WindowsConsole, TypedCharactersArriveAsUtf8) {
    const std::wstring typed = L"\u00e9 \u20ac \U0001F600 \u00df\u00e9 \uff11\u0663\U0001F600x\r";
    const std::string utf8 =
        "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xc3\x9f\xc3\xa9 \xef\xbc\x91\xd9\xa3\xf0\x9f\x98\x80x\r\n";
    for (const std::size_t capacity : {4u, 5u, 6u, 7u, 64u}) {
        ConsoleInput console;
        FileSource source(console.fd());
        console.type(typed);
        std::string received;
        char buffer[64];
        while (received.find('\n') == std::string::npos) {
            const ReadResult got = source.read_some(buffer, capacity);
            ASSERT_FALSE(got.failure.has_value()) << got.failure->reason;
            ASSERT_GT(got.count, 0u);
            ASSERT_LE(got.count, capacity);
            received.append(buffer, got.count);
        }
        EXPECT_EQ(received, utf8) << "capacity " << capacity;
    }
}

// At the menu each typed character is one wrong choice, as on Linux; a digit
// of another script (full-width, Arabic-Indic) is no digit to a question.
TEST(WindowsConsole, EachTypedCharacterIsOneChoiceAndNoOtherScriptsDigitIsADigit) {
    const struct {
        std::wstring typed;
        std::string output;
        int status;
    } cases[] = {
        {L"\u00e9 \u20ac \U0001F600\r", menu + wrong_choice + menu + wrong_choice + menu + wrong_choice + menu + "\n",
         0},
        {L"\u00df\u00e9\r", menu + wrong_choice + menu + wrong_choice + menu + "\n", 0},
        {L"a \uff11\u0663\r", menu + day_prompt + not_integer + day_prompt + "\n", 1},
    };
    for (const auto& c : cases) {
        ConsoleInput console;
        FileSource input(console.fd());
        StringSink output;
        StringSink errors;
        console.type(c.typed + L"\x1a\r");
        EXPECT_EQ(run_program({}, input, output, errors, [] { return date(1997, 3, 15); }), c.status);
        EXPECT_EQ(output.text(), c.output);
        EXPECT_EQ(errors.text(), "");
    }
}

TEST(WindowsConsole, ALineHoldingOnlyCtrlZEndsTheInputWithTheLineEnded) {
    ConsoleInput console;
    FileSource source(console.fd());
    char buffer[64];
    console.type(L"a \x1a 15\r");
    const ReadResult line = source.read_some(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, line.count), "a \x1a 15\r\n");  // Ctrl+Z within a line is a byte
    console.type(L"\x1a\r");
    const ReadResult end = source.read_some(buffer, sizeof buffer);
    EXPECT_FALSE(end.failure.has_value());
    EXPECT_EQ(end.count, 0u);
    EXPECT_TRUE(end.line_ended);  // by the console's echo of the Enter
}

}  // namespace
}  // namespace agecalc::testing
