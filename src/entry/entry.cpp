#include "entry/entry.h"

#include <array>

#include "day_count/day_count.h"

namespace agecalc {

using namespace std::chrono;

namespace {

// One question of the dialogue: its prompt, whether a line end follows the
// answer, the range its value must lie in and the message for a value outside it.
struct Question {
    std::string_view prompt;
    bool line_end_after_answer;
    int low;
    int high;
    std::string_view range_message;
    bool range_message_names_bound;
};

constexpr Question day_question{.prompt = "\n\n Please enter your 'DAY' of birth\n then press 'ENTER' key: ",
                                .line_end_after_answer = false,
                                .low = 1,
                                .high = 31,
                                .range_message = "\n DAY must be in range 1-31",
                                .range_message_names_bound = false};

constexpr Question month_question{
    .prompt = "\n\n Please enter your 'MONTH' of birth in range 1-12\n then press 'ENTER' key: ",
    .line_end_after_answer = true,
    .low = 1,
    .high = 12,
    .range_message = "\n MONTH must be in range 1-12",
    .range_message_names_bound = false};

Question year_question(int bound) {
    return {.prompt = "\n\n Please enter your 'YEAR' of birth,last two digit only\n then press 'ENTER' key: ",
            .line_end_after_answer = true,
            .low = 0,
            .high = bound,
            .range_message = "\n YEAR must be two digit in range 00-",
            .range_message_names_bound = true};
}

// Asks `question` until a word of digits with a value in range is typed,
// and leaves the last word typed in `typed`. The screen is cleared after
// every answer, so a message stands alone above the repeated prompt.
// Returns the value, or nothing at end of input. It is compiled into each
// question that asks it, where the question's prompt, line end and range
// are known: that makes asking a third cheaper than a call would.
[[gnu::always_inline]] inline std::optional<int> ask(Console& console, const Question& question, Word& typed) {
    for (;;) {
        console.write(question.prompt);
        if (!console.read_word(typed)) return std::nullopt;
        if (question.line_end_after_answer) console.end_line();
        console.clear_screen();
        if (!typed.all_digits()) {
            console.write("\n Must be an integer number");
            continue;
        }
        const int value = word_value(typed);
        if (value >= question.low && value <= question.high) return value;
        console.write(question.range_message);
        if (question.range_message_names_bound) console.write_number(question.high);
    }
}

// The largest two-digit year accepted: that of the reference day.
int year_bound(year_month_day reference_day) { return static_cast<int>(reference_day.year()) - first_birth_year; }

bool is_month(int month) { return month >= 1 && month <= 12; }

// The checks of the day/month loop, in the order they run. A day below 1
// fires the first two in any month; the last one catches a month outside 1
// to 12, which only a word typed inside the loop can give.
bool needs_day_up_to_31(int day, int month) { return day < 1 || (day > 31 && days_in_common_year_month(month) == 31); }
bool needs_day_up_to_30(int day, int month) { return day < 1 || (day > 30 && days_in_common_year_month(month) == 30); }
bool needs_february_day(int day, int month) { return month == 2 && (day < 1 || day > 28); }
bool needs_month(int /*day*/, int month) { return !is_month(month); }

// A check and the request it writes when it fires, before day and month are read again.
struct Check {
    bool (*fires)(int day, int month);
    std::string_view request;
};

constexpr std::array<Check, 4> day_month_checks{{
    {needs_day_up_to_31, "Please enter 'DAY' in range 1-31: \nenter day : "},
    {needs_day_up_to_30, " Please enter 'DAY' in range 1-30 for month 4, 6, 9, and 11: \n enter day : "},
    {needs_february_day, "Please enter number in range 1-28 for Feb.: \nenter day : "},
    {needs_month, "Please enter 'MONTH' in range 1-12: \nenter day : "},
}};

bool is_real_day_of_month(int day, int month) {
    return is_month(month) && day >= 1 && day <= days_in_common_year_month(month);
}

// Reads day and month again after a check's request. The words get no test
// of their own; one that is not all digits counts as 0, which the checks then
// ask again for. Returns false at end of input.
bool reread_day_and_month(Console& console, BirthEntry& entry) {
    if (!console.read_word(entry.day_word)) return false;
    entry.day = word_value(entry.day_word);
    console.write("enter month again : ");
    Word month;
    if (!console.read_word(month)) return false;
    console.end_line();
    entry.month = word_value(month);
    return true;
}

// Runs the day/month checks, pass after pass, until the day exists in the
// month; none of them fires on a day that exists, so such a day needs no
// pass. Nothing here clears the screen. Returns false at end of input.
bool settle_day_and_month(Console& console, BirthEntry& entry) {
    while (!is_real_day_of_month(entry.day, entry.month)) {
        for (const Check& check : day_month_checks) {
            if (!check.fires(entry.day, entry.month)) continue;
            console.write(check.request);
            if (!reread_day_and_month(console, entry)) return false;
        }
    }
    return true;
}

// Asks the questions of `questions` into `entry`, each answer leaving the
// screen cleared. Returns false at end of input.
bool ask_questions(Console& console, Questions questions, int year_bound, BirthEntry& entry) {
    Word typed;  // the month's or the year's word, of which only the value is kept
    if (questions == Questions::whole_date) {
        const auto day = ask(console, day_question, entry.day_word);
        if (!day) return false;
        console.clear_screen();
        entry.day = *day;
    }
    if (questions != Questions::year) {
        const auto month = ask(console, month_question, typed);
        if (!month) return false;
        console.clear_screen();
        entry.month = *month;
    }
    if (questions == Questions::whole_date && !settle_day_and_month(console, entry)) return false;
    const auto year = ask(console, year_question(year_bound), typed);
    if (!year) return false;
    entry.year = *year;
    return true;
}

}  // namespace

std::optional<BirthEntry> enter_birth_date(Console& console, const EntryRules& rules) {
    for (;;) {
        BirthEntry entry;
        if (!ask_questions(console, rules.questions, year_bound(rules.reference_day), entry)) return std::nullopt;
        if (entry.date() > rules.reference_day) {
            // Written on the window cleared after the year was read, like the year's own messages.
            console.write("\n Date of birth must not be after today");
            continue;
        }
        if (rules.line_end_before_last_clear) console.end_line();
        console.clear_screen();
        return entry;
    }
}

}  // namespace agecalc
