// Tables with one row for each menu key from A to I, looked up by key.
#pragma once

#include <cstddef>

namespace agecalc {

inline constexpr char first_key = 'A';
inline constexpr char last_key = 'I';
inline constexpr std::size_t key_count = last_key - first_key + 1;

// Whether `key` (upper case) is one of the calculations' keys.
constexpr bool is_calculation_key(char key) { return key >= first_key && key <= last_key; }

// The row of `key` in a table of `key_count` rows ordered from A; `key`
// must be a calculation key.
constexpr std::size_t row_of(char key) { return static_cast<std::size_t>(key - first_key); }

// Whether each row of `table` names its own key, A first: lets a
// static_assert keep a table in the order that row_of() expects.
template <typename Table>
constexpr bool rows_follow_keys(const Table& table) {
    if (table.size() != key_count) return false;
    for (std::size_t row = 0; row < table.size(); ++row) {
        if (table[row].key != static_cast<char>(first_key + static_cast<char>(row))) return false;
    }
    return true;
}

}  // namespace agecalc
