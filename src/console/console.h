// The console every part of the program talks through: buffered text output,
// word and character input with white space skipped, screen clearing and
// today's calendar date. The bytes come from a ByteSource and go to a
// ByteSink, so the same console serves the real terminal and a scripted test.
// A failed read or write, or a clock that cannot be read or used, ends the
// session the way the end of the input does, and close() then reports it.
#pragma once

#include <array>
#include <chrono>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "console/streams.h"
#include "text/utf8.h"

namespace agecalc {

// What a calendar answers: today's local date, or why the system's clock
// could not tell it.
using CalendarAnswer = std::variant<std::chrono::year_month_day, Failure>;
// Tells today's local calendar date each time it is called.
using Calendar = std::function<CalendarAnswer()>;

// A line of the program's own to the user, for the standard error:
// "agecalc: ", `text` and a line end. Every message of the program is one,
// or begins with one. It is a std::string; or, for the one line that must
// be there when no memory is left (platform/platform.h), a `Line` of fixed
// room made at compile time.
template <typename Line = std::string>
constexpr Line message_line(std::string_view text) {
    Line line;
    line.append("agecalc: ").append(text).append("\n");
    return line;
}

// The line that tells of a failure, such as "agecalc: write error: No space
// left on device" and a line end; `what` is "read error", "write error",
// "cannot read the clock" or "cannot use the clock".
std::string failure_line(std::string_view what, const Failure& failure);

// One word of input, of which the first `capacity` bytes are kept: enough
// for any number the program asks for, whatever is typed. The bytes live
// inside the object, so a view of them lasts as long as the Word does.
class Word {
public:
    static constexpr std::size_t capacity = 64;

    // The bytes kept: the whole word when it was no longer than `capacity`.
    std::string_view kept() const { return {bytes_.data(), size_}; }
    // Whether the word ran on past the bytes kept.
    bool cut_short() const { return cut_short_; }
    // Whether every byte of the whole word, kept or not, is a digit 0 to 9.
    bool all_digits() const { return all_digits_; }

    // Makes this the empty word again.
    void clear() {
        size_ = 0;
        cut_short_ = false;
        all_digits_ = true;
    }

    // Adds the next byte of the word.
    void add(char byte) {
        all_digits_ &= byte >= '0' && byte <= '9';
        if (size_ < capacity) {
            bytes_[size_++] = byte;
        } else {
            cut_short_ = true;
        }
    }

private:
    std::array<char, capacity> bytes_{};
    std::uint8_t size_ = 0;
    bool cut_short_ = false;
    bool all_digits_ = true;
};

// One character typed at the menu: a single byte, or the bytes of one UTF-8 character.
class Character {
public:
    std::string_view bytes() const { return {bytes_.data(), size_}; }
    void add(char byte) { bytes_[size_++] = byte; }  // at most four bytes: the longest UTF-8 character

private:
    std::array<char, 4> bytes_{};
    std::uint8_t size_ = 0;
};

class Console {
public:
    // Reads from `input`, writes to `output`, and tells `errors` of a failed
    // read or write when it closes; `calendar` answers today's date.
    Console(ByteSource& input, ByteSink& output, ByteSink& errors, Calendar calendar);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Appends text to the output buffer; a full buffer is handed on at once.
    void write(std::string_view text) {
        if (output_is_screen_) keep_on_screen(text);
        if (text.size() <= out_.size() - out_size_) {
            std::memcpy(out_.data() + out_size_, text.data(), text.size());
            out_size_ += text.size();
        } else {
            write_through_full_buffers(text);
        }
    }
    // Appends a number in decimal, with no padding and a minus sign if negative.
    void write_number(long number) {
        if (out_.size() - out_size_ < longest_number || output_is_screen_) {
            format_then_write(number);
            return;
        }
        // Where the longest number fits, the digits go straight into the buffer.
        out_size_ += put_decimal(number, out_.data() + out_size_);
    }
    // Writes each part in turn: texts as they are, integers as numbers.
    template <typename... Parts>
    void print(const Parts&... parts) {
        (write_part(parts), ...);
    }
    // Ends the line. It does not flush: output waits until input must be waited for.
    void end_line() { write("\n"); }
    // Ends the line once the input has ended, so that a shell prompt starts
    // on a line of its own; but not on a screen whose line is ended already,
    // as the Enter after Ctrl+Z at a Windows console ends it (the console
    // echoes it), where a line end would leave a blank line.
    void end_line_at_end_of_input();
    // Blanks the window and puts the cursor at its top left, when the output
    // is a screen; otherwise does nothing.
    void clear_screen() {
        if (output_is_screen_) flush_and_clear_screen();
    }
    // What the screen shows: the text written on it since it was last
    // cleared (or since the session began); an empty text when the output
    // is no screen, which shows nothing. Nothing when more was written than
    // is kept, which is more than a window holds.
    std::optional<std::string_view> screen_text() const {
        if (screen_text_size_ > screen_text_.size()) return std::nullopt;
        return std::string_view(screen_text_.data(), screen_text_size_);
    }
    // The size of the screen's window now; the usual size (WindowSize's
    // own) when the output is no screen.
    WindowSize window_size() const { return output_is_screen_ ? output_.window_size() : WindowSize{}; }

    // Skips white space and returns the next character. Returns nothing at
    // the end of the input, after a failed read and after a failed write.
    std::optional<Character> read_character() {
        if (!skip_blanks()) return std::nullopt;
        Character character;
        const char lead = in_[in_begin_++];
        character.add(lead);
        // A malformed sequence ends at the first byte that does not continue it.
        for (int left = continuation_bytes_after(static_cast<unsigned char>(lead)); left > 0; --left) {
            if (in_begin_ == in_end_ && !refill()) break;
            if (!is_continuation(in_[in_begin_])) break;
            character.add(in_[in_begin_++]);
        }
        return character;
    }
    // Skips white space and reads the word up to the next white space, which
    // stays in the input, into `word`. Returns false, with `word` empty, as
    // read_character() returns nothing.
    bool read_word(Word& word) {
        word.clear();
        if (!skip_blanks()) return false;
        // The word runs on into the next read when it reaches the end of this one.
        do {
            std::size_t next = in_begin_;
            const std::size_t end = in_end_;
            for (; next < end && !is_blank(in_[next]); ++next) word.add(in_[next]);
            in_begin_ = next;
        } while (in_begin_ == in_end_ && refill());
        return true;
    }

    // Today's local date, as the calendar given at construction tells it.
    // Returns nothing when the clock cannot tell it, which ends the session
    // as a failed read does: nothing more is read, and close() says
    // "agecalc: cannot read the clock: ..." and returns 1.
    std::optional<std::chrono::year_month_day> today();
    // Ends the session for a failure of what the session needs, as a failed
    // read does; close() tells it as "agecalc: `what`: reason". Only the
    // first failure of a session is told.
    void end_with_failure(std::string_view what, const Failure& failure);

    // Hands all buffered output to the sink.
    void flush();

    // Ends the session that would end with `status`: on a terminal, ends the
    // last line so that a shell prompt starts on a line of its own; hands
    // over what is left; and, if a read or write failed, says so on the
    // error sink ("agecalc: write error: ..."). Returns `status`, or 1
    // after a failure.
    int close(int status);

private:
    void write_part(std::string_view text) { write(text); }
    void write_part(std::integral auto number) { write_number(static_cast<long>(number)); }

    // Hands over what is buffered, forgets what the screen showed, and
    // clears it.
    void flush_and_clear_screen();
    // Keeps `text`, written on the screen, as far as there is room.
    void keep_on_screen(std::string_view text);
    // The digits and sign of the longest number.
    static constexpr std::size_t longest_number = std::numeric_limits<long>::digits10 + 2;
    // Puts `number` in decimal at `into`, which has room for longest_number
    // bytes; returns how many it took. (std::to_chars would do, but g++ 14
    // copies its table of digit pairs onto the stack at every call, which
    // costs more than the digits.)
    static std::size_t put_decimal(long number, char* into) {
        static constexpr std::string_view pairs =
            "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
            "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
            "8081828384858687888990919293949596979899";
        unsigned long rest = number < 0 ? 0UL - static_cast<unsigned long>(number) : static_cast<unsigned long>(number);
        if (number < 0) *into = '-';
        const std::size_t size = static_cast<std::size_t>(number < 0) + digit_count(rest);  // the sign, and the digits
        // The digits go in from the last two back.
        char* last = into + size;
        for (; rest >= 100; rest /= 100) {
            last -= 2;
            std::memcpy(last, &pairs[static_cast<std::size_t>(rest % 100) * 2], 2);
        }
        if (rest >= 10) {
            std::memcpy(last - 2, &pairs[static_cast<std::size_t>(rest) * 2], 2);
        } else {
            last[-1] = static_cast<char>('0' + rest);
        }
        return size;
    }
    // How many decimal digits `value` has; four at a time, the first four by comparing alone.
    static std::size_t digit_count(unsigned long value) {
        for (std::size_t count = 1;; count += 4) {
            if (value < 10) return count;
            if (value < 100) return count + 1;
            if (value < 1000) return count + 2;
            if (value < 10000) return count + 3;
            value /= 10000;
        }
    }
    // Writes a number whose digits cannot go straight into the buffer, which
    // may not have room for them, or which a screen keeps too: they are
    // formatted apart, then written as a text.
    void format_then_write(long number);
    // Writes `text`, which does not fit in what is left of the buffer,
    // handing on each buffer as it fills.
    void write_through_full_buffers(std::string_view text);
    // Take note of a failure. After a failed read nothing more is read;
    // after a failed write nothing more is written or read, and what was
    // waiting to be written is dropped.
    void fail_to_read(const Failure& failure);
    void fail_to_write(const Failure& failure);
    // Refills the empty input buffer (after a flush, since the read may
    // wait); false at the end of the input or after a failure.
    bool refill();
    // Skips white space; false when the input ends first.
    bool skip_blanks() {
        do {
            std::size_t next = in_begin_;
            const std::size_t end = in_end_;
            while (next < end && is_blank(in_[next])) ++next;
            in_begin_ = next;
            if (next < end) return true;
        } while (refill());
        return false;
    }
    // White space as the C locale knows it: blank, tab, line feed, vertical
    // tab, form feed and carriage return; told by one test of a bit each.
    static bool is_blank(char byte) {
        constexpr std::uint64_t blanks =
            1ULL << ' ' | 1ULL << '\t' | 1ULL << '\n' | 1ULL << '\v' | 1ULL << '\f' | 1ULL << '\r';
        const auto code = static_cast<unsigned char>(byte);
        return code <= ' ' && (blanks >> code & 1U) != 0;
    }

    static constexpr std::size_t buffer_size = std::size_t{64} * 1024;

    ByteSource& input_;
    ByteSink& output_;
    ByteSink& errors_;
    Calendar calendar_;
    bool output_is_terminal_;
    bool output_is_screen_;
    std::array<char, buffer_size> out_;
    std::size_t out_size_ = 0;
    char last_written_ = '\n';  // the last byte handed over, or the line end that ended the input on the screen
    std::array<char, buffer_size> in_;
    std::size_t in_begin_ = 0;
    std::size_t in_end_ = 0;
    bool input_over_ = false;
    bool output_broken_ = false;
    std::string failure_message_;
    // What the screen shows since its last clear; a size past the array's
    // says that more was written than it holds.
    std::array<char, 1024> screen_text_;
    std::size_t screen_text_size_ = 0;
};

}  // namespace agecalc
