// Menu key I: the weekday on which a person was born, with the date repeated.
#pragma once

#include <chrono>
#include <string_view>

#include "console/console.h"
#include "entry/entry.h"

namespace agecalc {

// Writes the line that names the weekday of `birth`, the day as it was
// typed, the month's name and the year. It measures nothing: the table of
// keys hands it a reference day as it hands every calculation one.
void weekday_of_birth(Console& console, const BirthEntry& birth, std::chrono::year_month_day);

// The weekday's name as the result line writes it, blanks around it (and a
// comma after Thursday); empty for a value that is no weekday. An empty
// name is still a view of a text (its data() is never a null pointer).
std::string_view weekday_name(std::chrono::weekday weekday);

// The month's name as the result line writes it, blanks around it; empty,
// as an empty weekday's name is, for a value that is no month.
std::string_view month_name(std::chrono::month month);

}  // namespace agecalc
