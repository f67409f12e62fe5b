// libFuzzer harness: arbitrary bytes as everything a user types, through the
// whole program, with today fixed. The first two bytes choose after how many
// bytes (in steps of 64, or never for 255) the output fails and the input
// fails, as a full disk or a broken pipe would. A crash, a sanitizer report,
// a hang, an exit status other than 0 or 1, a failed read or write that does
// not end with status 1, or a write after a failed one is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "menu/menu.h"
#include "support/memory_streams.h"

namespace {

// Where the byte `choice` says a stream fails: after `choice` × 64 bytes, or never for 255.
std::size_t fails_after(std::uint8_t choice) { return choice == 255 ? agecalc::never : std::size_t{choice} * 64; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return -1;  // not worth keeping in the corpus
    const std::size_t output_fails_after = fails_after(data[0]);
    const std::size_t input_fails_after = fails_after(data[1]);
    const std::string_view typed(reinterpret_cast<const char*>(data + 2), size - 2);
    agecalc::StringSource input(typed, input_fails_after);
    agecalc::StringSink output("\x1b[H\x1b[2J", output_fails_after);
    agecalc::StringSink errors;
    agecalc::Console console(input, output, errors, [] {
        using namespace std::chrono;
        return year_month_day{year{1997} / March / 15};
    });
    const int status = agecalc::run_menu_session(console);
    if (status != 0 && status != 1) __builtin_trap();
    const bool failed = !errors.text().empty();
    if (failed && status != 1) __builtin_trap();
    if (output.writes_after_failure() != 0) __builtin_trap();
    if (output.text().size() > output_fails_after) __builtin_trap();
    return 0;
}
