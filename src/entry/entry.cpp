#include "entry/entry.h"

#include <array>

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

// A check of the day/month loop. It stands for the months of one length
// that the entry allows, and fires on a day outside 1 to that length in one
// of them; the first two fire on a day below 1 in any month too. The last
// stands for every value that is no month, which only a word typed inside
// the loop can give: no day is allowed there, so it always fires.
struct Check {
    int days;
    bool fires_below_1_in_any_month;
    std::string_view request;  // written when it fires, before day and month are read again
};

constexpr Check months_of_31_days{31, true, "Please enter 'DAY' in range 1-31: \nenter day : "};
constexpr Check months_of_30_days{30, true,
                                  " Please enter 'DAY' in range 1-30 for month 4, 6, 9, and 11: \n enter day : "};
// February has 28 days in every year.
constexpr Check february{28, false, "Please enter number in range 1-28 for Feb.: \nenter day : "};
constexpr Check no_month{0, false, "Please enter 'MONTH' in range 1-12: \nenter day : "};

// Whether a request names the days its check allows, as "1-28" for February.
constexpr bool names_its_days(const Check& check) {
    const std::array<char, 4> range{'1', '-', static_cast<char>('0' + check.days / 10),
                                    static_cast<char>('0' + check.days % 10)};
    return check.request.find(std::string_view(range.data(), range.size())) != std::string_view::npos;
}
static_assert(names_its_days(months_of_31_days) && names_its_days(months_of_30_days) && names_its_days(february));

// The checks in the order they run.
constexpr std::array<const Check*, 4> day_month_checks{&months_of_31_days, &months_of_30_days, &february, &no_month};

// The check that stands for each month, January to December: with the
// checks' lengths, the only record of how many days the entry allows in a month.
constexpr std::array<const Check*, 12> check_of_month{
    &months_of_31_days, &february,          &months_of_31_days, &months_of_30_days,
    &months_of_31_days, &months_of_30_days, &months_of_31_days, &months_of_31_days,
    &months_of_30_days, &months_of_31_days, &months_of_30_days, &months_of_31_days,
};

const Check& check_of(int month) {
    return is_month(month) ? *check_of_month[static_cast<std::size_t>(month - 1)] : no_month;
}

// Whether `check` fires on `day` in a month that `months_check` stands for.
bool fires(const Check& check, int day, const Check& months_check) {
    if (check.fires_below_1_in_any_month && day < 1) return true;
    return &months_check == &check && (day < 1 || day > check.days);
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

// What one pass of the day/month loop came to.
enum class Pass { nothing_fired, fired, input_ended };

// Runs each check once, in turn, on the day and month that the one before
// it left; each that fires has them read again.
Pass run_checks(Console& console, BirthEntry& entry) {
    Pass pass = Pass::nothing_fired;
    const Check* months_check = &check_of(entry.month);
    // Unrolled, the checks' constants fold into a few comparisons: every
    // whole date passes through here.
#pragma GCC unroll day_month_checks.size()
    for (const Check* check : day_month_checks) {
        if (!fires(*check, entry.day, *months_check)) continue;
        console.write(check->request);
        if (!reread_day_and_month(console, entry)) return Pass::input_ended;
        months_check = &check_of(entry.month);
        pass = Pass::fired;
    }
    return pass;
}

// Runs the day/month checks, pass after pass, until a pass in which none
// fires: then the day exists in the month. Every other pass reads day and
// month again, so the loop waits for the input and never spins. Nothing here
// clears the screen. Returns false at end of input.
bool settle_day_and_month(Console& console, BirthEntry& entry) {
    for (;;) {
        const Pass pass = run_checks(console, entry);
        if (pass != Pass::fired) return pass == Pass::nothing_fired;
    }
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
