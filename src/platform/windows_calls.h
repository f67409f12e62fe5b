// The system calls through which the Windows console finds, reads and
// writes its standard handles, words the errors it meets, and reads the
// local date. They are the
// system's own; a test puts a fake in the place of one to have the system
// answer as it seldom does (a full disk, a write that takes only part, a
// read that brings nothing, a clock at the edge of
// the calendar), or to tell the system's words from the
// console's own where wine's words are the same ("Broken pipe").
// Only the Windows side of the console and its tests include this.
#pragma once

#include <windows.h>

namespace agecalc {

// How many UTF-16 units the system's words for an error may take, the
// null that ends them among them: the room that FormatMessageW is given.
inline constexpr DWORD system_words_units = 256;

// How many UTF-16 units one read of a console holds, the second half of a
// surrogate pair that ends its room among them.
inline constexpr DWORD console_read_units = 4096;

struct WindowsCalls {
    decltype(&::GetConsoleMode) get_console_mode = &::GetConsoleMode;
    decltype(&::ReadConsoleW) read_console = &::ReadConsoleW;
    decltype(&::WriteConsoleW) write_console = &::WriteConsoleW;
    decltype(&::WriteFile) write_file = &::WriteFile;
    // Those that clear a console's window and the rows below it (a test's
    // fake console has a buffer of its own, taller than its window, to see
    // every cell of it, those above the window among them).
    decltype(&::GetConsoleScreenBufferInfo) get_screen_buffer_info = &::GetConsoleScreenBufferInfo;
    decltype(&::FillConsoleOutputCharacterW) fill_characters = &::FillConsoleOutputCharacterW;
    decltype(&::FillConsoleOutputAttribute) fill_attributes = &::FillConsoleOutputAttribute;
    decltype(&::SetConsoleCursorPosition) set_cursor_position = &::SetConsoleCursorPosition;
    decltype(&::GetLocalTime) get_local_time = &::GetLocalTime;
    // The system's words for an error (a test's fake sees the flags, the
    // language and the room that it is asked with).
    decltype(&::FormatMessageW) format_message = &::FormatMessageW;
};

// The calls in use: the system's, but for any that a test has replaced.
WindowsCalls& windows_calls();

}  // namespace agecalc
