// The console's system side on Windows: binary pipes, the errors of failed
// reads and writes in the words POSIX uses or else in the system's (US
// English where it has them), which output is a screen (a console, not a
// pipe nor the NUL device), what is typed at a console arriving as UTF-8
// and what is written to one going as UTF-16, Ctrl+Z on a line of its own
// ending the input typed at a console, clearing a console's window with its
// own calls, Windows' own options asking for the help, a lone surrogate in
// an argument, which characters the system's tables know, and the local
// date at the edges of the calendar. What the
// system seldom does (a full disk, a write that takes only part, a read
// that brings nothing, words in another language, a clock before 1900, a
// screen buffer taller than its window) comes from fakes put in the place
// of the system's calls.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "menu/command_line.h"
#include "platform/platform.h"
#include "platform/windows_calls.h"
#include "support/memory_streams.h"
#include "support/session.h"
#include "support/texts.h"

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
std::string read_to_end(FileSource& source, std::size_t capacity, std::optional<Failure>& failure) {
    std::string received;
    std::string buffer(capacity, '\0');
    for (;;) {
        const ReadResult got = source.read_some(buffer.data(), capacity);
        failure = got.failure;
        if (got.count == 0) return received;
        received.append(buffer, 0, got.count);
    }
}

// Puts `fake` in the place of one of the system's calls for as long as the object lives.
template <typename Call>
class Replaced {
public:
    Replaced(Call& call, Call fake) : call_(call), real_(std::exchange(call, fake)) {}
    ~Replaced() { call_ = real_; }
    Replaced(const Replaced&) = delete;
    Replaced& operator=(const Replaced&) = delete;

private:
    Call& call_;
    Call real_;
};

// What the fakes below answer and what they were asked, set afresh by each test.
struct FakeSystem {
    DWORD error = ERROR_SUCCESS;  // the error a failing fake fails with
    // What each ReadConsoleW brings: as much of the first as its room holds
    // (the rest stays for the next read); an empty one brings no units.
    std::deque<std::wstring> typed;
    std::vector<DWORD> rooms;             // the room each ReadConsoleW was given
    const wchar_t* read_array = nullptr;  // where the array of the console read in progress begins
    bool pair_unfinished = false;         // the last units brought ended with the first half of a pair
    DWORD most_per_write = MAXDWORD;      // units or bytes that one write takes at most
    std::vector<DWORD> asked;             // how much each write was asked to write
    std::wstring on_console;              // every unit that WriteConsoleW took
    std::string in_file;                  // every byte that WriteFile took
    // A console's screen buffer, row after row: its size, the rows and
    // columns its window shows, the colours of what is written, each cell's
    // character and colours, and the cursor.
    COORD size{};
    SMALL_RECT window{};
    WORD colours = 0;
    std::wstring characters;
    std::vector<WORD> attributes;
    COORD cursor{};
};
FakeSystem fake;

BOOL WINAPI fake_console_mode(HANDLE, LPDWORD mode) {
    *mode = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
    return TRUE;
}

// The type of ReadConsoleW's last parameter, which older mingw-w64 headers
// declare as LPVOID and newer ones as PCONSOLE_READCONSOLE_CONTROL.
template <typename>
struct LastOfFiveParameters;
template <typename Result, typename A, typename B, typename C, typename D, typename E>
struct LastOfFiveParameters<Result (*)(A, B, C, D, E)> {
    using type = E;
};
using ReadConsoleControl = LastOfFiveParameters<decltype(WindowsCalls::read_console)>::type;

// Fails the test when a read's room reaches past the array that it fills,
// which holds console_read_units: a read that follows the first half of a
// pair fills on in the array of the read before, any other begins one.
void expect_room_within_array(const wchar_t* into, DWORD room) {
    if (!fake.pair_unfinished) fake.read_array = into;
    const auto offset = into - fake.read_array;
    EXPECT_TRUE(offset >= 0 && static_cast<std::size_t>(offset) + room <= console_read_units)
        << "a room of " << room << " units from unit " << offset << " of an array of " << console_read_units;
}

BOOL WINAPI fake_read_console(HANDLE, LPVOID into, DWORD room, LPDWORD units, ReadConsoleControl) {
    fake.rooms.push_back(room);
    expect_room_within_array(static_cast<const wchar_t*>(into), room);
    if (fake.typed.empty()) {
        ::SetLastError(ERROR_OPERATION_ABORTED);
        return FALSE;
    }
    std::wstring& next = fake.typed.front();
    *units = static_cast<DWORD>(std::min<std::size_t>(room, next.size()));
    std::copy_n(next.data(), *units, static_cast<wchar_t*>(into));
    if (*units > 0) fake.pair_unfinished = IS_HIGH_SURROGATE(next[*units - 1]);
    next.erase(0, *units);
    if (next.empty()) fake.typed.pop_front();
    return TRUE;
}

BOOL WINAPI fake_write_console(HANDLE, const VOID* units, DWORD count, LPDWORD put, LPVOID) {
    fake.asked.push_back(count);
    if (fake.error != ERROR_SUCCESS) {
        ::SetLastError(fake.error);
        return FALSE;
    }
    *put = std::min(count, fake.most_per_write);
    fake.on_console.append(static_cast<const wchar_t*>(units), *put);
    return TRUE;
}

BOOL WINAPI fake_write_file(HANDLE, LPCVOID bytes, DWORD count, LPDWORD put, LPOVERLAPPED) {
    fake.asked.push_back(count);
    if (fake.error != ERROR_SUCCESS) {
        ::SetLastError(fake.error);
        return FALSE;
    }
    *put = std::min(count, fake.most_per_write);
    fake.in_file.append(static_cast<const char*>(bytes), *put);
    return TRUE;
}

BOOL WINAPI fake_screen_buffer_info(HANDLE, PCONSOLE_SCREEN_BUFFER_INFO info) {
    *info = {};
    info->dwSize = fake.size;
    info->dwCursorPosition = fake.cursor;
    info->wAttributes = fake.colours;
    info->srWindow = fake.window;
    info->dwMaximumWindowSize = fake.size;
    return TRUE;
}

// Puts `value` into `length` cells from `from` on, row after row, as far as
// the buffer's end; says in `done` how many.
template <typename Cells>
BOOL fill_cells(Cells& cells, typename Cells::value_type value, DWORD length, COORD from, LPDWORD done) {
    const auto start =
        static_cast<std::size_t>(from.Y) * static_cast<std::size_t>(fake.size.X) + static_cast<std::size_t>(from.X);
    *done = static_cast<DWORD>(std::min<std::size_t>(length, cells.size() - std::min(start, cells.size())));
    std::fill_n(cells.begin() + static_cast<std::ptrdiff_t>(std::min(start, cells.size())), *done, value);
    return TRUE;
}

BOOL WINAPI fake_fill_characters(HANDLE, WCHAR character, DWORD length, COORD from, LPDWORD done) {
    return fill_cells(fake.characters, character, length, from, done);
}

BOOL WINAPI fake_fill_attributes(HANDLE, WORD colours, DWORD length, COORD from, LPDWORD done) {
    return fill_cells(fake.attributes, colours, length, from, done);
}

BOOL WINAPI fake_set_cursor(HANDLE, COORD at) {
    fake.cursor = at;
    return TRUE;
}

// An error code for which the fake below has no words, as the system has
// none for a code that it does not know.
constexpr DWORD error_without_words = 0x20000001;

// The words of the fake FormatMessageW below for each error, in UTF-16 as
// the system gives them: in US English, and in the system's own language.
struct FakeWords {
    std::map<DWORD, std::wstring> english;
    std::map<DWORD, std::wstring> own;
};
FakeWords fake_words;

constexpr DWORD us_english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// The fake's words for `error` in `language`: US English, or with 0 the
// system's own words first and US English last, in the order the system
// looks for them; nullptr where it has none.
const std::wstring* fake_words_for(DWORD error, DWORD language) {
    const auto own = fake_words.own.find(error);
    if (language == 0 && own != fake_words.own.end()) return &own->second;
    const auto english = fake_words.english.find(error);
    if ((language == 0 || language == us_english) && english != fake_words.english.end()) return &english->second;
    return nullptr;
}

// FormatMessageW as the system's, for the system's words for an error and
// no arguments: the words of the language asked for; an insert such as %1
// only where it is asked to leave inserts as they stand (the system would
// otherwise read the arguments, which are not there); and only words that
// fit the room with the null after them. Fails the test when the room is
// larger than the program's array of system_words_units.
DWORD WINAPI fake_format_message(DWORD flags, LPCVOID source, DWORD error, DWORD language, LPWSTR text, DWORD room,
                                 va_list* arguments) {
    EXPECT_EQ(flags & ~DWORD{FORMAT_MESSAGE_IGNORE_INSERTS}, DWORD{FORMAT_MESSAGE_FROM_SYSTEM});
    EXPECT_EQ(source, nullptr);
    EXPECT_LE(room, system_words_units) << "a room of " << room << " units for an array of " << system_words_units;
    const std::wstring* words = fake_words_for(error, language);
    DWORD failure = ERROR_SUCCESS;
    if (words == nullptr) {
        failure = fake_words.own.contains(error) ? ERROR_RESOURCE_LANG_NOT_FOUND : ERROR_MR_MID_NOT_FOUND;
    } else if ((flags & FORMAT_MESSAGE_IGNORE_INSERTS) == 0 && arguments == nullptr &&
               words->find(L'%') != std::wstring::npos) {
        failure = ERROR_INVALID_PARAMETER;
    } else if (words->size() >= room) {
        failure = ERROR_INSUFFICIENT_BUFFER;
    }
    if (failure != ERROR_SUCCESS) {
        ::SetLastError(failure);
        return 0;
    }
    std::copy(words->begin(), words->end(), text);
    text[words->size()] = L'\0';
    return static_cast<DWORD>(words->size());
}

// FormatMessageW's type as a template argument takes it: the attribute that
// mingw-w64's va_list carries is lost there (g++ warns of it), so the last
// parameter is written as the char** that it is.
using FormatMessageCall = DWORD(WINAPI*)(DWORD, LPCVOID, DWORD, DWORD, LPWSTR, DWORD, char**);

// The fake FormatMessageW, with `words`, in the place of the system's for
// as long as the object lives.
struct FakeSystemWords {
    explicit FakeSystemWords(FakeWords words) { fake_words = std::move(words); }
    Replaced<FormatMessageCall> call{windows_calls().format_message, fake_format_message};
};

// A fake console: every handle is one, read with fake_read_console,
// written with fake_write_console and cleared in the fake's screen buffer,
// for as long as the object lives.
struct FakeConsole {
    FakeConsole() { fake = {}; }
    Replaced<decltype(WindowsCalls::get_console_mode)> mode{windows_calls().get_console_mode, fake_console_mode};
    Replaced<decltype(WindowsCalls::read_console)> read{windows_calls().read_console, fake_read_console};
    Replaced<decltype(WindowsCalls::write_console)> write{windows_calls().write_console, fake_write_console};
    Replaced<decltype(WindowsCalls::get_screen_buffer_info)> info{windows_calls().get_screen_buffer_info,
                                                                  fake_screen_buffer_info};
    Replaced<decltype(WindowsCalls::fill_characters)> characters{windows_calls().fill_characters, fake_fill_characters};
    Replaced<decltype(WindowsCalls::fill_attributes)> attributes{windows_calls().fill_attributes, fake_fill_attributes};
    Replaced<decltype(WindowsCalls::set_cursor_position)> cursor{windows_calls().set_cursor_position, fake_set_cursor};
    Pipe pipe;  // a real handle for the descriptors, which the fakes never use
};

TEST(WindowsPipes, CarryEveryByteAsItIs) {
    const std::string bytes = "menu\n\r\n\x1a after Ctrl+Z \xc3\xa9\xff\n";
    Pipe out;
    ::_setmode(out.ends[1], _O_TEXT);  // as a standard descriptor starts
    ASSERT_FALSE(file_sink(out.ends[1])->write_all(bytes).has_value());
    EXPECT_EQ(read_all_of(out.ends[0], bytes.size()), bytes);  // no carriage return added

    Pipe in;
    ::_setmode(in.ends[0], _O_TEXT);
    ASSERT_EQ(::_write(in.ends[1], bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
    Pipe::close(in.ends[1]);
    FileSource source(in.ends[0]);
    std::optional<Failure> failure;
    EXPECT_EQ(read_to_end(source, 8, failure), bytes);     // Ctrl+Z in a pipe is an ordinary byte, not the end
    EXPECT_FALSE(failure.has_value()) << failure->reason;  // a writer that has gone is the end of the data
}

TEST(WindowsPipes, OnlyCtrlZInAPipeIsOneWrongChoice) {
    Pipe in;
    ASSERT_EQ(::_write(in.ends[1], "\x1a", 1), 1);
    Pipe::close(in.ends[1]);
    FileSource input(in.ends[0]);
    StringSink output;
    StringSink errors;
    EXPECT_EQ(run_command_line({}, input, output, errors, [] { return date(1997, 3, 15); }), 0);
    EXPECT_EQ(output.text(), menu + wrong_choice + menu + "\n");
    EXPECT_EQ(errors.text(), "");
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
    const HANDLE server =
        ::CreateNamedPipeA(name, PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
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
// and an error POSIX has no counterpart for with the system's own words:
// wine's US English ones.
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
        {"a file open only for reading", [] { return open_file("agecalc-read.tmp", GENERIC_READ); }, "Access denied"},
    };
    for (const auto& c : cases) {
        const int fd = descriptor_of(c.handle(), _O_WRONLY);
        const auto failure = file_sink(fd)->write_all("agecalc");
        ASSERT_TRUE(failure.has_value()) << c.what;
        EXPECT_EQ(failure->reason, c.reason) << c.what;
        if (fd >= 0) ::_close(fd);
    }
}

TEST(WindowsErrors, AReaderThatHasGoneIsABrokenPipeAndAFailedReadSaysWhy) {
    Pipe pipe;
    Pipe::close(pipe.ends[0]);
    const auto failure = file_sink(pipe.ends[1])->write_all("agecalc");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->reason, "Broken pipe");

    const int write_only = descriptor_of(open_file("agecalc-write.tmp", GENERIC_WRITE), _O_RDONLY);
    char buffer[16];
    const ReadResult got = FileSource(write_only).read_some(buffer, sizeof buffer);
    ASSERT_TRUE(got.failure.has_value());
    EXPECT_EQ(got.failure->reason, "Access denied");
    ::_close(write_only);
}

// Whatever handle a write fails on, a pipe, a file or a console, an error of
// everyday use has the words a POSIX system has for it, not the system's: a
// full disk, a reader that has gone, a handle that is not open; any other
// error has the system's own words. (The system's words are a fake's, with
// Windows' own words for these, since wine's for some are the POSIX ones.)
TEST(WindowsErrors, EveryWriteErrorOfEverydayUseHasItsPosixWords) {
    const struct {
        DWORD error;
        std::wstring system_words;
        std::string reason;
    } cases[] = {
        {ERROR_DISK_FULL, L"There is not enough space on the disk.\r\n", "No space left on device"},
        {ERROR_HANDLE_DISK_FULL, L"The disk is full.\r\n", "No space left on device"},
        {ERROR_BROKEN_PIPE, L"The pipe has been ended.\r\n", "Broken pipe"},
        {ERROR_NO_DATA, L"The pipe is being closed.\r\n", "Broken pipe"},
        {ERROR_PIPE_NOT_CONNECTED, L"No process is on the other end of the pipe.\r\n", "Broken pipe"},
        {ERROR_INVALID_HANDLE, L"The handle is invalid.\r\n", "Bad file descriptor"},
        {ERROR_NOT_READY, L"The device is not ready.\r\n", "The device is not ready"},
    };
    FakeWords words;
    for (const auto& c : cases) words.english[c.error] = c.system_words;
    const FakeSystemWords system_words(words);
    for (const auto& c : cases) {
        fake = {};
        fake.error = c.error;
        const Replaced<decltype(WindowsCalls::write_file)> write_file{windows_calls().write_file, fake_write_file};
        const Pipe pipe;
        const auto in_file = file_sink(pipe.ends[1])->write_all("agecalc");
        ASSERT_TRUE(in_file.has_value()) << c.error;
        EXPECT_EQ(in_file->reason, c.reason) << "error " << c.error << " of WriteFile";

        const FakeConsole console;
        fake.error = c.error;
        const auto on_console = file_sink(console.pipe.ends[1])->write_all("agecalc");
        ASSERT_TRUE(on_console.has_value()) << c.error;
        EXPECT_EQ(on_console->reason, c.reason) << "error " << c.error << " of WriteConsoleW";
    }
}

// Why a write to a pipe whose WriteFile fails with `error` failed.
std::string reason_of_failed_write(DWORD error) {
    fake = {};
    fake.error = error;
    const Replaced<decltype(WindowsCalls::write_file)> write_file{windows_calls().write_file, fake_write_file};
    const Pipe pipe;
    const auto failure = file_sink(pipe.ends[1])->write_all("agecalc");
    return failure ? failure->reason : "no failure";
}

// The system's words for an error are those of US English, as the
// program's own are, on a system of another language too; only where the
// system has no English words are they its own, in UTF-8. An insert such
// as %1 stands as it is, the words may fill their array, and an error for
// which the system has no words, or none but a full stop, is an
// "Input/output error".
TEST(WindowsErrors, TheSystemsWordsAreUsEnglishWhereItHasThem) {
    const std::wstring longest(system_words_units - 4, L'w');
    FakeWords words;
    words.english = {
        {ERROR_NOT_READY, L"The device is not ready.\r\n"},
        {ERROR_BAD_EXE_FORMAT, L"%1 is not a valid Win32 application.\r\n"},
        {ERROR_FILENAME_EXCED_RANGE, longest + L".\r\n"},
        {ERROR_GEN_FAILURE, L".\r\n"},
    };
    words.own = {
        {ERROR_NOT_READY, L"Le périphérique n’est pas prêt.\r\n"},
        {ERROR_INVALID_FUNCTION, L"使用できないファンクションです。\r\n"},
    };
    const FakeSystemWords system_words(words);
    const struct {
        DWORD error;
        std::string reason;
    } cases[] = {
        {ERROR_NOT_READY, "The device is not ready"},
        {ERROR_INVALID_FUNCTION, "使用できないファンクションです"},
        {ERROR_BAD_EXE_FORMAT, "%1 is not a valid Win32 application"},
        {ERROR_FILENAME_EXCED_RANGE, std::string(longest.size(), 'w')},
        {ERROR_GEN_FAILURE, "Input/output error"},
        {error_without_words, "Input/output error"},
    };
    for (const auto& c : cases) EXPECT_EQ(reason_of_failed_write(c.error), c.reason) << "error " << c.error;
}

// The full stop that ends the system's words, and their line end, are left
// out in every script that Windows speaks; a full stop within them stays.
TEST(WindowsErrors, TheFullStopEndingTheSystemsWordsIsLeftOutInEveryScript) {
    const struct {
        std::wstring words;
        std::string reason;
    } cases[] = {
        {L"Le fichier est ouvert. Fermez-le.\r\n", "Le fichier est ouvert. Fermez-le"},
        {L"拒绝访问。\r\n", "拒绝访问"},
        {L"アクセスが拒否されました．\r\n", "アクセスが拒否されました"},
        {L"ｱｸｾｽｶﾞｷｮﾋｻﾚﾏｼﾀ｡\r\n", "ｱｸｾｽｶﾞｷｮﾋｻﾚﾏｼﾀ"},
        {L"拒絕存取﹒\r\n", "拒絕存取"},
        {L"पहुँच अस्वीकृत।\r\n", "पहुँच अस्वीकृत"},
        {L"رسائی سے انکار۔\r\n", "رسائی سے انکار"},
        {L"Մուտքը մերժված է։\r\n", "Մուտքը մերժված է"},
        {L"መዳረሻ ተከልክሏል።\r\n", "መዳረሻ ተከልክሏል"},
        {L"ការចូលប្រើត្រូវបានបដិសេធ។\r\n", "ការចូលប្រើត្រូវបានបដិសេធ"},
        {L"ဝင်ရောက်ခွင့် ငြင်းပယ်ခံရသည်။\r\n", "ဝင်ရောက်ခွင့် ငြင်းပယ်ခံရသည်"},
        {L"འཛུལ་ཞུགས་བཀག་འགོག་བྱས།\r\n", "འཛུལ་ཞུགས་བཀག་འགོག་བྱས"},
        {L"ᠨᠡᠪᠲᠡᠷᠡᠬᠦ ᠡᠷᠬᠡ ᠦᠭᠡᠢ᠃\r\n", "ᠨᠡᠪᠲᠡᠷᠡᠬᠦ ᠡᠷᠬᠡ ᠦᠭᠡᠢ"},
    };
    for (const auto& c : cases) {
        FakeWords words;
        words.own[ERROR_ACCESS_DENIED] = c.words;
        const FakeSystemWords system_words(words);
        EXPECT_EQ(reason_of_failed_write(ERROR_ACCESS_DENIED), c.reason);
    }
}

TEST(WindowsPipes, AWriteThatTakesOnlyPartIsFinished) {
    fake = {};
    fake.most_per_write = 3;
    const Replaced<decltype(WindowsCalls::write_file)> write_file{windows_calls().write_file, fake_write_file};
    const Pipe pipe;
    const std::string bytes = "menu\n\xc3\xa9 and the rest";
    EXPECT_FALSE(file_sink(pipe.ends[1])->write_all(bytes).has_value());
    EXPECT_EQ(fake.in_file, bytes);
    EXPECT_EQ(fake.asked.size(), (bytes.size() + 2) / 3);
}

// What a read brings, as UTF-8, when each read is given `capacity` bytes,
// up to the end of the input or a failure (kept in `failure`). Fails the
// test if a read brings more than its capacity.
std::string read_in_reads_of(FileSource& source, std::size_t capacity, std::optional<Failure>& failure,
                             std::vector<std::string>& reads) {
    std::string received;
    std::string buffer(capacity, '\0');
    for (;;) {
        const ReadResult got = source.read_some(buffer.data(), capacity);
        failure = got.failure;
        EXPECT_LE(got.count, capacity);
        if (got.count == 0) return received;
        reads.emplace_back(buffer, 0, got.count);
        received.append(reads.back());
    }
}

// A read is given room for as many UTF-16 units as its bytes surely hold
// (a third of them, less one byte); when that room ends with the first half
// of a surrogate pair, the second is read too, so that a 3-byte character
// and a pair (7 bytes) arrive in one read of 7 bytes, and in two of 6. So
// do the pairs at both ends of their range, U+10000 and U+10FFFF.
TEST(WindowsConsoleReads, ARoomThatEndsInsideASurrogatePairBringsTheWholePair) {
    const std::wstring typed = L"\u20ac\U0001F600x\u00e9\U00010000\U0010FFFF\r\n";
    const std::string first = "\xf0\x90\x80\x80";  // U+10000
    const std::string last = "\xf4\x8f\xbf\xbf";   // U+10FFFF
    const std::string utf8 = "\xe2\x82\xac\xf0\x9f\x98\x80x\xc3\xa9" + first + last + "\r\n";
    const struct {
        std::size_t capacity;
        std::vector<std::string> reads;
    } cases[] = {
        {4, {"\xe2\x82\xac", "\xf0\x9f\x98\x80", "x", "\xc3\xa9", first, last, "\r", "\n"}},
        {6, {"\xe2\x82\xac", "\xf0\x9f\x98\x80", "x", "\xc3\xa9", first, last, "\r", "\n"}},
        {7, {"\xe2\x82\xac\xf0\x9f\x98\x80", "x\xc3\xa9", first, last, "\r\n"}},
        {10, {"\xe2\x82\xac\xf0\x9f\x98\x80", "x\xc3\xa9" + first, last + "\r", "\n"}},
        {64, {utf8}},
    };
    for (const auto& c : cases) {
        const FakeConsole console;
        fake.typed = {typed};
        FileSource source(console.pipe.ends[0]);
        std::optional<Failure> failure;
        std::vector<std::string> reads;
        EXPECT_EQ(read_in_reads_of(source, c.capacity, failure, reads), utf8) << "capacity " << c.capacity;
        EXPECT_EQ(reads, c.reads) << "capacity " << c.capacity;
    }
}

// A read with room for more than its array holds is given the array's room,
// less the unit that the second half of a pair ending it needs: however the
// typed line falls, no read reaches past the array (the fake fails the test
// when one would), and every character arrives whole.
TEST(WindowsConsoleReads, AReadAsLongAsItsArrayWritesNothingPastIt) {
    for (const DWORD before : {console_read_units - 2, console_read_units - 1, console_read_units}) {
        const FakeConsole console;
        fake.typed = {std::wstring(before, L'x') + L"\U0010FFFF\r\n"};
        FileSource source(console.pipe.ends[0]);
        std::optional<Failure> failure;
        std::vector<std::string> reads;
        const std::size_t capacity = std::size_t{4} * console_read_units;
        EXPECT_EQ(read_in_reads_of(source, capacity, failure, reads), std::string(before, 'x') + "\xf4\x8f\xbf\xbf\r\n")
            << before << " units before the pair";
    }
}

// A console read may bring no units (one that Ctrl+C interrupts does): the
// input goes on, and the console is read again, for the second half of a
// surrogate pair too.
TEST(WindowsConsoleReads, AReadThatBringsNoUnitsIsNotTheEnd) {
    const FakeConsole console;
    fake.typed = {L"", L"15", L"", L"\u20ac\xd83d", L"", L"\xde00"};
    FileSource source(console.pipe.ends[0]);
    char buffer[7];
    ReadResult got = source.read_some(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, got.count), "15");
    got = source.read_some(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, got.count), "\xe2\x82\xac\xf0\x9f\x98\x80");
    EXPECT_FALSE(got.failure.has_value());
    EXPECT_EQ(fake.rooms, (std::vector<DWORD>{2, 2, 2, 2, 1, 1}));
}

// Only a line that holds nothing but Ctrl+Z ends the input; a line that
// holds more, Ctrl+Z first among it, is typed input like any other.
TEST(WindowsConsoleReads, OnlyALineOfNothingButCtrlZEndsTheInput) {
    const struct {
        std::wstring line;
        std::string bytes;
    } cases[] = {
        {L"\x1a\r\n", ""},
        {L"\x1a 15\r\n", "\x1a 15\r\n"},
        {L"\x1a\x1a\r\n", "\x1a\x1a\r\n"},
        {L"15\x1a\r\n", "15\x1a\r\n"},
    };
    for (const auto& c : cases) {
        const FakeConsole console;
        fake.typed = {c.line};
        FileSource source(console.pipe.ends[0]);
        char buffer[64];
        const ReadResult got = source.read_some(buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer, got.count), c.bytes);
        EXPECT_EQ(got.line_ended, c.bytes.empty());
        EXPECT_FALSE(got.failure.has_value());
    }
}

// What is written to a console goes to it as UTF-16, a character whole even
// when its bytes come in two or three writes.
TEST(WindowsConsoleWrites, GoAsUtf16WithEveryCharacterWholeThoughItsBytesComeApart) {
    const std::string utf8 = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80.";
    const std::wstring utf16 = L"a\u00e9\u20ac\U0001F600.";
    for (std::size_t first = 0; first <= utf8.size(); ++first) {
        for (std::size_t second = first; second <= utf8.size(); ++second) {
            const FakeConsole console;
            const auto sink = file_sink(console.pipe.ends[1]);
            ASSERT_TRUE(sink->is_terminal());
            EXPECT_FALSE(sink->write_all(utf8.substr(0, first)).has_value());
            EXPECT_FALSE(sink->write_all(utf8.substr(first, second - first)).has_value());
            EXPECT_FALSE(sink->write_all(utf8.substr(second)).has_value());
            EXPECT_EQ(fake.on_console, utf16) << "written in three at " << first << " and " << second;
        }
    }
}

// A long text goes in pieces of at most 4096 units, none ending inside a
// character, and a WriteConsoleW that takes only part is finished.
TEST(WindowsConsoleWrites, ALongTextGoesInPiecesAndAWriteThatTakesOnlyPartIsFinished) {
    std::string utf8 = "x";
    std::wstring utf16 = L"x";
    for (int i = 0; i < 3000; ++i) {
        utf8.append(i % 2 == 0 ? "\xe2\x82\xac" : "\xf0\x9f\x98\x80");
        utf16.append(i % 2 == 0 ? L"\u20ac" : L"\U0001F600");
    }
    for (const DWORD most_per_write : {DWORD{MAXDWORD}, DWORD{1000}, DWORD{1}}) {
        const FakeConsole console;
        fake.most_per_write = most_per_write;
        EXPECT_FALSE(file_sink(console.pipe.ends[1])->write_all(utf8).has_value());
        EXPECT_EQ(fake.on_console, utf16) << "at most " << most_per_write << " units a write";
        for (const DWORD asked : fake.asked) EXPECT_LE(asked, 4096u);
    }
}

// Where the first cell of `cells` from row `first_row` on (to row `end_row`,
// not included) that does not hold `value` is, as "row R column C", in a
// buffer `width` cells wide; "none" when every one of them holds it.
template <typename Cells>
std::string first_cell_unlike(const Cells& cells, typename Cells::value_type value, SHORT width, SHORT first_row,
                              SHORT end_row) {
    const auto row_start = [&cells, width](SHORT row) { return cells.begin() + std::ptrdiff_t{row} * width; };
    const auto unlike =
        std::find_if(row_start(first_row), row_start(end_row), [value](auto cell) { return cell != value; });
    if (unlike == row_start(end_row)) return "none";
    const auto at = unlike - cells.begin();
    return "row " + std::to_string(at / width) + " column " + std::to_string(at % width);
}

// Clearing a console blanks its window's rows and every row below them to
// the end of the buffer, in the colours of what is written, and puts the
// cursor at the window's top left; the rows above the window, the console's
// history, keep what they held, characters and colours.
TEST(WindowsConsoleScreen, AClearBlanksTheWindowAndBelowAndKeepsTheRowsAbove) {
    const WORD colours = FOREGROUND_GREEN | FOREGROUND_INTENSITY | BACKGROUND_BLUE;
    const WORD old_colours = FOREGROUND_RED | BACKGROUND_GREEN;
    const struct {
        const char* what;
        COORD size;
        SMALL_RECT window;
    } cases[] = {
        {"a buffer as big as its window", {80, 25}, {0, 0, 79, 24}},
        {"a taller buffer, its window at the top", {80, 300}, {0, 0, 79, 24}},
        {"a taller buffer, its window scrolled down", {80, 300}, {0, 120, 79, 144}},
        {"a taller buffer, its window at the bottom", {80, 300}, {0, 275, 79, 299}},
        {"a wider and taller buffer, its window in the middle", {200, 100}, {60, 30, 139, 54}},
    };
    for (const auto& c : cases) {
        const FakeConsole console;
        fake.size = c.size;
        fake.window = c.window;
        fake.colours = colours;
        const auto cells = static_cast<std::size_t>(c.size.X) * static_cast<std::size_t>(c.size.Y);
        fake.characters = std::wstring(cells, L'x');
        fake.attributes = std::vector<WORD>(cells, old_colours);
        fake.cursor = {12, c.window.Bottom};
        EXPECT_FALSE(file_sink(console.pipe.ends[1])->clear_screen().has_value()) << c.what;
        const SHORT top = c.window.Top;
        EXPECT_EQ(first_cell_unlike(fake.characters, L'x', c.size.X, 0, top), "none")
            << c.what << ": a cell above the window blanked";
        EXPECT_EQ(first_cell_unlike(fake.attributes, old_colours, c.size.X, 0, top), "none")
            << c.what << ": a cell above the window in other colours";
        EXPECT_EQ(first_cell_unlike(fake.characters, L' ', c.size.X, top, c.size.Y), "none")
            << c.what << ": a cell of the window or below it not blank";
        EXPECT_EQ(first_cell_unlike(fake.attributes, colours, c.size.X, top, c.size.Y), "none")
            << c.what << ": a cell of the window or below it in other colours";
        EXPECT_EQ(fake.cursor.X, c.window.Left) << c.what;
        EXPECT_EQ(fake.cursor.Y, c.window.Top) << c.what;
    }
}

// A console's window has the rows it shows of its buffer, wherever it
// stands in it, and the buffer's columns, at which the console wraps a line
// however few of them the window shows; what is no console has the usual
// size.
TEST(WindowsConsoleScreen, AWindowHasItsRowsAndTheColumnsOfItsBuffer) {
    {
        const FakeConsole console;
        fake.size = {120, 9001};
        fake.window = {0, 100, 71, 123};  // left, top, right, bottom
        const WindowSize window = file_sink(console.pipe.ends[1])->window_size();
        EXPECT_EQ(window.rows, 24);
        EXPECT_EQ(window.columns, 120);
    }
    const Pipe pipe;
    EXPECT_EQ(file_sink(pipe.ends[1])->window_size().rows, WindowSize{}.rows);
    EXPECT_EQ(file_sink(pipe.ends[1])->window_size().columns, WindowSize{}.columns);
}

// On Windows -?, /?, /h and /help ask for the help as -h and --help do, the
// last two in any case, as Windows' own tools take them; the help names them
// all, and the README beside agecalc.exe. -h and --help are taken only as
// they are written.
TEST(WindowsHelp, ItsOwnOptionsShowItTheLastTwoInAnyCase) {
    const struct {
        std::string_view argument;
        bool shows_help;
    } cases[] = {
        {"-h", true},  {"--help", true},  {"-?", true},      {"/?", true},    {"/h", true},
        {"/H", true},  {"/help", true},   {"/HELP", true},   {"/Help", true}, {"/HeLp", true},
        {"-H", false}, {"--HELP", false}, {"--hElP", false},
    };
    for (const auto& c : cases) {
        const ProgramRun run = run_with({c.argument});
        EXPECT_EQ(run.output, c.shows_help ? help_on_windows : "") << c.argument;
        EXPECT_EQ(run.errors, c.shows_help ? "" : unrecognized_argument(c.argument)) << c.argument;
        EXPECT_EQ(run.status, c.shows_help ? 0 : 2) << c.argument;
    }
}

// What a program started with a command line wrote, and its exit status.
struct StartedProgram {
    std::string output;
    std::string errors;
    DWORD status = 0;
};

// The agecalc.exe of this build, in the folder above the tests' own.
std::wstring agecalc_program() {
    std::wstring tests(MAX_PATH, L'\0');
    tests.resize(::GetModuleFileNameW(nullptr, tests.data(), static_cast<DWORD>(tests.size())));
    return (std::filesystem::path(tests).parent_path().parent_path() / L"agecalc.exe").wstring();
}

// Starts `program` with `command_line` as CreateProcessW does; returns 0, or
// the error with which it could not start it. Wine now and then fails to set
// up a new process, under load, with ERROR_INTERNAL_ERROR (1359): no fault
// of the program, which is then started again, once, saying so. Any other
// error is the test's.
DWORD create_process(const std::wstring& program, std::wstring command_line, STARTUPINFOW& start,
                     PROCESS_INFORMATION& started) {
    for (int starts = 1;; ++starts) {
        if (::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                             &started)) {
            return 0;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_INTERNAL_ERROR || starts == 2) return error;
        std::cout << "wine could not start " << std::filesystem::path(program).string()
                  << " (error 1359, ERROR_INTERNAL_ERROR); starting it again, once" << std::endl;
    }
}

// Starts agecalc.exe with `arguments` after its name on the UTF-16 command
// line, as Windows hands a program any text, a lone surrogate among it, and
// with its input at NUL; returns what it wrote and its status once it has
// ended (ended by force, failing the test, after hang_ms: a hang).
constexpr DWORD hang_ms = 60000;
StartedProgram start_agecalc(const std::wstring& arguments) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE output[2] = {};  // the reading end and the writing end
    HANDLE errors[2] = {};
    EXPECT_TRUE(::CreatePipe(&output[0], &output[1], &inherited, 65536));
    EXPECT_TRUE(::CreatePipe(&errors[0], &errors[1], &inherited, 65536));
    const HANDLE nul =
        ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = nul;
    start.hStdOutput = output[1];
    start.hStdError = errors[1];
    const std::wstring program = agecalc_program();
    PROCESS_INFORMATION started{};
    StartedProgram run;
    if (const DWORD error = create_process(program, L"\"" + program + L"\" " + arguments, start, started); error == 0) {
        if (::WaitForSingleObject(started.hProcess, hang_ms) != WAIT_OBJECT_0) {
            ADD_FAILURE() << "agecalc.exe hung: it did not finish within " << hang_ms / 1000 << " s";
            ::TerminateProcess(started.hProcess, 1);
            ::WaitForSingleObject(started.hProcess, INFINITE);
        }
        ::GetExitCodeProcess(started.hProcess, &run.status);
        ::CloseHandle(started.hThread);
        ::CloseHandle(started.hProcess);
    } else {
        ADD_FAILURE() << "cannot start " << std::filesystem::path(program).string() << ": error " << error;
    }
    for (const HANDLE handle : {nul, output[1], errors[1]}) ::CloseHandle(handle);
    for (auto [from, into] : {std::pair{output[0], &run.output}, std::pair{errors[0], &run.errors}}) {
        char chunk[4096];
        DWORD got = 0;
        while (::ReadFile(from, chunk, sizeof chunk, &got, nullptr) && got > 0) into->append(chunk, got);
        ::CloseHandle(from);
    }
    return run;
}

// An argument is shown as the conversion of its UTF-16 units to UTF-8 makes
// it: a lone surrogate, which no typed character gives but a program may
// pass, becomes U+FFFD and the rest of the argument stands.
TEST(WindowsCommandLine, ALoneSurrogateInAnArgumentIsShownAsUPlusFffd) {
    const std::wstring high(1, wchar_t{0xD800});
    const std::wstring low(1, wchar_t{0xDFFF});
    const struct {
        std::wstring argument;
        std::string shown;
    } cases[] = {
        {L"--a" + high + L"z", "--a\xef\xbf\xbdz"},
        {L"--a" + low + L"z", "--a\xef\xbf\xbdz"},
        {L"--a" + high, "--a\xef\xbf\xbd"},
        {low + high + L"z", "\xef\xbf\xbd\xef\xbf\xbdz"},      // a pair in the wrong order is two lone halves
        {L"--a" + high + low + L"z", "--a\xf0\x90\x8f\xbfz"},  // and in the right order one character
    };
    for (const auto& c : cases) {
        const StartedProgram run = start_agecalc(c.argument);
        EXPECT_EQ(run.status, 2u) << c.shown;
        EXPECT_EQ(run.output, "") << c.shown;
        EXPECT_EQ(run.errors, unrecognized_argument(c.shown));
    }
}

int fake_split_without_memory(int*, wchar_t***, wchar_t***, int, CRuntimeStartUp*) { return -1; }

// Where the C runtime has no memory to split the command line, the program
// ends as for any allocation that fails.
TEST(WindowsCommandLine, NoMemoryToSplitItEndsTheProgramWithStatus1) {
    EXPECT_EXIT(
        {
            const Replaced<decltype(WindowsCalls::split_command_line)> split(windows_calls().split_command_line,
                                                                             fake_split_without_memory);
            program_arguments(0, nullptr);
        },
        ::testing::ExitedWithCode(1), out_of_memory.substr(0, out_of_memory.size() - 1));
}

// The system's own tables tell which characters a refused argument shows
// as typed: a code point that Unicode has not assigned is escaped, as on
// POSIX; letters of every script, symbols, U+FFFD, private-use characters
// and an emoji beyond U+FFFF stand.
TEST(WindowsCharacters, TheSystemsTablesEscapeWhatTheyDoNotDefine) {
    const struct {
        std::string typed;
        std::string shown;
    } cases[] = {
        {"--a\u0378z", "--a\\xcd\\xb8z"},
        {"\u00e9\u042f\u65e5\u672c\u0628\u0915\ud55c\u10d0", "\u00e9\u042f\u65e5\u672c\u0628\u0915\ud55c\u10d0"},
        {"\u2600\u20ac\ufffd\ue000\uf8ff", "\u2600\u20ac\ufffd\ue000\uf8ff"},
        {"\U0001F600", "\U0001F600"},
    };
    const CharacterSet set = argument_character_set();
    for (const auto& c : cases) EXPECT_EQ(quoted_for_a_terminal(c.typed, set), c.shown) << c.shown;
}

// The fake tables below: CT_CTYPE1 gives U+00E9 no type and cannot tell
// U+0101's; the ICU, where there is one, calls U+E1000 unassigned.
BOOL WINAPI fake_string_type(DWORD, LPCWCH unit, int, LPWORD type) {
    if (*unit == L'\u0101') return FALSE;
    *type = *unit == L'\u00e9' ? 0 : C1_ALPHA | C1_DEFINED;
    return TRUE;
}
std::int8_t fake_category(std::int32_t character) { return character == 0xE1000 ? 0 : 5; }
CharacterCategoryCall fake_icu() { return fake_category; }
CharacterCategoryCall no_icu() { return nullptr; }

// A unit that the tables give no type is escaped, and one whose type they
// cannot tell stands; a character beyond U+FFFF is escaped where the
// system's ICU calls it unassigned, and stands where there is no ICU.
TEST(WindowsCharacters, WhatTheTablesDoNotDefineIsEscapedAndWhatTheyCannotTellStands) {
    const Replaced<decltype(WindowsCalls::get_string_type)> types(windows_calls().get_string_type, fake_string_type);
    const struct {
        CharacterCategoryCall (*icu)();
        std::string shown;
    } cases[] = {
        {fake_icu, "a\\xc3\\xa9\u0101\\xf3\\xa1\\x80\\x80\U0001F600"},
        {no_icu, "a\\xc3\\xa9\u0101\U000E1000\U0001F600"},
    };
    for (const auto& c : cases) {
        const Replaced<decltype(WindowsCalls::character_category)> icu(windows_calls().character_category, c.icu);
        EXPECT_EQ(quoted_for_a_terminal("a\u00e9\u0101\U000E1000\U0001F600", argument_character_set()), c.shown);
    }
}

// The local date that the fake clock below gives.
SYSTEMTIME fake_now{};

void WINAPI fake_local_time(LPSYSTEMTIME now) { *now = fake_now; }

// Today is the system's local date, at every edge of the calendar: the
// first day of 1900 and the last second of 1969 count as any other day, as
// does the last day that Windows' clock holds; a day before 1900 is told as
// it is, for the menu to refuse (tests/menu/menu_test.cpp).
TEST(WindowsClock, TodayIsTheLocalDateAtEveryEdgeOfTheCalendar) {
    const struct {
        WORD year, month, day, hour, minute, second;
    } cases[] = {
        {1997, 3, 15, 12, 0, 0},     {1969, 12, 31, 23, 59, 59}, {1900, 1, 1, 0, 0, 0},
        {30827, 12, 31, 23, 59, 59}, {1899, 12, 31, 23, 59, 59}, {1601, 1, 1, 0, 0, 0},
    };
    Replaced<decltype(WindowsCalls::get_local_time)> clock{windows_calls().get_local_time, fake_local_time};
    for (const auto& c : cases) {
        fake_now = SYSTEMTIME{c.year, c.month, 0, c.day, c.hour, c.minute, c.second, 0};
        const CalendarAnswer today = local_today();
        ASSERT_TRUE(std::holds_alternative<std::chrono::year_month_day>(today)) << c.year;
        EXPECT_EQ(std::get<std::chrono::year_month_day>(today), date(c.year, c.month, c.day)) << c.year;
    }
}

TEST(WindowsScreen, NeitherTheNulDeviceNorAPipeIsAScreen) {
    const int nul = ::_open("NUL", _O_WRONLY);
    ASSERT_GE(nul, 0);
    EXPECT_FALSE(file_sink(nul)->is_screen());  // though msvcrt's isatty says it is a terminal
    ::_close(nul);
    const Pipe pipe;
    EXPECT_FALSE(file_sink(pipe.ends[1])->is_screen());
}

// A screen buffer of the console's, of this object's own (so that what a
// test does to its size and window leaves the other tests alone), as a
// descriptor; closed when the object goes.
class ConsoleOutput {
public:
    ConsoleOutput() {
        ::AllocConsole();  // there is one already when run from a console window
        handle_ = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              CONSOLE_TEXTMODE_BUFFER, nullptr);
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
        fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle_), _O_WRONLY);
    }
    ~ConsoleOutput() { ::_close(fd_); }
    int fd() const { return fd_; }
    HANDLE handle() const { return handle_; }

    // The characters of the buffer from `from` on, `count` of them.
    std::wstring cells(COORD from, DWORD count) const {
        std::wstring text(count, L'?');
        DWORD read = 0;
        EXPECT_TRUE(::ReadConsoleOutputCharacterW(handle_, text.data(), count, from, &read));
        text.resize(read);
        return text;
    }
    // The colours of the buffer's cells from `from` on, `count` of them.
    std::vector<WORD> colours(COORD from, DWORD count) const {
        std::vector<WORD> colours(count);
        DWORD read = 0;
        EXPECT_TRUE(::ReadConsoleOutputAttribute(handle_, colours.data(), count, from, &read));
        colours.resize(read);
        return colours;
    }
    CONSOLE_SCREEN_BUFFER_INFO info() const {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        EXPECT_TRUE(::GetConsoleScreenBufferInfo(handle_, &info));
        return info;
    }

private:
    HANDLE handle_;
    int fd_;
};

// The tests of this suite need a console: under wine, one on a terminal.
// A console is a screen. In a buffer taller than its window, the window
// scrolled down and old text in every row, clearing it blanks the window's
// rows and every row below them in the colours of what is written, escape
// codes or none; the rows above keep their text and colours; and the
// cursor goes to the window's top left, where what follows is written.
TEST(WindowsConsole, IsAScreenThatClearsItsWindowAndKeepsTheRowsAbove) {
    const ConsoleOutput console;
    const SMALL_RECT shown = console.info().srWindow;
    const SHORT width = static_cast<SHORT>(shown.Right - shown.Left + 1);
    const SHORT height = static_cast<SHORT>(shown.Bottom - shown.Top + 1);
    const SHORT top = 100;
    const SHORT rows = static_cast<SHORT>(top + height + 100);
    ASSERT_TRUE(::SetConsoleScreenBufferSize(console.handle(), {width, rows}));
    const SMALL_RECT window{0, top, static_cast<SHORT>(width - 1), static_cast<SHORT>(top + height - 1)};
    ASSERT_TRUE(::SetConsoleWindowInfo(console.handle(), TRUE, &window));
    const WORD old_colours = FOREGROUND_RED | BACKGROUND_GREEN;
    const WORD colours = FOREGROUND_GREEN | FOREGROUND_INTENSITY | BACKGROUND_BLUE;
    const auto row_text = [width](SHORT row) {
        std::wstring text = L"old row " + std::to_wstring(row);
        return text.append(static_cast<std::size_t>(width) - text.size(), L' ');
    };
    DWORD done = 0;
    for (SHORT row = 0; row < rows; ++row) {
        ASSERT_TRUE(::WriteConsoleOutputCharacterW(console.handle(), row_text(row).data(), static_cast<DWORD>(width),
                                                   {0, row}, &done));
    }
    const DWORD cells = static_cast<DWORD>(width) * static_cast<DWORD>(rows);
    ASSERT_TRUE(::FillConsoleOutputAttribute(console.handle(), old_colours, cells, {0, 0}, &done));
    ASSERT_TRUE(::SetConsoleTextAttribute(console.handle(), colours));
    ASSERT_TRUE(::SetConsoleCursorPosition(console.handle(), {5, static_cast<SHORT>(top + 3)}));

    const auto screen = file_sink(console.fd());
    EXPECT_TRUE(screen->is_screen());
    EXPECT_FALSE(screen->clear_screen().has_value());
    const CONSOLE_SCREEN_BUFFER_INFO cleared = console.info();
    EXPECT_EQ(cleared.srWindow.Top, top);
    EXPECT_EQ(cleared.dwCursorPosition.X, 0);
    EXPECT_EQ(cleared.dwCursorPosition.Y, top);
    const std::wstring characters = console.cells({0, 0}, cells);
    const std::vector<WORD> attributes = console.colours({0, 0}, cells);
    ASSERT_EQ(characters.size(), cells);
    ASSERT_EQ(attributes.size(), cells);
    std::wstring history;
    for (SHORT row = 0; row < top; ++row) history += row_text(row);
    const auto row_kept = [&](SHORT row) {
        const auto at = static_cast<std::size_t>(row * width);
        const auto length = static_cast<std::size_t>(width);
        return characters.compare(at, length, history, at, length) == 0;
    };
    SHORT kept = 0;
    while (kept < top && row_kept(kept)) ++kept;
    EXPECT_EQ(kept, top) << "a row above the window lost its text: row " << kept;
    EXPECT_EQ(first_cell_unlike(attributes, old_colours, width, 0, top), "none") << "above the window";
    EXPECT_EQ(first_cell_unlike(characters, L' ', width, top, rows), "none") << "in the window or below it";
    EXPECT_EQ(first_cell_unlike(attributes, colours, width, top, rows), "none") << "in the window or below it";
    EXPECT_FALSE(screen->write_all("the next text").has_value());
    EXPECT_EQ(console.cells({0, top}, 14), L"the next text ");
}

// What is written reaches the console as the characters it stands for,
// whatever the console's code page, a character whose bytes come in two
// writes among them.
TEST(WindowsConsole, WrittenCharactersReachItWhole) {
    const ConsoleOutput console;
    const auto screen = file_sink(console.fd());
    EXPECT_FALSE(screen->clear_screen().has_value());
    for (const std::string_view part :
         {"--h\xc3\xa9llo --\xc3\x83\xc2\xa9 \xe2\x82", "\xac --\xc3\xbc\xf0\x9f", "\x98\x80."}) {
        EXPECT_FALSE(screen->write_all(part).has_value());
    }
    const std::wstring shown = L"--h\u00e9llo --\u00c3\u00a9 \u20ac --\u00fc\U0001F600.";
    EXPECT_EQ(console.cells({0, 0}, static_cast<DWORD>(shown.size())), shown);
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
    const std::wstring typed = L"\u20ac\U0001F600 \u00e9 \u20ac \U0001F600 \u00df\u00e9 \uff11\u0663\U0001F600x\r";
    const std::string utf8 =
        "\xe2\x82\xac\xf0\x9f\x98\x80 \xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xc3\x9f\xc3\xa9 "
        "\xef\xbc\x91\xd9\xa3\xf0\x9f\x98\x80x\r\n";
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
        EXPECT_EQ(run_command_line({}, input, output, errors, [] { return date(1997, 3, 15); }), c.status);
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
    console.type(L"\x1a 15\r");
    const ReadResult first = source.read_some(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, first.count), "\x1a 15\r\n");  // and so it is first in a line that holds more
    console.type(L"\x1a\r");
    const ReadResult end = source.read_some(buffer, sizeof buffer);
    EXPECT_FALSE(end.failure.has_value());
    EXPECT_EQ(end.count, 0u);
    EXPECT_TRUE(end.line_ended);  // by the console's echo of the Enter
}

}  // namespace
}  // namespace agecalc::testing
