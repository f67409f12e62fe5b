// The console every part of the program talks through: buffered text output,
// word and character input with white space skipped, screen clearing and
// today's calendar date. The bytes come from a ByteSource and go to a
// ByteSink, so the same console serves the real terminal and a scripted test.
#pragma once

#include <array>
#include <chrono>
#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace agecalc {

// Where typed input comes from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to `capacity` bytes into `into`, waiting if none is ready yet.
    // Returns how many were read; 0 means the input has ended.
    virtual std::size_t read_some(char* into, std::size_t capacity) = 0;
};

// Where written output goes.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Hands every byte of `bytes` over, in order.
    virtual void write_all(std::string_view bytes) = 0;
};

// Today's local calendar date.
using Calendar = std::function<std::chrono::year_month_day()>;

class Console {
public:
    // `clear_sequence` is what clearing the screen writes (empty when the
    // output is no terminal); `calendar` answers today's date.
    Console(ByteSource& input, ByteSink& output, std::string clear_sequence, Calendar calendar);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Appends text to the output buffer; a full buffer is handed on at once.
    void write(std::string_view text);
    // Appends a number in decimal, with no padding and a minus sign if negative.
    void write_number(long number);
    // Writes each part in turn: texts as they are, integers as numbers.
    template <typename... Parts>
    void print(const Parts&... parts) {
        (write_part(parts), ...);
    }
    // Ends the line. It does not flush: output waits until input must be waited for.
    void end_line() { write("\n"); }
    // Blanks the window and puts the cursor at its top left.
    void clear_screen() { write(clear_sequence_); }

    // Skips white space and returns the next character: one byte, or all the
    // bytes of one UTF-8 character. Returns nothing at end of input.
    std::optional<std::string> read_character();
    // Skips white space and returns the bytes up to the next white space,
    // which stays in the input. Returns nothing at end of input.
    std::optional<std::string> read_word();

    // Today's local date, as the calendar given at construction tells it.
    std::chrono::year_month_day today() const { return calendar_(); }

    // Hands all buffered output to the sink.
    void flush();

private:
    void write_part(std::string_view text) { write(text); }
    void write_part(std::integral auto number) { write_number(static_cast<long>(number)); }

    // The next input byte without taking it, refilling the buffer (after a
    // flush, since the read may wait) when it is empty; nothing at end of input.
    std::optional<unsigned char> peek();
    void take() { ++in_begin_; }
    // Skips white space; returns false when the input ends first.
    bool skip_blanks();

    static constexpr std::size_t buffer_size = 64 * 1024;

    ByteSource& input_;
    ByteSink& output_;
    std::string clear_sequence_;
    Calendar calendar_;
    std::string out_;
    std::array<char, buffer_size> in_{};
    std::size_t in_begin_ = 0;
    std::size_t in_end_ = 0;
    bool input_ended_ = false;
};

}  // namespace agecalc
