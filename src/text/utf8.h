// What makes a run of bytes one UTF-8 character: shared by the menu, which
// reads one typed character at a time, and by the messages that show a
// person's own text back to them.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace agecalc {

// How many continuation bytes follow a UTF-8 lead byte; 0 for a single-byte
// character and for any byte that cannot start a multi-byte character
// (C0, C1 and F5 to FF never can).
constexpr int continuation_bytes_after(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return 0;
}

// Whether a byte continues a UTF-8 character (10xxxxxx).
constexpr bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// A well-formed UTF-8 character: how many bytes it takes, and the code point they hold.
struct Utf8Character {
    std::size_t length;  // 1 to 4
    char32_t code_point;
};

// The well-formed UTF-8 character that `text` starts with, or nothing when
// it starts with none: a byte that starts no character, a sequence cut short
// (by a byte that does not continue it, or by the end of `text`), an
// overlong form, a UTF-16 surrogate or a code point past U+10FFFF. Reads no
// byte past the end of `text`, which must not be empty.
constexpr std::optional<Utf8Character> first_character(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    if (lead < 0x80) return Utf8Character{1, lead};
    const int after = continuation_bytes_after(lead);
    if (after == 0 || text.size() <= static_cast<std::size_t>(after)) return std::nullopt;
    // The second byte's range is narrower after these leads: it rules out the
    // overlong forms (E0, F0), the surrogates (ED) and what lies past U+10FFFF (F4).
    const auto second = static_cast<unsigned char>(text[1]);
    const unsigned char lowest = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char highest = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (second < lowest || second > highest) return std::nullopt;
    // The lead's bits after its length marker (5, 4 or 3), then six from each continuation byte.
    auto code_point = static_cast<char32_t>(lead & (0x3Fu >> after));
    for (int k = 1; k <= after; ++k) {
        const char byte = text[static_cast<std::size_t>(k)];
        if (!is_continuation(byte)) return std::nullopt;
        code_point = code_point << 6 | (static_cast<unsigned char>(byte) & 0x3Fu);
    }
    return Utf8Character{static_cast<std::size_t>(after) + 1, code_point};
}

}  // namespace agecalc
