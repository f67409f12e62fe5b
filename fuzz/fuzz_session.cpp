// libFuzzer harness: arbitrary bytes as everything a user types, through the
// whole program, with today fixed. A crash, a sanitizer report, a hang or an
// exit status other than 0 or 1 is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/memory_streams.h"
#include "menu/menu.h"

namespace {

// Throws the output away, so that long sessions cost no memory.
class DiscardSink final : public agecalc::ByteSink {
public:
    void write_all(std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    agecalc::StringSource input(std::string_view(reinterpret_cast<const char*>(data), size));
    DiscardSink output;
    agecalc::Console console(input, output, "\x1b[H\x1b[2J", [] {
        using namespace std::chrono;
        return year_month_day{year{1997} / March / 15};
    });
    const int status = agecalc::run_agecalc(console);
    if (status != 0 && status != 1) __builtin_trap();
    return 0;
}
