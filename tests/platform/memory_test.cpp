// A failed allocation, on every system: one line of the program's own and
// status 1, never an abort.
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <new>

#include "platform/platform.h"
#include "support/texts.h"

namespace agecalc::testing {
namespace {

TEST(MemoryRunsOut, EndsTheProgramWithALineOfItsOwnAndStatus1) {
    EXPECT_EXIT(
        {
            end_the_program_when_memory_runs_out();
            // The whole address space, which no system gives (half of it, an
            // emulated 32-bit program may get): the allocation fails.
            volatile std::size_t too_much = std::numeric_limits<std::size_t>::max();
            ::operator delete(::operator new(too_much));
        },
        ::testing::ExitedWithCode(1), out_of_memory.substr(0, out_of_memory.size() - 1));
}

}  // namespace
}  // namespace agecalc::testing
