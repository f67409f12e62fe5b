// The birth-date entry dialogue that every calculation runs before it
// computes: questions for day, month and two-digit year, each tested and
// asked again until it passes, and a loop that makes sure the day exists in
// the month.
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>

#include "console/console.h"

namespace agecalc {

// The two-digit years of birth count from this year: 60 is 1960, 105 is 2005.
inline constexpr int first_birth_year = 1900;

// Which questions a dialogue asks.
enum class Questions {
    year,            // the year alone
    month_and_year,  // the month, then the year
    whole_date,      // day, month, the day/month check, then the year
};

// How one calculation runs the dialogue.
struct EntryRules {
    Questions questions = Questions::whole_date;
    // The day the answers are taken against, from 1900 on: today, or New
    // Year's Eve 1997. The years accepted run up to its year, and a birth
    // date after it is refused.
    std::chrono::year_month_day reference_day;
    // Writes a line end just before the dialogue's last clear.
    bool line_end_before_last_clear = false;
};

// What the dialogue hands over. Numbers a variant does not ask keep their
// defaults (the 1st, January), so `date()` is always a real date.
struct BirthEntry {
    Word day_word;  // the day exactly as last typed (its first 64 bytes); empty when no day was asked
    int day = 1;
    int month = 1;
    int year = 0;  // as typed; the full year is first_birth_year + year
    int full_year() const { return first_birth_year + year; }
    std::chrono::year_month_day date() const {
        return std::chrono::year{full_year()} / std::chrono::month{static_cast<unsigned>(month)} /
               std::chrono::day{static_cast<unsigned>(day)};
    }
};

// Runs the dialogue on `console` under `rules`. It ends with the screen
// cleared and returns the birth date, a real date (February has at most 28
// days); it returns nothing when the input ends first.
std::optional<BirthEntry> enter_birth_date(Console& console, const EntryRules& rules);

// The value of a word of digits, never overflowing: values above a million,
// and every word of digits too long to be kept whole, are a million. A word
// with any other byte is 0.
inline int word_value(const Word& word) {
    constexpr int ceiling = 1'000'000;
    if (!word.all_digits()) return 0;
    if (word.cut_short()) return ceiling;
    int value = 0;
    for (const char digit : word.kept()) value = std::min(ceiling, value * 10 + (digit - '0'));
    return value;
}

}  // namespace agecalc
