// In-memory input and output for driving the program without a terminal:
// typed input from a string, written output into a string.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "console/console.h"

namespace agecalc {

// Hands out the bytes of a string, which it keeps a copy of, then reports
// end of input.
class StringSource final : public ByteSource {
public:
    explicit StringSource(std::string_view bytes) : bytes_(bytes) {}
    std::size_t read_some(char* into, std::size_t capacity) override {
        const std::size_t count = std::min(capacity, bytes_.size() - handed_out_);
        std::memcpy(into, bytes_.data() + handed_out_, count);
        handed_out_ += count;
        return count;
    }

private:
    std::string bytes_;
    std::size_t handed_out_ = 0;
};

// Collects everything written, in order.
class StringSink final : public ByteSink {
public:
    void write_all(std::string_view bytes) override { text_.append(bytes); }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace agecalc
