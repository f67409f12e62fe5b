#include "menu/command_line.h"

#include <algorithm>
#include <memory>
#include <string>

#include "menu/menu.h"
#include "platform/platform.h"
#include "text/ascii.h"
#include "text/quoting.h"

namespace agecalc {

namespace {

// The help up to its options.
constexpr std::string_view help_text =
    "Usage: agecalc [OPTION]\n"
    "Tells you your age from your date of birth. A menu offers nine calculations:\n"
    "your age in years, in years and months, in years, months and days, and in\n"
    "days, today or on New Year's Eve 1997, and the weekday you were born on.\n"
    "It asks for your date of birth, or the parts of it that a calculation needs,\n"
    "the year as its years after 1900 (60 for 1960, 105 for 2005).\n"
    "\n";

// The argument that ends the options, as POSIX's utilities and GNU's take it.
constexpr std::string_view end_of_options = "--";

// The help's options, this system's names for the help among them, with
// their descriptions lined up; then how the menu starts and, last, where
// the rest is written on this system.
std::string help_options_and_end() {
    std::string help_names;
    for (const HelpOption option : help_options()) {
        help_names.append(help_names.empty() ? "" : ", ").append(option.name);
    }
    std::string version_names = "    --version";
    std::string end_names = "    " + std::string(end_of_options);
    const std::size_t width = std::max(help_names.size(), version_names.size()) + 2;
    for (std::string* names : {&help_names, &version_names, &end_names}) names->resize(width, ' ');
    return "  " + help_names + "show this help and exit\n  " + version_names + "show the version and exit\n  " +
           end_names + "end the options (no argument may follow)\n\n" + "With no option the menu starts; Q quits.\n" +
           std::string(where_the_rest_is_written()) + "\n";
}

// Whether `argument` is `option`: the same bytes, or for an option taken in
// any case the same but for the case of ASCII letters.
bool is_option(std::string_view argument, HelpOption option) {
    return option.any_case ? same_but_for_ascii_case(argument, option.name) : argument == option.name;
}

// Whether `argument` is one of this system's options for the help.
bool asks_for_help(std::string_view argument) {
    // std::any_of rather than its ranges form, which libc++ 14 lacks.
    const std::span<const HelpOption> options = help_options();
    return std::any_of(options.begin(), options.end(), [&](HelpOption option) { return is_option(argument, option); });
}

constexpr std::string_view version_text = "agecalc " AGECALC_VERSION "\n" AGECALC_COPYRIGHT "\n";

// Writes a text that answers an option, and ends. Returns the exit status.
int answer(std::string_view text, ByteSink& output, ByteSink& errors) {
    const auto failure = output.write_all(text);
    if (!failure) return 0;
    errors.write_all(failure_line("write error", *failure));
    return 1;
}

// What a command line asks for.
struct CommandLine {
    enum class Action { run_menu, show_help, show_version, refuse };
    Action action = Action::run_menu;
    // For Action::refuse: the argument refused, and why: "unrecognized
    // argument", or "extra argument" for one after an option or a --.
    std::string_view refused;
    std::string_view why;
};

// The arguments after an option, but for a -- that ends the options there.
std::span<const std::string_view> after_the_option(std::span<const std::string_view> arguments) {
    const std::span<const std::string_view> rest = arguments.subspan(1);
    return !rest.empty() && rest.front() == end_of_options ? rest.subspan(1) : rest;
}

// Reads the arguments that follow the program's name. An option must stand
// alone, or with a -- after it; a -- alone ends the options before any, and
// the menu starts. An argument after --help or --version (and their --) or
// after a first -- is refused as an extra one, and any argument that is not
// one of them as unrecognized.
CommandLine parse_command_line(std::span<const std::string_view> arguments) {
    using Action = CommandLine::Action;
    if (arguments.empty()) return {};
    const std::string_view first = arguments.front();
    const Action option = first == end_of_options ? Action::run_menu
                          : asks_for_help(first)  ? Action::show_help
                          : first == "--version"  ? Action::show_version
                                                  : Action::refuse;
    if (option == Action::refuse) return {Action::refuse, first, "unrecognized argument"};
    const auto rest = option == Action::run_menu ? arguments.subspan(1) : after_the_option(arguments);
    if (!rest.empty()) return {Action::refuse, rest.front(), "extra argument"};
    return {option, {}, {}};
}

}  // namespace

int run_command_line(std::span<const std::string_view> arguments, ByteSource& input, ByteSink& output, ByteSink& errors,
                     Calendar calendar, ArgumentCharacterSet character_set) {
    const CommandLine command = parse_command_line(arguments);
    switch (command.action) {
        case CommandLine::Action::show_help:
            return answer(std::string(help_text).append(help_options_and_end()), output, errors);
        case CommandLine::Action::show_version: return answer(version_text, output, errors);
        case CommandLine::Action::refuse:
            errors.write_all(message_line(std::string(command.why) + " '" +
                                          quoted_for_a_terminal(command.refused, character_set()) + "'") +
                             "Try 'agecalc --help' for more information.\n");
            return 2;
        case CommandLine::Action::run_menu: break;
    }
    // The console's buffers are large enough to belong on the heap rather than the stack.
    const auto console = std::make_unique<Console>(input, output, errors, std::move(calendar));
    return run_menu_session(*console);
}

}  // namespace agecalc
