#!/usr/bin/env python3
"""Checks that only wine's own failure to start a program is retried, once:
the rule that tells it apart, and the places that retry (wine_start.py as a
launcher, and scenarios.run, with a fake wine that counts its starts; and a
scenario whose start of the program wine could not make)."""
import contextlib
import io
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import scenarios
import wine_start

HERE = os.path.dirname(os.path.abspath(__file__))
# wine 8's words, as a test run had them, when it could not start a program.
SHARED_DATA = b"err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018\n"
# The C library's loader in wine's process as it ended, under load.
DL_FINI = b"Inconsistency detected by ld.so: dl-fini.c: 87: _dl_fini: Assertion `ns != LM_ID_BASE || i == nloaded' failed!\n"

# A fake wine: $1 is a file that counts its starts; the first $2 starts fail
# as wine fails to start a program, the later ones run the program, which
# reads its input and writes what $3 says (printf formats) to standard error
# and "ran" to standard output unless $3 is set, then exits with status $4.
FAKE_WINE = r"""
count=$(($(cat "$1" 2>/dev/null || echo 0) + 1))
echo $count >"$1"
if [ $count -le "$2" ]; then
    printf 'err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018\n' >&2
    exit 1
fi
cat >/dev/null
if [ -n "$3" ]; then printf "$3" >&2; else echo ran; fi
exit "$4"
"""


class TellsWineFailingApart(unittest.TestCase):
    def test_cases(self):
        cases = [
            # (status, output, errors, wine could not start)
            (1, b"", SHARED_DATA, True),
            (1, b"", b"wine: failed to map the shared user data: c0000018\n", True),
            (1, b"", SHARED_DATA + b"0024:err:module:import_dll Loading library x failed\n", True),
            (1, b"", b"err:virtual:map x\n" + SHARED_DATA, True),
            (1, b"", b"0024:err:virtual:virtual_map_user_shared_data failed to open the USD section: c0000034\n", True),
            (1, b"", b"0030:err:virtual:virtual_map_user_shared_data failed to remap the process USD: 5\n", True),
            # wine's loader failing as it would at every start.
            (1, b"", b"wine: failed to open \"/build/agecalc.exe\": c0000135\n", False),
            (1, b"", b"wine: could not load ntdll.so: x\n", False),
            # The program's own failures.
            (1, b"", b"agecalc: read error: Bad file descriptor\n", False),
            (1, b"", SHARED_DATA + b"agecalc: write error: Broken pipe\n", False),
            (2, b"", b"agecalc: unrecognized argument 'wine: failed to x'\n", False),
            (1, b"", b"", False),
            (1, b"\n Enter choice:", SHARED_DATA, False),
            # wine's lines without its report of a start that failed.
            (1, b"", b"0024:err:module:x\n", False),
            (1, b"", b"err:virtual:x agecalc: failed to map\n", False),
            (1, b"", b"wine: Unhandled page fault on read access to 0000000000000000\n", False),
            # A program that ran to its end, whatever wine said.
            (0, b"", SHARED_DATA, False),
            (-9, b"", b"", False),
            # wine's loader failing as the program ended, whatever it wrote,
            # with the loader's status and its line last.
            (127, b"[  PASSED  ] 1 test.\n", DL_FINI, True),
            (127, b"", b"agecalc: x\n" + DL_FINI, True),
            (1, b"", DL_FINI, False),
            (127, b"", DL_FINI + b"agecalc: x\n", False),
        ]
        for status, output, errors, wanted in cases:
            with self.subTest(status=status, output=output, errors=errors):
                self.assertEqual(wine_start.wine_failure(status, output, errors) is not None, wanted)


class RetriesOnce(unittest.TestCase):
    def setUp(self):
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.count_file = os.path.join(work.name, "starts")

    def fake_wine(self, failed_starts, errors="", status=0):
        return ["sh", "-c", FAKE_WINE, "sh", self.count_file, str(failed_starts), errors, str(status)]

    def starts(self):
        with open(self.count_file) as count:
            return int(count.read())

    def launch(self, command):
        return subprocess.run([sys.executable, os.path.join(HERE, "wine_start.py"), *command], stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def test_launcher_starts_again_once_and_says_so(self):
        result = self.launch(self.fake_wine(failed_starts=1))
        self.assertEqual((result.returncode, result.stdout, self.starts()), (0, b"ran\n", 2))
        self.assertIn(b"wine could not start", result.stderr)
        self.assertIn(SHARED_DATA, result.stderr)

    def test_launcher_gives_up_after_the_second_start(self):
        result = self.launch(self.fake_wine(failed_starts=2))
        self.assertEqual((result.returncode, result.stdout, self.starts()), (1, b"", 2))
        self.assertEqual(result.stderr.count(SHARED_DATA), 2)

    def test_launcher_never_starts_a_failing_program_again(self):
        result = self.launch(self.fake_wine(failed_starts=0, errors="agecalc: read error: x\\n", status=1))
        self.assertEqual((result.returncode, result.stdout, result.stderr, self.starts()),
                         (1, b"", b"agecalc: read error: x\n", 1))

    def test_launcher_ends_by_the_signal_that_ended_the_command(self):
        for ending in (signal.SIGKILL, signal.SIGTERM):
            with self.subTest(ending=ending):
                self.assertEqual(self.launch(["sh", "-c", f"kill -{ending} $$"]).returncode, -ending)

    def test_launcher_passes_on_a_status_and_output(self):
        result = self.launch(self.fake_wine(failed_starts=0, status=3))
        self.assertEqual((result.returncode, result.stdout, result.stderr, self.starts()), (3, b"ran\n", b"", 1))

    def test_launcher_ends_with_the_command_not_with_what_it_left_running(self):
        # The command leaves a process running, as wine leaves its services,
        # with the command's output open; it says which, to be ended here.
        started = time.monotonic()
        result = self.launch(["sh", "-c", "sleep 60 & echo $!"])
        os.kill(int(result.stdout), signal.SIGKILL)
        self.assertLess(time.monotonic() - started, 30)

    def scenario_run(self, command):
        """scenarios.run of `command` on the typed input "q", and what it logged."""
        log = io.StringIO()
        with contextlib.redirect_stdout(log):
            result = scenarios.run(command, b"q", timeout=10)
        return result, log.getvalue()

    def test_scenario_run_starts_again_once_with_the_same_input_and_says_so(self):
        result, log = self.scenario_run(self.fake_wine(failed_starts=1))
        self.assertEqual((result.returncode, result.stdout, result.stderr, self.starts()), (0, b"ran\n", b"", 2))
        self.assertIn("wine could not start", log)
        self.assertIn(SHARED_DATA.decode(), log)

    def test_scenario_run_gives_up_after_the_second_start(self):
        result, log = self.scenario_run(self.fake_wine(failed_starts=2))
        self.assertEqual((result.returncode, result.stderr, self.starts()), (1, SHARED_DATA, 2))

    def test_scenario_run_never_starts_a_failing_program_again(self):
        result, log = self.scenario_run(self.fake_wine(failed_starts=0, errors="agecalc: read error: x\\n", status=1))
        self.assertEqual((result.returncode, result.stderr, self.starts(), log), (1, b"agecalc: read error: x\n", 1, ""))

    def scenario_runs(self, errors_of_first_run):
        """How often run_again_where_wine_could_not_start runs a scenario
        whose first start of the program wrote `errors_of_first_run` and
        nothing else, with status 1, and what it logged."""
        runs = []

        def scenario(program):
            runs.append(program)
            if len(runs) == 1:
                scenarios.expect_started(1, b"", errors_of_first_run)
                raise scenarios.Failure("the program failed")

        log = io.StringIO()
        with contextlib.redirect_stdout(log):
            try:
                scenarios.run_again_where_wine_could_not_start(scenario, ["wine", "agecalc.exe"])
            except scenarios.Failure:
                pass
        return len(runs), log.getvalue()

    def test_scenario_that_wine_could_not_start_runs_again_once_and_says_so(self):
        runs, log = self.scenario_runs(SHARED_DATA)
        self.assertEqual(runs, 2)
        self.assertIn("wine could not start the program", log)

    def test_scenario_that_fails_on_its_own_runs_once(self):
        self.assertEqual(self.scenario_runs(b"agecalc: read error: x\n"), (1, ""))


if __name__ == "__main__":
    unittest.main()
