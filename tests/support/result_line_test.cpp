// The one test of every key's table of lines (support/result_line.h).
#include <gtest/gtest.h>

#include "support/result_line.h"

namespace agecalc::testing {
namespace {

TEST_P(KeyPrints, ExactlyThisLine) {
    const PrintCase& c = GetParam();
    EXPECT_EQ(printed(c.print, c.birth, c.day), c.line);
}

}  // namespace
}  // namespace agecalc::testing
