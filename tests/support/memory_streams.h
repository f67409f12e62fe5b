// In-memory input and output for driving the program without a terminal:
// typed input from a string, written output into a string, and either of
// them failing after a chosen number of bytes, as a broken pipe or a full
// disk would.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "console/streams.h"

namespace agecalc {

inline constexpr std::size_t never = std::numeric_limits<std::size_t>::max();

// Hands out the bytes of a string, which it keeps a copy of, then reports
// the end of the input; or, once `fails_after` bytes have been handed out,
// fails every read from then on.
class StringSource final : public ByteSource {
public:
    explicit StringSource(std::string_view bytes, std::size_t fails_after = never)
        : bytes_(bytes), fails_after_(fails_after) {}
    ReadResult read_some(char* into, std::size_t capacity) override {
        if (handed_out_ >= fails_after_) return {0, Failure{"Input/output error"}};
        const std::size_t left = std::min(bytes_.size(), fails_after_) - handed_out_;
        const std::size_t count = std::min(capacity, left);
        std::memcpy(into, bytes_.data() + handed_out_, count);
        handed_out_ += count;
        return {count, std::nullopt};
    }

private:
    std::string bytes_;
    std::size_t fails_after_;
    std::size_t handed_out_ = 0;
};

// Collects everything written, in order; or, once `fails_after` bytes have
// been taken, takes no more and fails every write from then on. Given a
// `clear_mark`, it is a screen (and so a terminal) with a window of
// `window`'s size, and a clear appends the mark to the text.
class StringSink final : public ByteSink {
public:
    explicit StringSink(std::optional<std::string> clear_mark = std::nullopt, std::size_t fails_after = never,
                        WindowSize window = {})
        : clear_mark_(std::move(clear_mark)), fails_after_(fails_after), window_(window) {}
    WindowSize window_size() const override { return window_; }
    std::optional<Failure> write_all(std::string_view bytes) override { return take(bytes); }
    bool is_terminal() const override { return clear_mark_.has_value(); }
    bool is_screen() const override { return clear_mark_.has_value(); }
    std::optional<Failure> clear_screen() override { return take(*clear_mark_); }
    const std::string& text() const { return text_; }
    // How many writes were asked for after one had failed.
    std::size_t writes_after_failure() const { return writes_after_failure_; }

private:
    std::optional<Failure> take(std::string_view bytes) {
        if (failed_) ++writes_after_failure_;
        const std::size_t room = fails_after_ - std::min(fails_after_, text_.size());
        text_.append(bytes.substr(0, room));
        if (bytes.size() <= room) return std::nullopt;
        failed_ = true;
        return Failure{"No space left on device"};
    }

    std::optional<std::string> clear_mark_;
    std::size_t fails_after_;
    WindowSize window_;
    std::string text_;
    bool failed_ = false;
    std::size_t writes_after_failure_ = 0;
};

}  // namespace agecalc
