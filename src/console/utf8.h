// What makes a run of bytes one UTF-8 character: shared by the menu, which
// reads one typed character at a time, and by the messages that show a
// person's own text back to them.
#pragma once

#include <cstddef>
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

// The length (1 to 4) of the well-formed UTF-8 character that `text` starts
// with, or 0 when it starts with none: a byte that starts no character, a
// sequence cut short, an overlong form, a UTF-16 surrogate or a code point
// past U+10FFFF. `text` must not be empty.
constexpr std::size_t well_formed_length(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    if (lead < 0x80) return 1;
    const int after = continuation_bytes_after(lead);
    if (after == 0 || text.size() <= static_cast<std::size_t>(after)) return 0;
    // The second byte's range is narrower after these leads: it rules out the
    // overlong forms (E0, F0), the surrogates (ED) and what lies past U+10FFFF (F4).
    const auto second = static_cast<unsigned char>(text[1]);
    const unsigned char lowest = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char highest = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (second < lowest || second > highest) return 0;
    for (int k = 2; k <= after; ++k) {
        if (!is_continuation(text[static_cast<std::size_t>(k)])) return 0;
    }
    return static_cast<std::size_t>(after) + 1;
}

}  // namespace agecalc
