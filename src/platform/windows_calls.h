// The system calls through which the Windows console finds, reads and
// writes its standard handles, words the errors it meets, reads the local
// date, splits the command line and asks which characters the system
// knows. They are the system's own; a test puts a fake in the place of one
// to have the system answer as it seldom does (a full disk, a write that
// takes only part, a read that brings nothing, a clock at the edge of the
// calendar, no memory to split the command line, tables that lack a
// character), or to tell the system's words from the console's own where
// wine's words are the same ("Broken pipe"). Only the Windows side of the
// console and its tests include this.
#pragma once

#include <windows.h>

#include <cstdint>

// The C runtime's start-up settings that __wgetmainargs takes: whether a
// failed malloc calls the new handler (here: no, as for main()).
struct CRuntimeStartUp {
    int new_mode;
};

// msvcrt's (and the UCRT's) splitting of the UTF-16 command line into the
// arguments, the program's name first, that it gives a wmain() program; no
// public header declares it. Wildcards are expanded when asked. Returns 0,
// or -1 when there is no memory for them.
extern "C" int __wgetmainargs(int* count, wchar_t*** arguments, wchar_t*** environment, int expand_wildcards,
                              CRuntimeStartUp* start_up);

namespace agecalc {

// How many UTF-16 units the system's words for an error may take, the
// null that ends them among them: the room that FormatMessageW is given.
inline constexpr DWORD system_words_units = 256;

// How many UTF-16 units one read of a console holds, the second half of a
// surrogate pair that ends its room among them.
inline constexpr DWORD console_read_units = 4096;

// ICU's u_charType: Unicode's general category of a whole character, 0
// (U_UNASSIGNED) for a code point that Unicode has not assigned.
using CharacterCategoryCall = std::int8_t (*)(std::int32_t);

// u_charType in the ICU that Windows carries (icu.dll, from Windows 10
// 1903 on), looked for the first time it is asked for; null where the
// system has none (wine 8 among them).
CharacterCategoryCall system_character_category();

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
    // The C runtime's splitting of the command line (a test's fake has no
    // memory for it).
    decltype(&::__wgetmainargs) split_command_line = &::__wgetmainargs;
    // The system's tables of characters: the type of each UTF-16 unit, and
    // the category of a whole character where the system has it.
    decltype(&::GetStringTypeW) get_string_type = &::GetStringTypeW;
    decltype(&system_character_category) character_category = &system_character_category;
};

// The calls in use: the system's, but for any that a test has replaced.
WindowsCalls& windows_calls();

}  // namespace agecalc
