/*
 * Splits the span between two dates into completed months, then counts the days left after moving
 * the first date on by them.
 */
#include "day_count/day_count.h"

namespace agecalc {

using namespace std::chrono;

namespace {

// `date` moved on by `count` months, kept inside the month it lands in.
year_month_day add_months_to_month_end(year_month_day date, int count) {
    const year_month_day moved = date + months{count};
    return moved.ok() ? moved : year_month_day{moved.year() / moved.month() / last};
}

}  // namespace

Period period_between(year_month_day from, year_month_day to) {
    const int year_difference = static_cast<int>(to.year()) - static_cast<int>(from.year());
    const int month_difference =
        static_cast<int>(static_cast<unsigned>(to.month())) - static_cast<int>(static_cast<unsigned>(from.month()));
    int whole_months = 12 * year_difference + month_difference;
    if (to.day() < from.day()) --whole_months;
    // 31 January to 1 March 2001: two months drop to one, 31 February becomes the 28th, and 1 day
    // is left; unclamped it would count as 3 March, giving -2.
    const long days = days_between(add_months_to_month_end(from, whole_months), to);
    return {whole_months / 12, whole_months % 12, static_cast<int>(days)};
}

}  // namespace agecalc
