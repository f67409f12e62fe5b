#!/usr/bin/env python3
"""Measures what agecalc costs against what writing its output costs.

Builds the project (the default preset) and the floor program bench/floor.c
(a few dozen lines of C that read the key-H session and write the same bytes
as agecalc, and nothing else; its output is checked byte for byte). Then it
generates two sessions of every birth date from 1 January 1900 to 31
December 1997 (29 February, which the dialogue never accepts, left out): one
through key H, and one through key C with today fixed at 31 December 1997 by
libfaketime. It measures:

- instructions per calculation (callgrind, whole program), against the floor's;
- wall time, agecalc, the floor and cat copying agecalc's output timed in
  turn (A B C A B C ...), pinned to one CPU (taskset): the median and the
  spread of the ratios of each round, and the median times. cat copies the
  file that agecalc wrote (64 KiB at a time), and also the same bytes
  written in one piece, which this machine's page cache may hold in larger
  blocks that cat reads faster: both figures are shown, the first held to
  the target;
- start-up: `agecalc --version` against `cat /dev/null`, timed in turn and
  pinned in the same way;
- write calls (strace), against one per full 64 KiB buffer and one before
  each read of input;
- peak resident memory (VmHWM, read while the program runs);
- what a person feels on a terminal: from Enter to the reply on a pty,
  against cat.

Every figure is printed as a ratio where it has a counterpart, with the
system, compiler and build type that produced it, and the last line says
which targets hold; it exits with status 1 when one does not.

Usage: bench/bench.py [--no-build] [--rounds N] [--cpu N]
Needs cmake, make and g++ (to build), valgrind, strace, faketime, taskset
(util-linux) and a C compiler (cc); it names the packages of those missing
before it starts.
"""
import argparse
import datetime
import os
import platform
import pty
import re
import select
import shutil
import signal
import statistics
import subprocess
import sys
import sysconfig
import tempfile
import termios
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
AGECALC = os.path.join(ROOT, "build", "default", "agecalc")
FLOOR_SOURCE = os.path.join(ROOT, "bench", "floor.c")
FIXED_TODAY = "1997-12-31 12:00:00"
# This processor's own libfaketime, not another's that a multiarch machine may have as well.
LIBFAKETIME = f"/usr/lib/{sysconfig.get_config_var('MULTIARCH')}/faketime/libfaketime.so.1"
BUFFER = 64 * 1024

TARGETS = {
    "H instructions per calculation": 1000,
    "C instructions per calculation": 2000,
    "peak memory KiB": 2048,
    "wall time / cat": 1.1,
    "start-up / cat": 1.0,
}


def system_and_compiler():
    """The system, the C++ compiler and the build type of the default build, as one line."""
    try:
        system = platform.freedesktop_os_release()["PRETTY_NAME"]
    except (OSError, KeyError):
        system = platform.platform()
    if os.path.exists("/etc/debian_version"):
        with open("/etc/debian_version") as f:
            system += f", release {f.read().strip()}"
    cache = {}
    with open(os.path.join(ROOT, "build", "default", "CMakeCache.txt")) as f:
        for line in f:
            name, _, value = line.rstrip("\n").partition("=")
            cache[name.split(":")[0]] = value
    compiler = subprocess.run([cache["CMAKE_CXX_COMPILER"], "--version"], capture_output=True, text=True,
                              check=True).stdout.splitlines()[0]
    return f"{system}, {platform.machine()}; {compiler}; build type {cache['CMAKE_BUILD_TYPE']}"


def require_tools(build):
    """Stops, naming the Debian packages to install, unless every tool that the bench runs is there."""
    tools = {"cc": "gcc", "valgrind": "valgrind", "strace": "strace", "taskset": "util-linux"}
    if build:
        tools.update({"cmake": "cmake", "make": "make", "g++": "g++"})
    missing = {tool: package for tool, package in tools.items() if shutil.which(tool) is None}
    if not os.path.exists(LIBFAKETIME):
        missing[LIBFAKETIME] = "faketime"
    if missing:
        sys.exit(f"bench.py: not installed: {' '.join(missing)}; install them with:"
                 f" apt-get install {' '.join(dict.fromkeys(missing.values()))}")


def build_agecalc():
    for command in (["cmake", "--preset", "default"], ["cmake", "--build", "--preset", "default"]):
        subprocess.run(command, cwd=ROOT, check=True, stdout=subprocess.DEVNULL)


def build_floor(folder):
    """Compiles the floor program into `folder`; returns its path."""
    floor = os.path.join(folder, "floor")
    subprocess.run(["cc", "-O2", "-o", floor, FLOOR_SOURCE], check=True)
    return floor


def every_birth_date():
    day = datetime.date(1900, 1, 1)
    while day <= datetime.date(1997, 12, 31):
        if (day.month, day.day) != (2, 29):
            yield day
        day += datetime.timedelta(days=1)


def write_session(folder, key):
    """Writes the typed input of one session through `key`; returns its path and its number of calculations."""
    lines = [f"{key} {d.day} {d.month} {d.year - 1900}\n" for d in every_birth_date()]
    path = os.path.join(folder, f"session_{key}.txt")
    with open(path, "w") as f:
        f.write("".join(lines) + "q\n")
    return path, len(lines)


def faketime_environment():
    return {**os.environ, "LD_PRELOAD": LIBFAKETIME, "FAKETIME": "@" + FIXED_TODAY, "TZ": "UTC"}


def remove_faketime_leftovers(pid):
    """Removes the shared memory and semaphore that libfaketime made in process `pid`.

    The first process that loads libfaketime makes them and removes them as it
    exits. Under valgrind that process is valgrind's launcher, which replaces
    itself with its tool and so never exits as itself: they would stay."""
    for name in (f"faketime_shm_{pid}", f"sem.faketime_sem_{pid}"):
        try:
            os.unlink(os.path.join("/dev/shm", name))
        except FileNotFoundError:
            pass


def output_of(command, stdin_path, env=None):
    with open(stdin_path, "rb") as stdin:
        return subprocess.run(command, stdin=stdin, capture_output=True, env=env, check=True).stdout


def instructions(command, stdin_path, env=None):
    with tempfile.NamedTemporaryFile() as out, open(stdin_path, "rb") as stdin:
        process = subprocess.Popen(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out.name}", *command],
                                   stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        try:
            # Ended but not yet reaped, the process keeps its PID, so no other can have made entries of that name.
            os.waitid(os.P_PID, process.pid, os.WEXITED | os.WNOWAIT)
        except BaseException:  # the bench itself was stopped first
            os.kill(process.pid, signal.SIGKILL)
            os.waitid(os.P_PID, process.pid, os.WEXITED | os.WNOWAIT)
            raise
        finally:
            remove_faketime_leftovers(process.pid)
            status = process.wait()
        if status != 0:
            raise subprocess.CalledProcessError(status, process.args)
        return int(re.search(rb"^summary: (\d+)", out.read(), re.M).group(1))


def system_calls(command, stdin_path):
    """How many write and read calls the program makes."""
    with tempfile.NamedTemporaryFile(mode="r") as report, open(stdin_path, "rb") as stdin:
        subprocess.run(["strace", "-f", "-c", "-e", "trace=write,read", "-o", report.name, *command], stdin=stdin,
                       stdout=subprocess.DEVNULL, check=True)
        table = report.read()

    def calls(name):
        match = re.search(rf"^\s*[\d.]+\s+[\d.]+\s+\d+\s+(\d+)\s+(?:\d+\s+)?{name}$", table, re.M)
        return int(match.group(1)) if match else 0

    return calls("write"), calls("read")


def peak_memory_kib(command, stdin_path, env=None):
    """VmHWM of the program after all of the session but its closing "q", read while it waits for the q.

    (Its rusage would count the memory of the process it was forked from.)"""
    with open(stdin_path, "rb") as f:
        typed = f.read()
    process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, env=env)
    quit_at = typed.rindex(b"q")
    process.stdin.write(typed[:quit_at])
    process.stdin.flush()
    time.sleep(0.5)  # let it work through the pipe's last bytes
    with open(f"/proc/{process.pid}/status") as status:
        peak = int(re.search(r"^VmHWM:\s+(\d+)", status.read(), re.M).group(1))
    process.stdin.write(typed[quit_at:])
    process.stdin.close()
    process.wait()
    return peak


def pinned(command, cpu):
    return ["taskset", "-c", str(cpu), *command]


def timed_rounds(commands, rounds, cpu):
    """Times each (command, stdin path, env) in turn, round after round; returns the times of each."""
    times = [[] for _ in commands]
    for _ in range(rounds):
        for i, (command, stdin_path, env) in enumerate(commands):
            with open(stdin_path, "rb") as stdin:
                started = time.perf_counter()
                subprocess.run(pinned(command, cpu), stdin=stdin, stdout=subprocess.DEVNULL, env=env, check=True)
                times[i].append(time.perf_counter() - started)
    return times


def ratio_summary(numerators, denominators):
    """The median and the lowest and highest of the ratios of each round."""
    ratios = sorted(a / b for a, b in zip(numerators, denominators))
    return statistics.median(ratios), ratios[0], ratios[-1]


def median_ms(times):
    return f"{statistics.median(times) * 1e3:.2f} ms"


def reply_latency_us(command, ready, typed, reply, rounds):
    """Median time from writing `typed` (ending with Enter) on a pty to seeing `reply` come back,
    once the program has written `ready` (if anything)."""
    leader, follower = pty.openpty()
    attributes = termios.tcgetattr(follower)
    attributes[3] &= ~termios.ECHO  # only the program's own reply comes back,
    attributes[1] &= ~termios.OPOST  # as it was written
    termios.tcsetattr(follower, termios.TCSANOW, attributes)
    process = subprocess.Popen(command, stdin=follower, stdout=follower, stderr=subprocess.DEVNULL,
                               env={**os.environ, "TERM": "dumb"})
    os.close(follower)

    def read_until(text):
        seen = b""
        while text not in seen:
            if not select.select([leader], [], [], 5)[0]:
                sys.exit(f"no {text!r} on the terminal from {command[0]} within 5 s")
            seen += os.read(leader, 65536)

    latencies = []
    try:
        if ready:
            read_until(ready)
        for _ in range(rounds):
            started = time.perf_counter()
            os.write(leader, typed)
            read_until(reply)
            latencies.append(time.perf_counter() - started)
    finally:
        process.kill()
        process.wait()
        os.close(leader)
    return statistics.median(latencies) * 1e6


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--no-build", action="store_true", help="use the build that is there (and build the floor)")
    parser.add_argument("--rounds", type=int, default=21, help="timed rounds of each program (the median counts)")
    parser.add_argument("--cpu", type=int, default=0, help="the CPU that timed programs are pinned to")
    args = parser.parse_args()
    require_tools(build=not args.no_build)
    # A bench stopped by a signal still removes what it made.
    signal.signal(signal.SIGTERM, lambda signal_number, frame: sys.exit(128 + signal_number))
    with tempfile.TemporaryDirectory() as folder:
        if not args.no_build:
            build_agecalc()
        floor = build_floor(folder)
        h_session, calculations = write_session(folder, "h")
        c_session, _ = write_session(folder, "c")
        fixed_today = faketime_environment()

        # cat copies the output file as agecalc itself wrote it, and the same
        # bytes written in one piece.
        h_output_path = os.path.join(folder, "output_h.txt")
        with open(h_session, "rb") as stdin, open(h_output_path, "wb") as f:
            subprocess.run([AGECALC], stdin=stdin, stdout=f, check=True)
        with open(h_output_path, "rb") as f:
            h_output = f.read()
        if output_of([floor], h_session) != h_output:
            sys.exit("the floor program does not write the bytes agecalc writes; mend bench/floor.c")
        h_piece_path = os.path.join(folder, "output_h_in_one_piece.txt")
        with open(h_piece_path, "wb") as f:
            f.write(h_output)

        figures = {
            "H instructions per calculation": instructions([AGECALC], h_session) / calculations,
            "floor instructions per calculation": instructions([floor], h_session) / calculations,
            "C instructions per calculation": instructions([AGECALC], c_session, fixed_today) / calculations,
            # The memory is the program's own, without the libfaketime that fixes today for the counts above.
            "peak memory KiB": max(peak_memory_kib([AGECALC], h_session), peak_memory_kib([AGECALC], c_session)),
        }
        writes, reads = system_calls([AGECALC], h_session)
        agecalc_times, floor_times, cat_times, cat_piece_times = timed_rounds(
            [([AGECALC], h_session, None), ([floor], h_session, None), (["cat"], h_output_path, None),
             (["cat"], h_piece_path, None)], args.rounds, args.cpu)
        version_times, cat_null_times = timed_rounds(
            [([AGECALC, "--version"], os.devnull, None), (["cat", "/dev/null"], os.devnull, None)],
            20 * args.rounds, args.cpu)
        latency = {name: reply_latency_us(command, ready, typed, reply, 200) for name, command, ready, typed, reply in (
            ("agecalc", [AGECALC], b"Enter choice:", b"x\n", b"Enter choice:"), ("cat", ["cat"], b"", b"x\n", b"x\n"))}

    buffers = -(-len(h_output) // BUFFER)
    wall_cat, wall_cat_low, wall_cat_high = ratio_summary(agecalc_times, cat_times)
    wall_piece, wall_piece_low, wall_piece_high = ratio_summary(agecalc_times, cat_piece_times)
    wall_floor, wall_floor_low, wall_floor_high = ratio_summary(agecalc_times, floor_times)
    figures["wall time / cat"] = wall_cat
    start_cat, start_cat_low, start_cat_high = ratio_summary(version_times, cat_null_times)
    figures["start-up / cat"] = start_cat
    h_per_floor = figures["H instructions per calculation"] / figures["floor instructions per calculation"]

    print(f"on {system_and_compiler()}")
    print(f"sessions of {calculations} calculations; key H writes {len(h_output)} bytes")
    print(f"instructions per calculation, key H:         {figures['H instructions per calculation']:7.0f}"
          f"  = {h_per_floor:.2f} times the floor's ({figures['floor instructions per calculation']:.0f})")
    print(f"instructions per calculation, key C (today fixed): {figures['C instructions per calculation']:5.0f}"
          f"  = {figures['C instructions per calculation'] / figures['floor instructions per calculation']:.2f}"
          " times the floor's key-H figure")
    print(f"wall time, key H: {wall_cat:.2f} times cat copying the output file agecalc wrote"
          f" (spread {wall_cat_low:.2f}-{wall_cat_high:.2f}), {wall_piece:.2f} times cat copying it written in one piece"
          f" (spread {wall_piece_low:.2f}-{wall_piece_high:.2f}), {wall_floor:.2f} times the floor"
          f" (spread {wall_floor_low:.2f}-{wall_floor_high:.2f});"
          f" {args.rounds} rounds, pinned to CPU {args.cpu}")
    print(f"median wall times, key H: agecalc {median_ms(agecalc_times)}, the floor {median_ms(floor_times)},"
          f" cat {median_ms(cat_times)} copying the file agecalc wrote and {median_ms(cat_piece_times)} copying it"
          " written in one piece")
    print(f"start-up, agecalc --version: {start_cat:.2f} times cat /dev/null"
          f" (spread {start_cat_low:.2f}-{start_cat_high:.2f}; median {median_ms(version_times)}"
          f" against {median_ms(cat_null_times)}); {20 * args.rounds} rounds")
    # Every write hands over a full buffer but the last, and those before a
    # read: the program cannot tell a read that waits for the user from one
    # that does not, and the user must see the prompt first.
    print(f"write calls, key H: {writes} for {buffers} buffers of 64 KiB and {reads} reads"
          f" = {writes / buffers:.3f} per buffer; {writes - buffers} before a read")
    print(f"peak resident memory, keys H and C: {figures['peak memory KiB']} KiB"
          f" = {figures['peak memory KiB'] / 2048:.2f} of the 2 MiB target")
    print(f"on a terminal, Enter to reply: agecalc {latency['agecalc']:.0f} us, cat {latency['cat']:.0f} us"
          f" = {latency['agecalc'] / latency['cat']:.2f} times cat")

    missed = [name for name, limit in TARGETS.items() if figures[name] > limit]
    if writes > buffers + reads:
        missed.append("write calls (one per full buffer, and one before each read)")
    print("targets: all met" if not missed else "targets NOT met: " + ", ".join(missed))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
