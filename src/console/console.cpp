/*
 * Buffers output and input, which meet in refill(): it flushes before it reads. A failed read,
 * write or clock goes through end_with_failure(), which keeps the message and sets input_over_, so
 * the session winds down as at the end of the input; a failed write also sets output_broken_,
 * which stops further output. close() comes last, since it alone puts the kept message on errors_.
 */
#include "console/console.h"

#include <algorithm>
#include <utility>

namespace agecalc {

std::string failure_line(std::string_view what, const Failure& failure) {
    return message_line(std::string(what).append(": ").append(failure.reason));
}

Console::Console(ByteSource& input, ByteSink& output, ByteSink& errors, Calendar calendar)
    : input_(input),
      output_(output),
      errors_(errors),
      calendar_(std::move(calendar)),
      output_is_terminal_(output.is_terminal()),
      output_is_screen_(output.is_screen()) {}

void Console::write_through_full_buffers(std::string_view text) {
    // Each pass fills the buffer or finishes the text: with 65530 bytes held and 10 to add, 6 go
    // in, a flush empties the buffer, and 4 follow. If that flush fails, the rest is dropped.
    while (!text.empty() && !output_broken_) {
        const std::size_t room = std::min(text.size(), out_.size() - out_size_);
        std::memcpy(out_.data() + out_size_, text.data(), room);
        out_size_ += room;
        text.remove_prefix(room);
        if (out_size_ == out_.size()) flush();
    }
}

void Console::format_then_write(long number) {
    std::array<char, longest_number> digits;
    write(std::string_view(digits.data(), put_decimal(number, digits.data())));
}

void Console::keep_on_screen(std::string_view text) {
    // The size may run past the array, so it is capped here to keep the subtraction below from
    // wrapping. With 1000 bytes kept and 100 more written, 24 are copied and the size becomes
    // 1100, at which screen_text() returns nothing.
    const std::size_t kept = std::min(screen_text_size_, screen_text_.size());
    std::memcpy(screen_text_.data() + kept, text.data(), std::min(text.size(), screen_text_.size() - kept));
    screen_text_size_ += text.size();
}

void Console::flush_and_clear_screen() {
    flush();
    screen_text_size_ = 0;
    if (output_broken_) return;
    if (const auto failure = output_.clear_screen()) fail_to_write(*failure);
}

void Console::end_line_at_end_of_input() {
    const bool screen_line_ended = output_is_screen_ && out_size_ == 0 && last_written_ == '\n';
    if (!screen_line_ended) end_line();
}

void Console::flush() {
    if (out_size_ == 0) return;
    if (output_broken_) {
        out_size_ = 0;
        return;
    }
    const auto failure = output_.write_all(std::string_view(out_.data(), out_size_));
    // Taken before the size is zeroed, because close() needs the last byte once the buffer is
    // empty.
    last_written_ = out_[out_size_ - 1];
    out_size_ = 0;
    if (failure) fail_to_write(*failure);
}

void Console::end_with_failure(std::string_view what, const Failure& failure) {
    if (failure_message_.empty()) failure_message_ = failure_line(what, failure);
    input_over_ = true;
}

void Console::fail_to_read(const Failure& failure) { end_with_failure("read error", failure); }

std::optional<std::chrono::year_month_day> Console::today() {
    const CalendarAnswer answer = calendar_();
    if (const auto* failure = std::get_if<Failure>(&answer)) {
        end_with_failure("cannot read the clock", *failure);
        return std::nullopt;
    }
    return std::get<std::chrono::year_month_day>(answer);
}

void Console::fail_to_write(const Failure& failure) {
    end_with_failure("write error", failure);
    output_broken_ = true;
    out_size_ = 0;        // the output it belonged to can never be complete
    in_begin_ = in_end_;  // nor can any answer typed ahead be shown a reply
}

int Console::close(int status) {
    if (output_is_terminal_ && !output_broken_ && (out_size_ > 0 ? out_[out_size_ - 1] : last_written_) != '\n') {
        end_line();
    }
    // This flush can fail too, so the message is checked only afterwards.
    flush();
    if (failure_message_.empty()) return status;
    errors_.write_all(failure_message_);  // nowhere is left to report it if this fails too
    return 1;
}

bool Console::refill() {
    if (input_over_) return false;
    // The read below may wait for the user, who must see every prompt first.
    flush();
    if (input_over_) return false;  // the flush failed
    in_begin_ = 0;
    in_end_ = 0;
    const ReadResult got = input_.read_some(in_.data(), in_.size());
    if (got.failure) {
        fail_to_read(*got.failure);
        return false;
    }
    in_end_ = got.count;
    // A count of 0 is final: later calls return at the top without reading again.
    input_over_ = got.count == 0;
    if (got.line_ended) last_written_ = '\n';  // the screen's line, that is, as the echo left it
    return !input_over_;
}

}  // namespace agecalc
