// The byte streams behind the console: where typed input comes from and
// where written output goes. The platform's files implement them for the
// real process, and the tests for scripted sessions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace agecalc {

// Why something the session needs failed: a read, a write or a reading of
// the clock, in the system's own words ("No space left on device"), or why
// the date the clock gave cannot be used.
struct Failure {
    std::string reason;
};

// What one read brought: `count` bytes, 0 at the end of the input, unless it failed.
struct ReadResult {
    std::size_t count = 0;
    std::optional<Failure> failure;
    // At the end of the input: whether what ended it has ended the line on
    // the screen already, as the Enter after Ctrl+Z does, which a Windows
    // console echoes.
    bool line_ended = false;
};

// Where typed input comes from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to `capacity` bytes into `into`, waiting if none is ready yet.
    virtual ReadResult read_some(char* into, std::size_t capacity) = 0;
};

// The size of the window that a screen shows, in character cells: its rows,
// and the columns at which a line wraps. The usual size, for a screen that
// cannot tell its own, is the one the program's texts are laid out for.
struct WindowSize {
    int rows = 25;
    int columns = 80;
};

// Where written output goes.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Hands every byte of `bytes` over, in order. Returns the failure, if
    // one stopped it.
    virtual std::optional<Failure> write_all(std::string_view bytes) = 0;
    // Whether this sink is a terminal that a person reads, on which the last
    // line is ended at the close, so that a shell prompt starts on a line of
    // its own. Every screen is a terminal; not every terminal can be cleared.
    virtual bool is_terminal() const { return false; }
    // Whether this sink is a screen that clear_screen() blanks. Only a
    // screen is ever cleared, so that piped output holds no escape codes.
    virtual bool is_screen() const { return false; }
    // Blanks the screen and puts the cursor at its top left; everything
    // written before has been handed over already.
    virtual std::optional<Failure> clear_screen() { return std::nullopt; }
    // The size of a screen's window as it is now: the usual size where the
    // system cannot tell.
    virtual WindowSize window_size() const { return {}; }
};

}  // namespace agecalc
