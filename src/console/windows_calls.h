// The system calls through which the Windows console finds, reads and
// writes its standard handles. They are the system's own; a test puts a
// fake in the place of one to have the system answer as it seldom does (a
// full disk, a write that takes only part, a read that brings nothing).
// Only the Windows side of the console and its tests include this.
#pragma once

#include <windows.h>

namespace agecalc {

struct WindowsCalls {
    decltype(&::GetConsoleMode) get_console_mode = &::GetConsoleMode;
    decltype(&::ReadConsoleW) read_console = &::ReadConsoleW;
    decltype(&::WriteConsoleW) write_console = &::WriteConsoleW;
    decltype(&::WriteFile) write_file = &::WriteFile;
};

// The calls in use: the system's, but for any that a test has replaced.
WindowsCalls& windows_calls();

}  // namespace agecalc
