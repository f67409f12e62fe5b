// Where a text lands on a window: rows of line ends and of wrapped lines.
#include <gtest/gtest.h>

#include <string>

#include "support/texts.h"
#include "text/screen_rows.h"

namespace agecalc::testing {
namespace {

// Wrapping is delayed: eight characters in eight columns leave the cursor on row 0, and only a
// ninth moves it to row 1.
TEST(ExtentOf, CountsRowsAsATerminalWrapsThem) {
    const struct {
        const char* what;
        std::string text;
        int columns;
        // Counted from 0; -1 when the text holds only blanks and line ends, or nothing.
        int first_text_row;
        // Wraps and line ends add up: nine characters and a line end in eight columns give 2. The
        // UTF-8 case has 14 bytes but 8 characters, so counting bytes would give 1.
        int cursor_row;
        // True for empty text or right after a line end; a full row leaves it false.
        bool at_line_start;
    } cases[] = {
        {"nothing", "", 80, -1, 0, true},
        {"line ends alone", "\n\n\n", 80, -1, 3, true},
        {"blanks show nothing", "  \n ", 80, -1, 1, false},
        {"a result line", days_today_line(4587), 80, 2, 3, true},
        {"a message", wrong_choice, 80, 2, 2, false},
        {"a line as wide as the window", std::string(8, 'x') + "\nx", 8, 0, 1, false},
        {"the cursor after the last column", std::string(8, 'x'), 8, 0, 0, false},
        {"one character more wraps", std::string(9, 'x') + "\n", 8, 0, 2, true},
        {"two rows and a half", std::string(20, 'x'), 8, 0, 2, false},
        {"a wrapped blank", std::string(8, ' ') + "x", 8, 1, 1, false},
        {"UTF-8 counts a column a character", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80" + std::string(5, 'x'), 8, 0, 0,
         false},
    };
    for (const auto& c : cases) {
        const TextExtent extent = extent_of(c.text, c.columns);
        // A mismatch doesn't stop the loop, so the label tells which case failed.
        EXPECT_EQ(extent.first_text_row, c.first_text_row) << c.what;
        EXPECT_EQ(extent.cursor_row, c.cursor_row) << c.what;
        EXPECT_EQ(extent.cursor_at_line_start, c.at_line_start) << c.what;
    }
}

}  // namespace
}  // namespace agecalc::testing
