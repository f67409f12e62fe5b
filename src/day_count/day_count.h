// Exact calendar arithmetic on real dates, on the standard civil calendar.
#pragma once

#include <chrono>

namespace agecalc {

// Completed years, months and days from one date to a later one.
struct Period {
    int years = 0;
    int months = 0;
    int days = 0;
    friend bool operator==(const Period&, const Period&) = default;
};

// The number of days from `from` to `to`. Expects two real dates, `from` not
// after `to`.
inline long days_between(std::chrono::year_month_day from, std::chrono::year_month_day to) {
    return static_cast<long>((std::chrono::sys_days{to} - std::chrono::sys_days{from}).count());
}

// The completed years, months and days from `from` to `to`: whole months are
// counted first, less one when `to`'s day of the month is below `from`'s;
// the days are those from `from` moved on by the whole months (a day beyond
// the end of a shorter month falls on its last day) to `to`. Expects two real
// dates, `from` not after `to`. No figure is negative.
Period period_between(std::chrono::year_month_day from, std::chrono::year_month_day to);

}  // namespace agecalc
