// The console's system side on Windows: binary pipes, which output is a
// screen (a console, not a pipe nor the NUL device), and Ctrl+Z on a line of
// its own ending the input typed at a console.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "console/system_console.h"

namespace agecalc::testing {
namespace {

// The two ends of a pipe, as C runtime descriptors, closed when the object goes.
struct Pipe {
    Pipe() { EXPECT_EQ(::_pipe(ends, 4096, _O_BINARY), 0); }
    ~Pipe() {
        for (const int end : ends) {
            if (end >= 0) ::_close(end);
        }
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

TEST(WindowsPipes, CarryEveryByteAsItIs) {
    const std::string bytes = "menu\n\r\n\x1a after Ctrl+Z\n";
    Pipe out;
    ::_setmode(out.ends[1], _O_TEXT);  // as a standard descriptor starts
    ASSERT_FALSE(FileSink(out.ends[1]).write_all(bytes).has_value());
    EXPECT_EQ(read_all_of(out.ends[0], bytes.size()), bytes);  // no carriage return added

    Pipe in;
    ::_setmode(in.ends[0], _O_TEXT);
    ASSERT_EQ(::_write(in.ends[1], bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
    ::_close(in.ends[1]);
    in.ends[1] = -1;
    FileSource source(in.ends[0]);
    std::string received;
    char buffer[64];
    for (ReadResult got; (got = source.read_some(buffer, sizeof buffer)).count > 0;) received.append(buffer, got.count);
    EXPECT_EQ(received, bytes);  // Ctrl+Z in a pipe is an ordinary byte, not the end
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

// Types `text` into the console's input as key presses.
void type_at_console(HANDLE input, const std::string& text) {
    for (const char typed : text) {
        INPUT_RECORD presses[2] = {};
        for (int i = 0; i < 2; ++i) {
            presses[i].EventType = KEY_EVENT;
            KEY_EVENT_RECORD& key = presses[i].Event.KeyEvent;
            key.bKeyDown = i == 0;
            key.wRepeatCount = 1;
            key.wVirtualKeyCode = typed == '\r' ? VK_RETURN : 0;
            key.uChar.AsciiChar = typed;
        }
        DWORD written = 0;
        ASSERT_TRUE(::WriteConsoleInputA(input, presses, 2, &written));
    }
}

TEST(WindowsConsole, ALineHoldingOnlyCtrlZEndsTheInput) {
    ::AllocConsole();
    const HANDLE input = ::CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(input, INVALID_HANDLE_VALUE);
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(input), _O_RDONLY);
    FileSource source(fd);
    char buffer[64];
    type_at_console(input, "a \x1a 15\r");
    const ReadResult line = source.read_some(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, line.count).substr(0, 6), "a \x1a 15");  // Ctrl+Z within a line is a byte
    type_at_console(input, "\x1a\r");
    const ReadResult end = source.read_some(buffer, sizeof buffer);
    EXPECT_FALSE(end.failure.has_value());
    EXPECT_EQ(end.count, 0u);
    ::_close(fd);
}

}  // namespace
}  // namespace agecalc::testing
