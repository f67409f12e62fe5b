"""The clock that the cross builds' tests give an emulated program
(tests/support/guest_faketime.c): each form of FAKETIME that faketime(1) hands on
shifts or stops the real-time clock as libfaketime would, in all three of
the C library's calls, and leaves every other clock alone; any other form
stops the program at start.

Usage: guest_clock_test.py PROBE [COMMAND...]
The probe (tests/support/guest_clock_probe.c) runs behind COMMAND: the emulator
command, which preloads the clock, or here `env LD_PRELOAD=<the library>`.
"""
import os
import subprocess
import sys
import time

YEAR = 365 * 86400
# 2040-02-29 12:00:00 UTC, a date past a 32-bit time_t.
LEAP_DAY_2040_NOON = 2214129600
# Seconds that starting the probe may take, under an emulator on a busy
# machine: far fewer than any shift tested, so a wrong clock still shows.
SLACK = 60
HANG_SECONDS = 120


def probe(faked, zone="UTC", twice=False):
    """Runs the probe with FAKETIME=`faked` (None: unset) in time zone
    `zone`; returns the real time and the monotonic time before it, and the
    completed process."""
    command = [*sys.argv[2:], sys.argv[1], *(["twice"] if twice else [])]
    env = {key: value for key, value in os.environ.items() if key != "FAKETIME"}
    env["TZ"] = zone
    if faked is not None:
        env["FAKETIME"] = faked
    real, monotonic = time.time(), time.monotonic()
    try:
        result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=HANG_SECONDS)
    except subprocess.TimeoutExpired:
        raise AssertionError(f"the probe hung: it did not finish within {HANG_SECONDS} s") from None
    return real, monotonic, result


def clocks(result, lines=1):
    """The figures of each line the probe wrote, after checking it worked."""
    assert result.returncode == 0, f"status {result.returncode}, {result.stderr!r}"
    rows = [[int(figure) for figure in line.split()] for line in result.stdout.splitlines()]
    assert len(rows) == lines and all(len(row) == 6 for row in rows), f"output {result.stdout!r}"
    return rows


def check_shifted(faked, shift):
    """The three real-time calls tell the real time plus `shift`; the
    monotonic clock is the real one."""
    real, monotonic, result = probe(faked)
    (told, clock_seconds, _, of_day_seconds, _, monotonic_seconds), = clocks(result)
    for name, seconds in (("time", told), ("clock_gettime", clock_seconds), ("gettimeofday", of_day_seconds)):
        assert abs(seconds - (real + shift)) <= SLACK, f"FAKETIME={faked!r}: {name} says {seconds}, not {real + shift:.0f}"
    assert abs(monotonic_seconds - monotonic) <= SLACK, \
        f"FAKETIME={faked!r}: CLOCK_MONOTONIC says {monotonic_seconds}, not {monotonic:.0f}"


def check_standing_still(faked, zone, instant):
    """A local time in `zone` stops the clock at `instant` to the second, in
    all three calls, and it stays there while real time goes on."""
    _, _, result = probe(faked, zone, twice=True)
    for row in clocks(result, lines=2):
        assert row[:5] == [instant, instant, 0, instant, 0], f"FAKETIME={faked!r} in {zone}: clocks say {row}"


def check_refused(faked):
    _, _, result = probe(faked)
    assert result.returncode == 125 and result.stdout == "", f"FAKETIME={faked!r}: status {result.returncode}"
    assert result.stderr == f'guest_faketime: cannot read FAKETIME="{faked}"\n', repr(result.stderr)


def main():
    for faked, shift in ((None, 0), ("", 0), ("+0", 0), ("+86400", 86400), ("-1798195285", -1798195285),
                         ("+40000y", 40000 * YEAR), ("-3y", -3 * YEAR)):
        check_shifted(faked, shift)
    check_standing_still("2040-02-29 12:00:00", "UTC", LEAP_DAY_2040_NOON)
    check_standing_still("2040-02-29 12:00:00", "Asia/Tokyo", LEAP_DAY_2040_NOON - 9 * 3600)
    check_standing_still("1969-12-31 23:59:59", "UTC", -1)
    # Forms that faketime(1) never hands on, and mistakes.
    for faked in ("86400", "+", "+5d", "+3yy", "@0", "2040-02-29", "+99999999999999999999", "+99999999999999y"):
        check_refused(faked)
    print("the emulated program's clock: every form right")


if __name__ == "__main__":
    main()
