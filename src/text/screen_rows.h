// Where a text written on a window lands: which of the window's rows hold
// it, line ends and wrapped lines counted as a terminal counts them.
#pragma once

#include <string_view>

#include "text/utf8.h"

namespace agecalc {

// What a text written from the top left of an empty window leaves: the
// rows are counted from 0, the window's first.
struct TextExtent {
    int first_text_row = -1;  // the first row that shows a character (not a blank); -1 for none
    int cursor_row = 0;       // the row the cursor ends on
    bool cursor_at_line_start = true;
};

// Where `text` lands on a window `columns` wide. A line end starts the next
// row; a character that comes after the last column of a row wraps onto the
// next one, as a terminal wraps it (not before: a line exactly as wide as
// the window, then its line end, takes one row). Each UTF-8 character
// counts one column.
constexpr TextExtent extent_of(std::string_view text, int columns) {
    TextExtent extent;
    int column = 0;
    for (const char byte : text) {
        if (byte == '\n') {
            ++extent.cursor_row;
            column = 0;
            continue;
        }
        if (is_continuation(byte)) continue;  // the rest of a character
        if (column == columns) {
            ++extent.cursor_row;
            column = 0;
        }
        if (byte != ' ' && extent.first_text_row < 0) extent.first_text_row = extent.cursor_row;
        ++column;
    }
    extent.cursor_at_line_start = column == 0;
    return extent;
}

}  // namespace agecalc
