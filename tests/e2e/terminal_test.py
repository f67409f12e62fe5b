#!/usr/bin/env python3
"""End-to-end checks of agecalc in a real 80x25 pseudo-terminal under tmux.

Usage: terminal_test.py AGECALC SCENARIO [RUNNER...]

RUNNER is a command that runs the program, such as wine for a Windows
build. Each scenario starts agecalc in a private tmux server, types as a person
would, and checks the screen. Waiting is always by polling the screen with a
deadline that only a hang reaches. Exits 0 on success, 1 on failure and 77 (skipped) when tmux, or
libfaketime for a scenario that fixes the date, is not installed.
"""
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

import texts
from scenarios import (HANG_SECONDS, LIBFAKETIME, Failure, Skipped, end_group_of, hung, named_scenarios,
                       run_named_scenario, with_clock)

MENU = texts.MENU_LINES
WRONG = texts.WRONG_LINE
MENU_END = MENU[-1]
# The last line of each question's prompt, after which the answer is typed,
# and every line of the prompts.
ANSWER_PROMPT = texts.screen_lines(texts.DAY_PROMPT)[-1]
PROMPT_LINES = {line for prompt in (texts.DAY_PROMPT, texts.MONTH_PROMPT, texts.YEAR_PROMPT)
                for line in texts.screen_lines(prompt) if line}


def line_of(text):
    """The one line that `text` shows on a screen, without the line ends around it."""
    return text.decode().strip("\n")


def require_a_pseudo_terminal():
    """Raises Skipped where no pseudo-terminal can be opened, which tmux needs
    for its pane: in a root without devpts on /dev/pts (a bare chroot)."""
    try:
        ends = os.openpty()
    except OSError as error:
        raise Skipped(f"no pseudo-terminal can be opened ({error.strerror}): is devpts mounted on /dev/pts?")
    for end in ends:
        os.close(end)


class Terminal:
    """One agecalc in a tmux pane, of 80 columns by 25 lines unless told otherwise."""

    def __init__(self, program, env=None, prefix=(), columns=80, rows=25):
        """Starts `program` (a command as a list), after `prefix` (say, env and its settings)."""
        self.rows = rows
        command = shlex.join([*prefix, *program])
        require_a_pseudo_terminal()
        self.folder = tempfile.TemporaryDirectory()
        # The server's socket lies in the terminal's own folder, which goes
        # with it: tmux's kill-server may leave its socket behind (tmux 3.3).
        self.socket = os.path.join(self.folder.name, "tmux")
        self.status_file = os.path.join(self.folder.name, "status")
        environment = []
        for name, value in (env or {}).items():
            environment += ["-e", f"{name}={value}"]
        # The shell keeps the pane open after agecalc ends, without writing
        # to it, so its last screen stays as it left it.
        wrapped = f"{command}; echo $? > {shlex.quote(self.status_file)}; exec sleep 600"
        self.tmux("new-session", "-d", "-x", str(columns), "-y", str(rows), "-s", "t", *environment, wrapped)
        # The pane's shell leads the process group of all that runs in it.
        self.pane = int(self.tmux("display-message", "-p", "-t", "t", "#{pane_pid}"))

    def tmux(self, *args):
        result = subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", *args],
                                capture_output=True, text=True, timeout=HANG_SECONDS)
        if result.returncode != 0:
            raise Failure(f"tmux {' '.join(args)}: {result.stderr.strip()}")
        return result.stdout

    def close(self):
        end_group_of(self.pane)
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True, timeout=HANG_SECONDS)
        self.folder.cleanup()

    def screen(self):
        lines = self.tmux("capture-pane", "-p", "-t", "t").split("\n")
        lines = (lines + [""] * self.rows)[:self.rows]
        return [line.rstrip() for line in lines]


    def cursor(self):
        x, y = self.tmux("display-message", "-p", "-t", "t", "#{cursor_x} #{cursor_y}").split()
        return int(x), int(y)

    def type(self, *keys):
        """Types each text followed by Enter."""
        for key in keys:
            self.tmux("send-keys", "-t", "t", "-l", key)
            self.tmux("send-keys", "-t", "t", "Enter")

    def control_d(self):
        self.tmux("send-keys", "-t", "t", "C-d")

    def wait_for(self, what, condition):
        end = time.monotonic() + HANG_SECONDS
        while time.monotonic() < end:
            screen = self.screen()
            if condition(screen):
                return screen
            time.sleep(0.02)
        raise Failure(f"the program hung: no {what} within {HANG_SECONDS} s; the screen:\n" + "\n".join(self.screen()))

    def wait_for_text(self, text):
        return self.wait_for(repr(text), lambda screen: any(text in line for line in screen))

    def wait_for_exit(self):
        end = time.monotonic() + HANG_SECONDS
        while time.monotonic() < end:
            if os.path.exists(self.status_file):
                with open(self.status_file) as status:
                    text = status.read()
                if text.endswith("\n"):
                    return int(text)
            time.sleep(0.02)
        raise hung("agecalc")


def expect(condition, message, screen=None):
    if not condition:
        if screen is not None:
            message += "\nthe screen:\n" + "\n".join(f"{i:2}|{line}" for i, line in enumerate(screen))
        raise Failure(message)


def expect_menu_at(screen, first_row):
    expect(screen[first_row:first_row + len(MENU)] == MENU, f"the menu from row {first_row}", screen)


def menu_is_shown(screen):
    return any(line == MENU_END for line in screen)


def scenario_menu(agecalc):
    terminal = Terminal(agecalc)
    try:
        screen = terminal.wait_for("the menu", menu_is_shown)
        expect(all(line == "" for line in screen[:8]), "eight empty lines above the menu", screen)
        expect_menu_at(screen, 8)
        expect(terminal.cursor() == (14, 21), f"cursor after 'Enter choice:', not at {terminal.cursor()}", screen)
    finally:
        terminal.close()


def scenario_wrong_choice(agecalc):
    terminal = Terminal(agecalc)
    try:
        terminal.wait_for("the menu", menu_is_shown)
        terminal.type("x")
        screen = terminal.wait_for("the message", lambda s: s[2] == WRONG and menu_is_shown(s))
        expect(screen[:2] == ["", ""], "two empty lines above the message", screen)
        expect(all(line == "" for line in screen[3:10]), "nothing between message and menu", screen)
        expect_menu_at(screen, 10)
    finally:
        terminal.close()


def result_screen(agecalc, keys, expected_line, expected_row):
    # Today from 1997-03-15 12:00 UTC on.
    terminal = Terminal(with_clock(858427200, agecalc), env={"TZ": "UTC"})
    try:
        terminal.wait_for("the menu", menu_is_shown)
        terminal.type(keys[0])
        for answer in keys[1:]:
            terminal.wait_for_text(ANSWER_PROMPT)
            terminal.type(answer)
        screen = terminal.wait_for("the result", lambda s: expected_line in s and menu_is_shown(s))
        expect(screen.index(expected_line) == expected_row, f"result on row {expected_row}", screen)
        expect(all(line == "" for line in screen[:expected_row]), "empty lines above the result", screen)
        expect(not any(prompt in line for prompt in PROMPT_LINES for line in screen), "no earlier prompt visible",
               screen)
        expect(screen[-1] == MENU_END, "the menu below the result", screen)
        # Ended by Q rather than killed, so that Debian 12's libfaketime removes the semaphore it makes.
        terminal.type("q")
        terminal.wait_for_exit()
    finally:
        terminal.close()


def scenario_result_third_line(agecalc):
    result_screen(agecalc, ["a", "15", "3", "60"], line_of(texts.years_today_line(37)), 2)


def scenario_result_fourth_line_scrolls(agecalc):
    # Written on the fourth line, the result moves up one when the menu fills the window.
    result_screen(agecalc, ["c", "10", "1", "60"], line_of(texts.years_months_and_days_today_line(5, 2, 37)), 2)
    result_screen(agecalc, ["i", "4", "7", "76"], line_of(texts.weekday_line(b"Sunday 4 July 1976")), 2)


def rows_of(lines, columns):
    """The rows that `lines` take on a window `columns` wide, each wrapped."""
    return [line[start:start + columns].rstrip()
            for line in lines for start in range(0, max(len(line), 1), columns)]


def scenario_small_windows(agecalc):
    """In a window that is short or narrow (whose lines wrap), each result
    line and the wrong-choice message stay in view above the whole menu."""
    steps = ((["e", "60"], line_of(texts.years_on_eve_line(37))),  # on the fourth row
             (["h", "10", "6", "85"], line_of(texts.days_on_eve_line(4587))),  # on the third
             (["i", "4", "7", "76"], line_of(texts.weekday_line(b"Sunday 4 July 1976"))),
             (["x"], WRONG))
    for columns, rows in ((80, 22), (72, 24), (120, 22), (80, 17), (60, 25), (60, 22), (40, 26)):
        terminal = Terminal(agecalc, columns=columns, rows=rows)
        menu_rows = rows_of(MENU, columns)
        try:
            terminal.wait_for("the menu", menu_is_shown)
            for keys, first_text in steps:
                terminal.type(keys[0])
                for answer in keys[1:]:
                    terminal.wait_for_text("then press 'ENTER' key:")
                    terminal.type(answer)

                first_rows = rows_of([first_text], columns)

                def first_text_above_the_menu(screen):
                    lines = list(screen)
                    while lines and not lines[-1]:
                        lines.pop()
                    shown = any(lines[row:row + len(first_rows)] == first_rows for row in range(len(lines)))
                    return shown and lines[-len(menu_rows):] == menu_rows

                terminal.wait_for(f"{first_text!r} above the whole menu in {columns}x{rows}",
                                  first_text_above_the_menu)
            terminal.type("q")
            terminal.wait_for_exit()
        finally:
            terminal.close()


def scenario_quit(agecalc):
    terminal = Terminal(agecalc)
    try:
        terminal.wait_for("the menu", menu_is_shown)
        terminal.type("q")
        status = terminal.wait_for_exit()
        screen = terminal.screen()
        expect(screen[3:5] == texts.QUIT_LINES,
               "the quit text on the fourth and fifth lines", screen)
        expect(all(line == "" for line in screen[:3] + screen[5:]), "an otherwise empty window", screen)
        expect(status == 0, f"exit status 0, not {status}")
        # The last line was ended, so whatever the shell writes next starts a line of its own.
        expect(terminal.cursor() == (0, 5), f"cursor at the start of the line below, not at {terminal.cursor()}",
               screen)
    finally:
        terminal.close()


def scenario_end_of_input(agecalc):
    """Ctrl-D at the start of a line ends the input, here at the menu, with
    status 0 (the status at each point of a session is the unit tests')."""
    terminal = Terminal(agecalc)
    try:
        terminal.wait_for("the menu", menu_is_shown)
        terminal.control_d()
        status = terminal.wait_for_exit()
        expect(status == 0, f"Ctrl-D at the menu: status 0, not {status}")
    finally:
        terminal.close()


def scenario_dumb_terminal_is_not_cleared(agecalc):
    """A terminal that cannot be cleared keeps what was written, and still has its last line ended."""
    for setting in (["TERM=dumb"], ["-u", "TERM"]):
        terminal = Terminal(agecalc, prefix=("env", *setting))
        try:
            terminal.wait_for("the menu", menu_is_shown)
            terminal.type("x")
            screen = terminal.wait_for("the message", lambda s: any(WRONG in line for line in s))
            expect(screen.count(MENU_END + "x") == 1, f"{setting}: the first menu and the letter still in view",
                   screen)
            terminal.type("q")
            expect(terminal.wait_for_exit() == 0, f"{setting}: exit status 0")
            screen = terminal.screen()
            x, y = terminal.cursor()
            expect(x == 0 and screen[y - 1] == texts.QUIT_LINES[-1],
                   f"{setting}: cursor at the start of the line below the quit text, not at {(x, y)}", screen)
        finally:
            terminal.close()


def scenario_typed_characters_are_one_choice_each(agecalc):
    """At the menu each typed character is one wrong choice, whatever its
    length in UTF-8 (on Windows, whatever the console's code page): the
    output goes to a file, which collects every message; the input is typed."""
    with tempfile.TemporaryDirectory() as folder:
        output = os.path.join(folder, "output")
        terminal = Terminal(agecalc, env={"LC_ALL": "C.UTF-8"}, prefix=("sh", "-c", '"$@" >"$0"', output))
        try:
            wait_for_file_text(output, texts.MENU_END)
            terminal.type("\u00e9 \u20ac \U0001F600 \u00df\u00e9", "q")
            status = terminal.wait_for_exit()
        finally:
            terminal.close()
        with open(output, "rb") as written:
            wrong_choices = written.read().count(texts.WRONG_CHOICE)
    expect(status == 0, f"exit status 0, not {status}")
    expect(wrong_choices == 5, f"5 wrong choices for 5 typed characters, not {wrong_choices}")


def scenario_arguments_as_typed(agecalc):
    """A refused argument is shown as it was typed, whatever its characters
    (on Windows, whatever the console's code page), with status 2."""
    argument = "--h\u00e9llo-\u00c3\u00a9"
    # Wine's console on a terminal (wine 8) draws each half of a surrogate
    # pair as U+FFFD, whatever a program writes; window_console_test.py
    # finds the pair whole in the console's own buffer.
    if not agecalc[-1].endswith(".exe"):
        argument += "-\u00fc\U0001F600"
    terminal = Terminal([*agecalc, argument], env={"LC_ALL": "C.UTF-8"})
    try:
        status = terminal.wait_for_exit()
        screen = terminal.screen()
    finally:
        terminal.close()
    expect(screen[:2] == texts.screen_lines(texts.unrecognized_argument(argument))[:2], f"{argument!r} as typed",
           screen)
    expect(status == 2, f"{argument!r}: exit status 2, not {status}")


def wait_for_file_text(path, text):
    end = time.monotonic() + HANG_SECONDS
    while time.monotonic() < end:
        if os.path.exists(path):
            with open(path, "rb") as written:
                if text in written.read():
                    return
        time.sleep(0.02)
    raise Failure(f"the program hung: no {text!r} in {path} within {HANG_SECONDS} s")


NEEDS_FAKETIME = {"result_third_line", "result_fourth_line_scrolls"}


def missing_tool(name):
    if shutil.which("tmux") is None:
        return "tmux"
    if name in NEEDS_FAKETIME and not os.path.exists(LIBFAKETIME):
        return "libfaketime (Debian: faketime)"
    return None


if __name__ == "__main__":
    sys.exit(run_named_scenario(named_scenarios(globals()), missing_tool))
