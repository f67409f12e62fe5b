#include "console/console.h"

#include <charconv>
#include <utility>

namespace agecalc {

namespace {

// White space as the C locale knows it: blank, tab, line feed, vertical tab,
// form feed and carriage return.
bool is_blank(unsigned char byte) {
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

// How many continuation bytes follow a UTF-8 lead byte; 0 for a single-byte
// character and for any byte that cannot start a multi-byte character.
int continuation_bytes_after(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return 0;
}

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

Console::Console(ByteSource& input, ByteSink& output, std::string clear_sequence, Calendar calendar)
    : input_(input), output_(output), clear_sequence_(std::move(clear_sequence)), calendar_(std::move(calendar)) {
    out_.reserve(buffer_size);
}

Console::~Console() { flush(); }

void Console::write(std::string_view text) {
    out_.append(text);
    if (out_.size() >= buffer_size) flush();
}

void Console::write_number(long number) {
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    write(std::string_view(digits.data(), static_cast<std::size_t>(result.ptr - digits.data())));
}

void Console::flush() {
    if (out_.empty()) return;
    output_.write_all(out_);
    out_.clear();
}

std::optional<unsigned char> Console::peek() {
    if (in_begin_ == in_end_) {
        if (input_ended_) return std::nullopt;
        // The read below may wait for the user, who must see every prompt first.
        flush();
        in_begin_ = 0;
        in_end_ = input_.read_some(in_.data(), in_.size());
        if (in_end_ == 0) {
            input_ended_ = true;
            return std::nullopt;
        }
    }
    return static_cast<unsigned char>(in_[in_begin_]);
}

bool Console::skip_blanks() {
    for (auto byte = peek(); byte; byte = peek()) {
        if (!is_blank(*byte)) return true;
        take();
    }
    return false;
}

std::optional<std::string> Console::read_character() {
    if (!skip_blanks()) return std::nullopt;
    const unsigned char lead = *peek();
    std::string character(1, static_cast<char>(lead));
    take();
    // A malformed sequence ends at the first byte that does not continue it.
    for (int left = continuation_bytes_after(lead); left > 0; --left) {
        const auto next = peek();
        if (!next || !is_continuation(*next)) break;
        character.push_back(static_cast<char>(*next));
        take();
    }
    return character;
}

std::optional<std::string> Console::read_word() {
    if (!skip_blanks()) return std::nullopt;
    std::string word;
    for (auto byte = peek(); byte && !is_blank(*byte); byte = peek()) {
        word.push_back(static_cast<char>(*byte));
        take();
    }
    return word;
}

}  // namespace agecalc
