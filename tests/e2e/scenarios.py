"""Runs one named scenario of an end-to-end test script against a built agecalc.

Every program a scenario starts runs in a process group of its own, which is
ended when the scenario ends, however it ends (a signal that ends the script,
such as `timeout` sends, included): no `yes`, `sh`, `timeout` or agecalc
outlives the test, nor what libfaketime left in /dev/shm for one of them.

Every time limit only tells a hang: a program that does not finish within
HANG_SECONDS, ten times as long under an emulator, has hung, and the failure
says so. A scenario as a whole has a deadline too, below the test runner's
(AGECALC_TIME_LIMIT, set by the build's tests), so that a hang that no
limit of its own catches is reported with the line it hung at.
"""
import os
import signal
import subprocess
import sys
import sysconfig
import time
import traceback

import wine_start

SKIPPED = 77
# A command runs the program when it names an emulator before it (wine, qemu).
EMULATED = len(sys.argv) > 3
# Far beyond what any run takes on a busy machine: only a hang reaches it.
HANG_SECONDS = 30 * (10 if EMULATED else 1)
# The scenario's own deadline: a tenth below the test runner's time limit.
DEADLINE_SECONDS = int(os.environ.get("AGECALC_TIME_LIMIT", 10 * HANG_SECONDS)) * 9 // 10


class Failure(Exception):
    """A check that did not hold; its text says what was expected."""


def hung(what, seconds=HANG_SECONDS):
    """The failure of `what` (a command, a window) that has not finished within `seconds`."""
    return Failure(f"{what} hung: it did not finish within {seconds:g} s")


class WineCouldNotStart(Failure):
    """Wine could not start the program (wine_start tells): no fault of the
    program. The scenario is run again, once."""


def expect_started(status, output, errors):
    """Fails with WineCouldNotStart where a start of the program that ended
    with `status`, having written `output` and `errors` (bytes), is wine
    failing to start it."""
    if wine_start.wine_could_not_start(status, output, errors):
        raise WineCouldNotStart(f"wine could not start the program; it said {errors.decode(errors='replace')!r}")


class Skipped(Exception):
    """The system cannot give a scenario what it needs; its text says why."""


# libfaketime, for this machine's own processor (Debian: faketime).
LIBFAKETIME = f"/usr/lib/{sysconfig.get_config_var('MULTIARCH')}/faketime/libfaketime.so.1"


def with_clock(clock, command):
    """`command` with libfaketime preloaded, to give the program the clock
    `clock`: a number is the second (since 1970) at which the clock starts
    and then runs on; a text is a FAKETIME as is, a local time that stands
    still ("YYYY-MM-DD hh:mm:ss") or a shift ("+N" seconds, "+Ny" years). A
    start is handed on as its offset from now, as faketime(1) does with a
    date, so that the emulated builds' clock (support/guest_faketime.c)
    reads every form too.

    The faketime(1) wrapper is not used: it makes a semaphore named after its
    process id in /dev/shm, which a killed run leaves there, and a later
    wrapper given the same id fails on it. libfaketime's own shared memory,
    which only a clock that several processes share needs, is turned off
    (FAKETIME_DISABLE_SHM, Debian 13 on). Debian 12's libfaketime makes it in
    /dev/shm in the first process it is loaded into, and removes it when that
    process ends, which a launcher that runs another program in its place
    (wine's, qemu's) never does: here that first process is `timeout`, which
    ends after the command. Killed, it leaves them: end_group removes them.
    Before it starts, what a dead process of the same id left is removed,
    where libfaketime would fail on it ("shm_open failed: File exists")."""
    faketime = f"{clock - int(time.time()):+d}" if isinstance(clock, int) else clock
    stale = " ".join(f"{SHM}/{name.replace('PID', '$$')}" for name in FAKETIME_SHM_NAMES)
    return ["sh", "-c", f'rm -f {stale}; exec "$@"', "sh",
            "env", f"LD_PRELOAD={LIBFAKETIME}", f"FAKETIME={faketime}", "FAKETIME_DISABLE_SHM=1",
            "timeout", "--foreground", str(DEADLINE_SECONDS), *command]


SHM = "/dev/shm"
# What libfaketime (Debian 12) makes in /dev/shm for the process, of id PID,
# in which it is loaded first.
FAKETIME_SHM_NAMES = ("faketime_shm_PID", "sem.faketime_sem_PID")


def remove_faketime_leftovers(pids):
    """Removes what libfaketime left in /dev/shm for the processes `pids`
    (the test's own, which have ended)."""
    for pid in pids:
        for name in FAKETIME_SHM_NAMES:
            try:
                os.unlink(os.path.join(SHM, name.replace("PID", str(pid))))
            except FileNotFoundError:
                pass


def group_members(group):
    """The ids of the processes in the process group `group`."""
    members = set()
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/stat") as stat:
                # The group is the third field after the name, which is in parentheses.
                if int(stat.read().rsplit(")", 1)[1].split()[2]) == group:
                    members.add(int(entry))
        except (OSError, IndexError, ValueError):
            pass  # ended meanwhile
    return members


def _kill_group(leader):
    """Kills every process of the group that `leader` leads."""
    try:
        os.killpg(leader, signal.SIGKILL)
    except ProcessLookupError:
        pass


def end_group_of(leader):
    """Ends every process of the group that `leader` (a running process, not
    a child of this script: it is waited for by looking) leads, and removes
    what libfaketime left for them."""
    members = group_members(leader) | {leader}
    _kill_group(leader)
    end = time.monotonic() + HANG_SECONDS
    while group_members(leader) and time.monotonic() < end:
        time.sleep(0.01)
    remove_faketime_leftovers(members)


_started = []


def start(command, **options):
    """Starts `command` (a list) in a process group of its own, as subprocess.Popen
    does with `options`; the group is ended when the scenario ends."""
    process = subprocess.Popen(command, start_new_session=True, **options)
    _started.append(process)
    return process


def end_group(process):
    """Ends every process of the group that `process` leads, waits for
    `process`, and removes what libfaketime left for them; once only, since
    the ids of an ended group may be another process's soon after."""
    if getattr(process, "ended", False):
        return
    process.ended = True
    members = group_members(process.pid)
    if process.returncode is None:
        # Not waited for yet, so its id, and its group's, are still its own.
        _kill_group(process.pid)
        process.wait()
    elif members:
        # Waited for: only a member left running keeps the group's id its own.
        _kill_group(process.pid)
    remove_faketime_leftovers(members | {process.pid})


def run(command, typed, timeout=HANG_SECONDS, **options):
    """Runs `command` to its end with `typed` as its standard input and returns
    a subprocess.CompletedProcess with what it wrote. Fails, saying it hung,
    when it has not ended within `timeout` seconds. Whatever the command
    started is ended with it. When wine could not start the program
    (wine_start.py tells), the log says so, with wine's lines, and the
    command runs once more: its second run is the result."""
    return wine_start.run_starting_again_once(lambda: _run_once(command, typed, timeout, **options), command,
                                              sys.stdout)


def _run_once(command, typed, timeout, **options):
    process = start(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **options)
    try:
        output, errors = process.communicate(typed, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise hung(repr(command), timeout) from None
    finally:
        end_group(process)
    return subprocess.CompletedProcess(command, process.returncode, output, errors)


def _end_everything_started():
    while _started:
        end_group(_started.pop())


def _where(frame):
    here = traceback.extract_stack(frame)[-1]
    return f"{os.path.basename(here.filename)}:{here.lineno} ({here.line})"


def _deadline_passed(signal_number, frame):
    raise Failure(f"the scenario hung: no end within its own deadline of {DEADLINE_SECONDS} s; "
                  f"it was waiting at {_where(frame)}")


def _ended_from_outside(signal_number, frame):
    # The test run itself is being ended (ctest's time limit, `timeout`, Ctrl+C):
    # what the scenario started must end with it.
    raise Failure(f"ended by {signal.Signals(signal_number).name} while waiting at {_where(frame)}")


def run_named_scenario(scenarios, missing_tool=lambda name: None):
    """Runs the scenario named by argv[2] on the agecalc at argv[1].

    Any further arguments are a command that runs the program (an emulator
    such as wine, for a program built for another system). `scenarios` maps
    names to functions taking the command that starts agecalc, as a list.
    `missing_tool` names a tool the scenario needs that is not installed, if
    any; the scenario then reports itself skipped, as it does when it raises
    Skipped. Returns the exit status:
    0 passed, 1 failed, 77 skipped.
    """
    agecalc, name, runner = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3:]
    missing = missing_tool(name)
    if missing:
        print(f"skipped {name}: {missing} is not installed")
        return SKIPPED
    signal.signal(signal.SIGALRM, _deadline_passed)
    for ending in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(ending, _ended_from_outside)
    signal.alarm(DEADLINE_SECONDS)
    try:
        run_again_where_wine_could_not_start(scenarios[name], runner + [agecalc])
    except Skipped as reason:
        print(f"skipped {name}: {reason}")
        return SKIPPED
    except Failure as failure:
        print(f"FAILED {name}: {failure}")
        return 1
    except subprocess.TimeoutExpired as timeout:
        print(f"FAILED {name}: {hung(repr(timeout.cmd), timeout.timeout)}")
        return 1
    finally:
        signal.alarm(0)
        _end_everything_started()
    print(f"passed {name}")
    return 0


def run_again_where_wine_could_not_start(scenario, program):
    """Runs `scenario` on `program`; where it fails because wine could not
    start the program, says so and runs it once more, after ending all that
    it started."""
    try:
        scenario(program)
    except WineCouldNotStart as failure:
        print(f"{failure}; running the scenario again, once")
        _end_everything_started()
        scenario(program)


def named_scenarios(namespace):
    """The functions named scenario_NAME in `namespace`, by NAME."""
    return {name[len("scenario_"):]: f for name, f in namespace.items() if name.startswith("scenario_")}
