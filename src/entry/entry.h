// The birth-date entry dialogue that every calculation runs before it
// computes: questions for day, month and two-digit year, each tested and
// asked again until it passes, and a loop that makes sure the day exists in
// the month.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "console/console.h"

namespace agecalc {

// Which questions a dialogue asks.
enum class Questions {
    year,            // the year alone
    month_and_year,  // the month, then the year
    whole_date,      // day, month, the day/month check, then the year
};

// How one calculation runs the dialogue.
struct EntryRules {
    Questions questions = Questions::whole_date;
    // The largest two-digit year value accepted (inclusive).
    int year_bound = 97;
    // When set, a birth date after this day is refused and the dialogue starts again.
    std::optional<std::chrono::year_month_day> latest_birth;
    // Writes a line end just before the dialogue's last clear.
    bool line_end_before_last_clear = false;
};

// The dialogue's rules for menu key `key` ('A' to 'I', upper case). The keys
// A to D measure on `today`, which must be given for them and be in 1900 or
// later: their year bound is today's year less 1900 and a birth after today
// is refused. The other keys do not use `today`.
EntryRules entry_rules(char key, std::optional<std::chrono::year_month_day> today = std::nullopt);

// What the dialogue hands over. Numbers a variant does not ask keep their
// defaults (the 1st, January), so `date()` is always a real date.
struct BirthEntry {
    Word day_word;  // the day exactly as last typed (its first 64 bytes); empty when no day was asked
    int day = 1;
    int month = 1;
    int year = 0;  // as typed; the full year is 1900 + year
    int full_year() const { return 1900 + year; }
    std::chrono::year_month_day date() const;
};

// How a calculation ended: with its result line, or cut off by the end of
// input (or a failed read) while it asked its questions, or by a clock that
// could not be read or used before them.
enum class Outcome { printed, input_ended };

// Runs the dialogue on `console` under `rules`. It ends with the screen
// cleared and returns the birth date, a real date (February has at most 28
// days); it returns nothing when the input ends first.
std::optional<BirthEntry> enter_birth_date(Console& console, const EntryRules& rules);

// Runs the dialogue under `rules` and, unless the input ends first, lets
// `print(entry)` write the result. Returns how the calculation ended.
template <typename Print>
Outcome run_calculation(Console& console, const EntryRules& rules, Print print) {
    const auto entry = enter_birth_date(console, rules);
    if (!entry) return Outcome::input_ended;
    print(*entry);
    return Outcome::printed;
}

// The value of a word of digits, never overflowing: values above a million,
// and every word of digits too long to be kept whole, are a million. A word
// with any other byte is 0.
int word_value(const Word& word);

}  // namespace agecalc
