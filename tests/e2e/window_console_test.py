#!/usr/bin/env python3
"""End-to-end checks of the Windows agecalc in wine's window console.

Usage: window_console_test.py AGECALC SCENARIO RUNNER...

RUNNER is the command that runs a Windows program (wine, in the build's
prefix). Each scenario starts an X server of its own (Xvfb, on a display it
picks itself), and in it agecalc inside wine's window console (wineconsole),
in a wine desktop of its own, through console_screen_reader.exe (named by AGECALC_SCREEN_READER), which
types each step into agecalc's input and writes down what the window shows
once it has settled, from the console's own buffer. The screens must be
those that a terminal shows (terminal_test.py). Exits 0 on success, 1 on
failure and 77 (skipped) when Xvfb is not installed.
"""
import collections
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time
import uuid

import texts
import wine_start
from scenarios import HANG_SECONDS, Failure, end_group, hung, named_scenarios, run_named_scenario, start
from terminal_test import MENU, MENU_END, PROMPT_LINES, WRONG, expect, expect_menu_at, line_of

ROWS = 25


def windows_path(path):
    """The path under wine's drive Z:, which is the root of this system."""
    return "Z:" + os.path.abspath(path)


def start_x_server():
    """Starts Xvfb on a free display; returns the process and the display's name."""
    read_end, write_end = os.pipe()
    server = start(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0", "1024x768x24"],
                   pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    end = time.monotonic() + HANG_SECONDS
    while not number.endswith(b"\n"):
        if not select.select([read_end], [], [], max(0.0, end - time.monotonic()))[0]:
            raise Failure(f"Xvfb hung: it did not say which display it took within {HANG_SECONDS} s")
        chunk = os.read(read_end, 16)
        if not chunk:
            raise Failure("Xvfb ended without a display")
        number += chunk
    os.close(read_end)
    return server, ":" + number.decode().strip()


Screen = collections.namedtuple("Screen", "lines cursor above below")


def parse_screens(text):
    """The screens that console_screen_reader wrote, as Screen tuples (the
    window's lines, the cursor, and the buffer's rows above and below the
    window), and the exit status it saw (None when it timed out)."""
    screens, status = [], None
    lines = text.split("\n")
    i = 0

    def rows(where):
        nonlocal i
        name, count = lines[i].split()
        if name != where:
            raise Failure(f"'{where} N' wanted, not {lines[i]!r}:\n" + text)
        i += 1 + int(count)
        return lines[i - int(count):i]

    while i < len(lines):
        if lines[i] == "screen":
            window = lines[i + 1:i + 1 + ROWS]
            x, y = lines[i + 1 + ROWS].split()[1:]
            i += ROWS + 2
            above = rows("above")
            screens.append(Screen(window, (int(x), int(y)), above, rows("below")))
        elif lines[i].startswith("status "):
            status = int(lines[i].split()[1])
            i += 1
        elif lines[i].startswith("timed out") or lines[i].startswith("cannot"):
            raise Failure(lines[i] + "\nthe screens so far:\n" + text)
        else:
            i += 1
    return screens, status


def screens_in_window_console(program, arguments, steps, old_text=False):
    """Runs `program` (the runner and agecalc) with `arguments` in a window
    console, one (keys, text to wait for) step at a time, the console
    holding old text first where `old_text` says so; returns its screens and
    exit status."""
    *runner, agecalc = program
    server, display = start_x_server()
    try:
        with tempfile.TemporaryDirectory() as folder:
            steps_file = os.path.join(folder, "steps")
            screens_file = os.path.join(folder, "screens")
            with open(steps_file, "w", encoding="utf-8") as out:
                out.writelines(f"{keys}\t{wanted}\n" for keys, wanted in steps)
            env = dict(os.environ, DISPLAY=display, LC_ALL="C.UTF-8")
            # A desktop of its own, whose window wine opens on this X server
            # whatever display the wine session began with.
            desktop = f"/desktop=agecalc-{uuid.uuid4().hex},1024x768"
            reader = [os.environ["AGECALC_SCREEN_READER"], *(["--old-text"] if old_text else [])]
            command = [*runner, "explorer", desktop, "wineconsole", *reader,
                       windows_path(steps_file), windows_path(screens_file), windows_path(agecalc), *arguments]
            run = wine_start.run_starting_again_once(lambda: run_window_console(command, env, screens_file),
                                                     command, sys.stdout)
            if not os.path.exists(screens_file):
                raise Failure("console_screen_reader wrote no screens: wine did not start it, or it ended at once; "
                              f"wine's standard error: {run.stderr.decode(errors='replace')!r}")
            with open(screens_file, encoding="utf-8") as written:
                return parse_screens(written.read())
    finally:
        end_group(server)


def run_window_console(command, env, screens_file):
    """Runs the window console's `command` to its end; returns a
    subprocess.CompletedProcess, as wine_start tells a start from: a run that
    wrote no screens has failed, having written nothing, and its standard
    error is wine's (and the programs')."""
    with tempfile.TemporaryFile() as errors:
        console = start(command, env=env, stdin=subprocess.DEVNULL, stdout=errors, stderr=errors)
        try:
            console.wait(timeout=HANG_SECONDS)
        except subprocess.TimeoutExpired:
            raise hung("the window console") from None
        finally:
            end_group(console)
        errors.seek(0)
        wrote = os.path.exists(screens_file)
        return subprocess.CompletedProcess(command, 0 if wrote else 1, b"screens" if wrote else b"", errors.read())


def empty(lines):
    return all(line == "" for line in lines)


# A session's steps, each the keys typed and the text then waited for: the
# menu, a wrong choice, a result and the quit text.
RESULT = line_of(texts.years_on_eve_line(37))
SESSION_STEPS = [("", MENU_END), ("x", WRONG), ("e 98 60", RESULT), ("q", texts.QUIT_LINES[-1])]


def scenario_screens(program):
    """Each screen starts at the top of a cleared window, as in a terminal:
    the menu, a wrong choice, a result and the quit text."""
    screens, status = screens_in_window_console(program, [], SESSION_STEPS)
    expect(len(screens) == 4, f"4 screens, not {len(screens)}")
    menu, wrong, answer, quit = (screen.lines for screen in screens)
    menu_cursor, wrong_cursor, answer_cursor, quit_cursor = (screen.cursor for screen in screens)

    expect(empty(menu[:8]) and empty(menu[8 + len(MENU):]), "the menu alone, from row 8", menu)
    expect_menu_at(menu, 8)
    expect(menu_cursor == (14, 21), f"the cursor after 'Enter choice:', not at {menu_cursor}", menu)

    expect(wrong[2] == WRONG and empty(wrong[:2] + wrong[3:10]), "the message alone on row 2", wrong)
    expect_menu_at(wrong, 10)
    expect(wrong_cursor == (14, 23), f"the cursor after 'Enter choice:', not at {wrong_cursor}", wrong)

    expect(answer[2] == RESULT and empty(answer[:2]), "the result alone on row 2", answer)
    expect(not any(prompt in line for prompt in PROMPT_LINES for line in answer), "no earlier prompt in view", answer)
    expect_menu_at(answer, ROWS - len(MENU))
    expect(answer_cursor == (14, 24), f"the cursor after 'Enter choice:', not at {answer_cursor}", answer)

    expect(quit[3:5] == texts.QUIT_LINES,
           "the quit text on the fourth and fifth lines", quit)
    expect(empty(quit[:3] + quit[5:]), "an otherwise empty window", quit)
    expect(quit_cursor == (0, 5), f"the cursor at the start of the line below, not at {quit_cursor}", quit)
    expect(status == 0, f"exit status 0, not {status}")


def scenario_old_text_above_the_window_stays(program):
    """In a console that holds old text above its window, in it and below
    it, the first menu follows that text, which scrolls the window down;
    each clear after it blanks the window and the rows below it. What stood
    above the window then stays in the console's history, as a terminal
    keeps it, and none of the rest is seen again."""
    screens, status = screens_in_window_console(program, [], SESSION_STEPS, old_text=True)
    expect(len(screens) == 4, f"4 screens, not {len(screens)}")
    history = screens[0].above
    expect(history and history == [f"old line {n}" for n in range(1, len(history) + 1)],
           "old lines, and nothing else, above the window of the first menu", history)
    for screen in screens[1:]:
        rest = screen.above[len(history):] + screen.lines + screen.below
        expect(screen.above[:len(history)] == history, "the old lines above the window kept", screen.above)
        expect(not any(line.startswith("old ") for line in rest), "no old text in the window or below it", rest)
        expect(empty(screen.below), "nothing below the window", screen.below)
    expect(status == 0, f"exit status 0, not {status}")


def scenario_arguments_as_typed(program):
    """A refused argument is shown as it was typed, whatever its characters,
    a pair of UTF-16 surrogates among them."""
    argument = "--h\u00e9llo-\u00fc\U0001F600-\u00c3\u00a9"
    refusal = texts.screen_lines(texts.unrecognized_argument(argument))[:2]
    screens, status = screens_in_window_console(program, [argument], [("", refusal[1])])
    lines = screens[0][0]
    expect(lines[:2] == refusal, f"{argument!r} as typed", lines)
    expect(status == 2, f"{argument!r}: exit status 2, not {status}")


def missing_tool(name):
    return "Xvfb" if shutil.which("Xvfb") is None else None


if __name__ == "__main__":
    sys.exit(run_named_scenario(named_scenarios(globals()), missing_tool))
