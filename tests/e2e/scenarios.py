"""Runs one named scenario of an end-to-end test script against a built agecalc."""
import os
import sys

SKIPPED = 77


class Failure(Exception):
    """A check that did not hold; its text says what was expected."""


def run_named_scenario(scenarios, missing_tool=lambda name: None):
    """Runs the scenario named by argv[2] on the agecalc at argv[1].

    Any further arguments are a command that runs the program (an emulator
    such as wine, for a program built for another system). `scenarios` maps
    names to functions taking the command that starts agecalc, as a list.
    `missing_tool` names a tool the scenario needs that is not installed, if
    any; the scenario then reports itself skipped. Returns the exit status:
    0 passed, 1 failed, 77 skipped.
    """
    agecalc, name, runner = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3:]
    missing = missing_tool(name)
    if missing:
        print(f"skipped {name}: {missing} is not installed")
        return SKIPPED
    try:
        scenarios[name](runner + [agecalc])
    except Failure as failure:
        print(f"FAILED {name}: {failure}")
        return 1
    print(f"passed {name}")
    return 0


def named_scenarios(namespace):
    """The functions named scenario_NAME in `namespace`, by NAME."""
    return {name[len("scenario_"):]: f for name, f in namespace.items() if name.startswith("scenario_")}
