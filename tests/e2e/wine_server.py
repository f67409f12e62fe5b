#!/usr/bin/env python3
"""Starts and stops the wine of a build's tests: its server and background
services, in the build's own wine prefix.

Usage: wine_server.py start SECONDS WINESERVER... -- WINEBOOT...
       wine_server.py stop WINESERVER...

WINESERVER is the command that runs wineserver, and WINEBOOT the one that runs
wineboot, each with the prefix's environment (env WINEPREFIX=... and so on).

stop ends the prefix's server (wineserver -k) and waits until it has gone
(wineserver -w); then it ends, by their ids, any process still running in
the prefix (WINEPREFIX in its environment), which a server that ended before
its services can leave without one, and waits until they have gone. It says
which it ended.

start first does what stop does, for what a run that was killed left; then
it starts the server, kept running between programs for SECONDS after the
last one ends, with no output attached, and wine's services (wineboot -i,
through wine_start, which starts it again where wine could not). What
either said is shown where it fails.
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

import wine_start

# Far longer than wine takes to end its server on a busy machine.
HANG_SECONDS = 120


def prefix_of(command):
    """The WINEPREFIX that `command` (env NAME=VALUE... program) sets."""
    return next(word.split("=", 1)[1] for word in command if word.startswith("WINEPREFIX="))


def processes_in(prefix):
    """The ids of the processes, this one aside, whose environment names `prefix` as WINEPREFIX."""
    wanted = b"WINEPREFIX=" + os.fsencode(prefix)
    found = set()
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if wanted in environ.read().split(b"\0") and int(entry) != os.getpid():
                    found.add(int(entry))
        except OSError:
            pass  # ended meanwhile, or not ours to read
    return found


def name_of(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
            return cmdline.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except OSError:
        return "?"


def run_quietly(command):
    """Runs `command` with no input and its output held; returns the completed process."""
    with tempfile.TemporaryFile() as said:
        status = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=said, stderr=said,
                                timeout=HANG_SECONDS).returncode
        said.seek(0)
        return subprocess.CompletedProcess(command, status, said.read(), b"")


def stop(wineserver):
    """Ends the prefix's server and every process left in the prefix, and waits for them."""
    run_quietly(wineserver + ["-k"])  # fails where no server runs
    run_quietly(wineserver + ["-w"])
    prefix = prefix_of(wineserver)
    left = processes_in(prefix)
    if not left:
        return
    print(f"ending {len(left)} wine processes left in {prefix} without a server:")
    for pid in sorted(left):
        print(f"  {pid} {name_of(pid)}")
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    end = time.monotonic() + HANG_SECONDS
    while processes_in(prefix) & left:
        if time.monotonic() > end:
            sys.exit(f"wine processes still running after {HANG_SECONDS} s: {sorted(processes_in(prefix))}")
        time.sleep(0.05)


def start(seconds, wineserver, wineboot):
    """Starts the prefix's server, kept for `seconds` after the last program, and its services."""
    stop(wineserver)
    # Nothing that wine starts here holds the test runner's input.
    os.dup2(os.open(os.devnull, os.O_RDONLY), 0)
    server = run_quietly(wineserver + [f"-p{seconds}"])
    if server.returncode != 0:
        sys.exit(f"wineserver -p{seconds} failed (status {server.returncode}): {server.stdout.decode(errors='replace')}")
    command = wineboot + ["-i"]
    boot = wine_start.run_starting_again_once(lambda: wine_start.run_held_back(command, HANG_SECONDS), command,
                                              sys.stdout)
    if boot.returncode != 0:
        sys.exit(f"wineboot -i failed (status {boot.returncode}): {(boot.stdout + boot.stderr).decode(errors='replace')}")


def main(arguments):
    if arguments[:1] == ["stop"] and len(arguments) > 1:
        stop(arguments[1:])
    elif arguments[:1] == ["start"] and "--" in arguments:
        split = arguments.index("--")
        start(int(arguments[1]), arguments[2:split], arguments[split + 1:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
