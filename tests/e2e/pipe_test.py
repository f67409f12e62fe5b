#!/usr/bin/env python3
"""End-to-end checks of agecalc driven through pipes.

Usage: pipe_test.py AGECALC SCENARIO

Exits 0 on success and 1 on failure.
"""
import os
import select
import subprocess
import sys
import time

from scenarios import Failure, named_scenarios, run_named_scenario

# One session that visits every key, every kind of message and the day/month loop.
LONG_SESSION = (b"x a 15 3 60 b 20 1 60 c 16 3 60 d 10 6 85 e 98 60 f 13 6 60 "
                b"g 31 4 30 4 80 h 30 2 x 2 15 2 96 i 07 7 65 \xc3\xa9 q")
QUIT_TEXT = b"\n\n\n Please press and hold 'Alt' buton\n then press 'F4' buton to exit..."
MENU_END = b"\n Enter choice:"
ESCAPE = b"\x1b"


def run(agecalc, typed, timeout=1.0, **options):
    return subprocess.run([agecalc], input=typed, capture_output=True, timeout=timeout, **options)


def scenario_no_escape_codes(agecalc):
    for term in ("xterm", "dumb", None):
        env = {k: v for k, v in os.environ.items() if k != "TERM"}
        if term:
            env["TERM"] = term
        result = run(agecalc, LONG_SESSION, env=env)
        if ESCAPE in result.stdout:
            raise Failure(f"escape codes in piped output with TERM={term}")
        if not result.stdout.endswith(QUIT_TEXT) or result.returncode != 0:
            raise Failure(f"the long session did not end with the quit text and status 0 (TERM={term})")


def expected_status(output):
    """0 when the input ended at the menu or after Q, 1 when it ended inside a calculation."""
    return 0 if output.endswith(MENU_END + b"\n") or output.endswith(QUIT_TEXT) else 1


def scenario_input_cut_after_every_byte(agecalc):
    for cut in range(len(LONG_SESSION) + 1):
        typed = LONG_SESSION[:cut]
        started = time.monotonic()
        try:
            result = run(agecalc, typed)
        except subprocess.TimeoutExpired:
            raise Failure(f"no end within a second for the input cut after {cut} bytes: {typed!r}")
        if result.returncode != expected_status(result.stdout):
            raise Failure(f"status {result.returncode} for the input cut after {cut} bytes: {typed!r}")
        if not (result.stdout.endswith(b"\n") or result.stdout.endswith(QUIT_TEXT)):
            raise Failure(f"no line end at the end for the input cut after {cut} bytes")
        if time.monotonic() - started > 1.0:
            raise Failure(f"took over a second for the input cut after {cut} bytes")


def scenario_closed_standard_input(agecalc):
    result = subprocess.run(["sh", "-c", 'exec "$0" <&-', agecalc], capture_output=True, timeout=1.0)
    if result.returncode != 0 or not result.stdout.endswith(MENU_END + b"\n"):
        raise Failure(f"closed standard input: status {result.returncode}, output ends {result.stdout[-30:]!r}")


class Output:
    """What a process has written and not yet been looked at."""

    def __init__(self, process):
        self.process = process
        self.unread = b""

    def read_until(self, text, deadline=5.0):
        """Waits until `text` has arrived and takes everything up to its end; fails on a deadline."""
        end = time.monotonic() + deadline
        while text not in self.unread:
            left = end - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                raise Failure(f"waited in vain for {text!r}; last seen: {self.unread[-200:]!r}")
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                raise Failure(f"output ended before {text!r}")
            self.unread += chunk
        self.unread = self.unread[self.unread.index(text) + len(text):]


def scenario_driver_sees_every_prompt(agecalc):
    """A program answering each prompt only once it has seen it never waits in vain."""
    process = subprocess.Popen([agecalc], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    output = Output(process)
    try:
        steps = [(MENU_END, b"h\n"), (b"'DAY' of birth", b"10\n"), (b"'MONTH' of birth", b"6\n"),
                 (b"'YEAR' of birth", b"85\n"), (b"4587 day(s) old", b""), (MENU_END, b"q\n")]
        for prompt, answer in steps:
            output.read_until(prompt)
            if answer:
                process.stdin.write(answer)
                process.stdin.flush()
        process.stdin.close()
        if process.wait(timeout=5) != 0:
            raise Failure("the driven session did not end with status 0")
    finally:
        process.kill()
        process.wait()


if __name__ == "__main__":
    sys.exit(run_named_scenario(named_scenarios(globals())))
