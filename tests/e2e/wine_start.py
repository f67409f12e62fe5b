#!/usr/bin/env python3
"""Tells wine failing to start a program, or failing itself as the program
ended, apart from the program's own failing, and starts a program again,
once, when wine failed so.

Usage: wine_start.py COMMAND...

Runs COMMAND (wine and a Windows program, with their arguments) with what
it writes held back; then writes it out as it came and exits with its
status. When wine could not start the program, it says so on standard error,
with wine's own lines, and runs COMMAND once more, as it stands, in its
place. For programs that do not read their standard input: the unit tests,
whose every case is one start of the test program, and wineboot, which
starts wine's services before the tests.

Wine 8 fails now and then to start a program (about one start in a few
thousand: "failed to map the shared user data", which only an environment
that lets wine's errors through, WINEDEBUG=err+all, shows), with status 1
and nothing from the program. That is no fault of the program; a program that
fails on its own writes its own reason, or something on standard output,
and is never started again. Under load, wine's own process now and then
fails as it ends, after the program has ended, in the C library's loader
(an assertion in dl-fini.c, status 127): the program's own status is then
lost, and it is started again too.
"""
import os
import re
import signal
import subprocess
import sys
import tempfile

# A line that wine itself writes on a failure: its loader's "wine: ..." and
# the "err:" lines of its debug channels (with or without the thread number
# that leads them, as in "0024:err:module:...").
WINE_LINE = re.compile(rb"wine: .*|([0-9a-f]{4}:)?err:.*")
# Wine's report that it could not set up a process's memory, before the
# program ran: the map of the data that the server shares with every process
# failed. As wine 8 writes it (the thread has no number yet):
# "err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018".
# Its loader's other failures ("wine: failed to open ...": no such program,
# a DLL missing) come again at every start, and are never retried.
START_FAILURE = re.compile(rb"(([0-9a-f]{4}:)?err:virtual:\S+ )?wine: failed to map the shared user data.*"
                           rb"|([0-9a-f]{4}:)?err:virtual:\S+ failed to (open the USD section|remap the process USD).*")


# The C library's loader failing an assertion in wine's own process as it
# ends, whatever the program's own status (glibc's _dl_fini, while a thread
# of wine's still loads one of wine's libraries); its last line.
ENDING_FAILURE = re.compile(rb"Inconsistency detected by ld\.so: dl-fini\.c: .*")
ENDED_BY_THE_LOADER = 127


def wine_failure(status, output, errors):
    """What wine itself failed at in a run that ended with `status`, having
    written `output` and `errors` (bytes), as words that follow "wine", or
    None where the run's outcome is the program's."""
    if wine_could_not_start(status, output, errors):
        return "could not start"
    if status == ENDED_BY_THE_LOADER and ENDING_FAILURE.fullmatch((errors.splitlines() or [b""])[-1]):
        return "failed, in the C library's loader, as it ended"
    return None


def wine_could_not_start(status, output, errors):
    """Whether a run that ended with `status`, having written `output` and
    `errors` (bytes), is wine failing to start the program: a failure status,
    no output at all, and a standard error of wine's own lines only, one of
    which says it could not start it."""
    lines = errors.splitlines()
    return (status != 0 and output == b"" and any(START_FAILURE.fullmatch(line) for line in lines)
            and all(WINE_LINE.fullmatch(line) for line in lines))


def run_starting_again_once(run_once, command, log):
    """Runs `command` through `run_once` (which returns a
    subprocess.CompletedProcess); when wine failed itself (wine_failure), says
    so on `log` (a text stream), with wine's lines, and runs it once more.
    Returns the last run."""
    result = run_once()
    failure = wine_failure(result.returncode, result.stdout, result.stderr)
    if failure:
        print(f"wine {failure} {command!r}; starting it again, once. wine said:", file=log)
        print(result.stderr.decode(errors="replace").rstrip("\n"), file=log, flush=True)
        result = run_once()
    return result


def run_held_back(command, timeout=None):
    """Runs `command` to its end and returns a
    subprocess.CompletedProcess with what it wrote; raises
    subprocess.TimeoutExpired when it has not ended within `timeout` seconds
    (None: no limit). The output is held in files, not pipes: a background
    process that wine starts with the program (its services) may keep them
    open, and the run has ended when the command has, not when they do."""
    with tempfile.TemporaryFile() as output, tempfile.TemporaryFile() as errors:
        status = subprocess.run(command, stdout=output, stderr=errors, timeout=timeout).returncode
        output.seek(0)
        errors.seek(0)
        return subprocess.CompletedProcess(command, status, output.read(), errors.read())


def main():
    command = sys.argv[1:]
    result = run_starting_again_once(lambda: run_held_back(command), command, sys.stderr)
    sys.stdout.buffer.write(result.stdout)
    sys.stdout.buffer.flush()
    sys.stderr.buffer.write(result.stderr)
    sys.stderr.buffer.flush()
    if result.returncode < 0:
        # Ended by a signal: this launcher ends by the same, so that the test
        # runner reports the signal (SIGKILL's action is the default already).
        if -result.returncode != signal.SIGKILL:
            signal.signal(-result.returncode, signal.SIG_DFL)
        os.kill(os.getpid(), -result.returncode)
    return result.returncode

if __name__ == "__main__":
    sys.exit(main())
