#!/usr/bin/env python3
"""Measures what agecalc costs against what writing its output costs.

Builds the project (the default preset), generates two scripted sessions of
every birth date from 1 January 1900 to 31 December 1997 (29 February, which
the dialogue never accepts, left out): one through key H, and one through
key C with today fixed at 31 December 1997 by libfaketime. For each it
prints the wall time, the instructions per calculation (callgrind), the
write calls per calculation (strace -c), the peak resident memory
(/usr/bin/time -v) and the wall time of cat copying the same output bytes,
with the ratio of the two; then the start-up cost of agecalc reading "q"
from a pipe against cat reading one byte.

Usage: bench/bench.py [--no-build] [--runs N]
Needs valgrind, strace, GNU time (/usr/bin/time) and faketime.
"""
import argparse
import datetime
import glob
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
AGECALC = os.path.join(ROOT, "build", "default", "agecalc")
FIXED_TODAY = "1997-12-31 12:00:00"


def build():
    for command in (["cmake", "--preset", "default"], ["cmake", "--build", "--preset", "default"]):
        subprocess.run(command, cwd=ROOT, check=True, stdout=subprocess.DEVNULL)


def every_birth_date():
    day = datetime.date(1900, 1, 1)
    while day <= datetime.date(1997, 12, 31):
        if (day.month, day.day) != (2, 29):
            yield day
        day += datetime.timedelta(days=1)


def session(key):
    """The typed input of one session through `key`, and its number of calculations."""
    lines = [f"{key} {d.day} {d.month} {d.year - 1900}\n" for d in every_birth_date()]
    return ("".join(lines) + "q\n").encode(), len(lines)


def faketime_environment():
    libraries = glob.glob("/usr/lib/*/faketime/libfaketime.so.1")
    if not libraries:
        sys.exit("libfaketime is not installed (apt-get install faketime)")
    return {**os.environ, "LD_PRELOAD": libraries[0], "FAKETIME": "@" + FIXED_TODAY, "TZ": "UTC"}


def wall_time(command, stdin_path, runs, env=None):
    """The median wall time of `runs` runs, output to /dev/null."""
    times = []
    for _ in range(runs):
        with open(stdin_path, "rb") as stdin:
            started = time.perf_counter()
            subprocess.run(command, stdin=stdin, stdout=subprocess.DEVNULL, env=env, check=True)
            times.append(time.perf_counter() - started)
    return statistics.median(times)


def instructions(command, stdin_path, env=None):
    with tempfile.NamedTemporaryFile() as out, open(stdin_path, "rb") as stdin:
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out.name}", *command], stdin=stdin,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, check=True)
        return int(re.search(rb"^summary: (\d+)", out.read(), re.M).group(1))


def write_calls(command, stdin_path, env=None):
    with tempfile.NamedTemporaryFile(mode="r") as report, open(stdin_path, "rb") as stdin:
        subprocess.run(["strace", "-f", "-c", "-e", "trace=write", "-o", report.name, *command], stdin=stdin,
                       stdout=subprocess.DEVNULL, env=env, check=True)
        match = re.search(r"^\s*[\d.]+\s+[\d.]+\s+\d+\s+(\d+)\s+(?:\d+\s+)?write$", report.read(), re.M)
        return int(match.group(1)) if match else 0


def peak_memory_kib(command, stdin_path, env=None):
    with open(stdin_path, "rb") as stdin:
        result = subprocess.run(["/usr/bin/time", "-v", *command], stdin=stdin, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, env=env, check=True, text=True)
    return int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", result.stderr).group(1))


def measure_session(key, folder, runs, env=None):
    typed, calculations = session(key)
    typed_path = os.path.join(folder, f"session_{key}.txt")
    output_path = os.path.join(folder, f"output_{key}.txt")
    with open(typed_path, "wb") as f:
        f.write(typed)
    with open(typed_path, "rb") as stdin, open(output_path, "wb") as stdout:
        subprocess.run([AGECALC], stdin=stdin, stdout=stdout, env=env, check=True)
    agecalc_seconds = wall_time([AGECALC], typed_path, runs, env)
    cat_seconds = wall_time(["cat"], output_path, runs)
    return {
        "calculations": calculations,
        "output bytes": os.path.getsize(output_path),
        "wall ms": agecalc_seconds * 1e3,
        "cat wall ms": cat_seconds * 1e3,
        "wall / cat": agecalc_seconds / cat_seconds,
        "instructions per calculation": instructions([AGECALC], typed_path, env) / calculations,
        "write calls": write_calls([AGECALC], typed_path, env),
        "peak memory KiB": peak_memory_kib([AGECALC], typed_path, env),
    }


def start_up(folder, runs):
    """Median wall time of agecalc reading q, and of cat reading one byte, run in turn."""
    one_byte = os.path.join(folder, "q.txt")
    with open(one_byte, "wb") as f:
        f.write(b"q")
    agecalc_times, cat_times = [], []
    for _ in range(runs):
        agecalc_times.append(wall_time([AGECALC], one_byte, 1))
        cat_times.append(wall_time(["cat"], one_byte, 1))
    return {
        "agecalc us": statistics.median(agecalc_times) * 1e6,
        "cat us": statistics.median(cat_times) * 1e6,
        "agecalc instructions": instructions([AGECALC], one_byte),
        "cat instructions": instructions(["cat"], one_byte),
    }


def verdict(ok):
    return "met" if ok else "NOT MET"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--no-build", action="store_true", help="use the build that is there")
    parser.add_argument("--runs", type=int, default=7, help="timed runs of each session (the median counts)")
    args = parser.parse_args()
    if not args.no_build:
        build()
    with tempfile.TemporaryDirectory() as folder:
        results = {"H": measure_session("h", folder, args.runs),
                   f"C (today {FIXED_TODAY[:10]})": measure_session("c", folder, args.runs, faketime_environment())}
        starting = start_up(folder, 200)
    for name, r in results.items():
        print(f"key {name}: {r['calculations']} calculations, {r['output bytes']} output bytes")
        print(f"  wall time                  {r['wall ms']:8.1f} ms   (cat copying the output: {r['cat wall ms']:.1f} ms,"
              f" ratio {r['wall / cat']:.1f})")
        print(f"  instructions / calculation {r['instructions per calculation']:8.0f}")
        print(f"  write calls                {r['write calls']:8d}      ({r['write calls'] / r['calculations']:.4f}"
              " per calculation)")
        print(f"  peak resident memory       {r['peak memory KiB']:8d} KiB")
    ratio = starting["agecalc us"] / starting["cat us"]
    print(f"start-up: agecalc reading q {starting['agecalc us']:.0f} us, cat reading one byte {starting['cat us']:.0f} us,"
          f" ratio {ratio:.2f}")
    print(f"  instructions: agecalc {starting['agecalc instructions']}, cat {starting['cat instructions']},"
          f" ratio {starting['agecalc instructions'] / starting['cat instructions']:.2f}")
    h = results["H"]
    print("targets (key H):")
    print(f"  write calls at most a few thousand ({h['write calls']}): {verdict(h['write calls'] <= 5000)}")
    print(f"  at most 5,000 instructions per calculation ({h['instructions per calculation']:.0f}):"
          f" {verdict(h['instructions per calculation'] <= 5000)}")
    peak = max(r["peak memory KiB"] for r in results.values())
    print(f"  peak resident memory at most 4 MiB ({peak} KiB): {verdict(peak <= 4096)}")
    print(f"  start-up at most 1.5 times cat ({ratio:.2f}): {verdict(ratio <= 1.5)}")
    print(f"  at most 10 times the wall time of cat ({h['wall / cat']:.1f}): {verdict(h['wall / cat'] <= 10)}")


if __name__ == "__main__":
    main()
