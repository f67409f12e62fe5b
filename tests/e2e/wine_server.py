#!/usr/bin/env python3
"""Starts and stops the wine of a build's tests: its server and background
services, in the build's own wine prefix.

Usage: wine_server.py start SECONDS WINESERVER... -- WINEBOOT...
       wine_server.py stop WINESERVER...
       wine_server.py watch SERVER_ID WINESERVER...

WINESERVER is the command that runs wineserver, and WINEBOOT the one that runs
wineboot, each with the prefix's environment (env WINEPREFIX=... and so on).

stop ends the prefix's server (wineserver -k) and waits until it has gone
(wineserver -w); then it ends, by their ids, any process still running in
the prefix (WINEPREFIX in its environment), which a server that ended before
its services can leave without one, and waits until they have gone, saying
which it ended; and it removes the folder of the server's socket and lock.

start first does what stop does, for what a run that was killed left; then
it starts the server, kept running between programs for SECONDS after the
last one ends, with no output attached, and wine's services (wineboot -i,
through wine_start, which starts it again where wine could not). What
either said is shown where it fails. And it leaves a watch running, on its
own: when that server ends, stopped or on its own SECONDS after the last
program (a run that never got to stop it: Ctrl+C, a killed ctest), the
watch ends the processes that it left in the prefix without a server (on a
busy machine it ends before its services have), and its folder. A server
that a later program starts after it, and that server's processes, are not
the watch's.
"""
import os
import shutil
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


def processes_in(prefix, started_before=None):
    """The ids of the processes, this one aside, whose environment names
    `prefix` as WINEPREFIX; only those started before `started_before` (in
    clock ticks since the system started), if given."""
    wanted = b"WINEPREFIX=" + os.fsencode(prefix)
    found = set()
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if wanted not in environ.read().split(b"\0") or int(entry) == os.getpid():
                    continue
            if started_before is None or started_at(entry) < started_before:
                found.add(int(entry))
        except OSError:
            pass  # ended meanwhile, or not ours to read
    return found


def started_at(pid):
    """When process `pid` started, in clock ticks since the system started."""
    with open(f"/proc/{pid}/stat") as stat:
        # The 22nd field; the name, the second, is in parentheses.
        return int(stat.read().rsplit(")", 1)[1].split()[19])


def ticks_now():
    with open("/proc/uptime") as uptime:
        return int(float(uptime.read().split()[0]) * os.sysconf("SC_CLK_TCK"))


def name_of(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
            return cmdline.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except OSError:
        return "?"


def server_folder(prefix):
    """The folder in which wine keeps the prefix's server socket and lock:
    with Debian's wine, one named in the prefix's file `wineserver`, in the
    temporary folder (TMPDIR); upstream, server-DEV-INODE in /tmp/.wine-UID."""
    try:
        with open(os.path.join(prefix, "wineserver")) as named:
            return os.path.join(os.environ.get("TMPDIR", "/tmp"), named.read().strip())
    except FileNotFoundError:
        about = os.stat(prefix)
        return f"/tmp/.wine-{os.getuid()}/server-{about.st_dev:x}-{about.st_ino:x}"


def run_quietly(command):
    """Runs `command` with no input and its output held; returns the completed process."""
    with tempfile.TemporaryFile() as said:
        status = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=said, stderr=said,
                                timeout=HANG_SECONDS).returncode
        said.seek(0)
        return subprocess.CompletedProcess(command, status, said.read(), b"")


def watches_of(prefix):
    """The ids of the watches (this script's) on a server of `prefix`."""
    found = set()
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                words = cmdline.read().split(b"\0")
        except OSError:
            continue  # ended meanwhile
        if (os.fsencode(os.path.abspath(__file__)) in words and b"watch" in words
                and b"WINEPREFIX=" + os.fsencode(prefix) in words and int(entry) != os.getpid()):
            found.add(int(entry))
    return found


def stop(wineserver):
    """Ends the prefix's server and every process left in the prefix, and waits for them."""
    for watch_id in watches_of(prefix_of(wineserver)):
        # This stop does the watch's work: none may end a server that starts after it.
        os.kill(watch_id, signal.SIGKILL)
    run_quietly(wineserver + ["-k"])  # fails where no server runs
    run_quietly(wineserver + ["-w"])
    prefix = prefix_of(wineserver)
    end_processes_left_in(prefix)
    # What the server leaves in it (its lock), once it has ended.
    shutil.rmtree(server_folder(prefix), ignore_errors=True)


def watch(server, wineserver):
    """Waits for the server of id `server` to end; then ends what it left
    running in the prefix, and its folder where no later server uses it."""
    while os.path.exists(f"/proc/{server}"):
        time.sleep(0.5)
    prefix = prefix_of(wineserver)
    end_processes_left_in(prefix, started_before=ticks_now())
    if not processes_in(prefix):
        shutil.rmtree(server_folder(prefix), ignore_errors=True)


def server_id(prefix):
    """The id of the prefix's running server."""
    return next(pid for pid in processes_in(prefix) if "wineserver" in name_of(pid))


def end_processes_left_in(prefix, started_before=None):
    """Ends, by their ids, the processes still running in `prefix` (started
    before `started_before`, if given), and waits for them."""
    left = processes_in(prefix, started_before)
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
    subprocess.Popen([sys.executable, os.path.abspath(__file__), "watch", str(server_id(prefix_of(wineserver))),
                      *wineserver], start_new_session=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL)


def main(arguments):
    if arguments[:1] == ["stop"] and len(arguments) > 1:
        stop(arguments[1:])
    elif arguments[:1] == ["watch"] and len(arguments) > 2:
        watch(int(arguments[1]), arguments[2:])
    elif arguments[:1] == ["start"] and "--" in arguments:
        split = arguments.index("--")
        start(int(arguments[1]), arguments[2:split], arguments[split + 1:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
