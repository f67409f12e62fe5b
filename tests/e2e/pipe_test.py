#!/usr/bin/env python3
"""End-to-end checks of agecalc driven through pipes and files.

Usage: pipe_test.py AGECALC SCENARIO [RUNNER...]

RUNNER is a command that runs the program, such as wine for a Windows
build; the time after which a run counts as hung is then ten times as long,
since each start of the program costs more. Exits 0 on success, 1 on failure and 77 (skipped) when
a tool that the scenario needs is not installed.
"""
import fcntl
import os
import re
import resource
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import scenarios
import texts
from scenarios import (HANG_SECONDS, Failure, Skipped, end_group, expect_started, named_scenarios, run_named_scenario,
                       start)

# One session that visits every key, every kind of message and the day/month loop.
LONG_SESSION = (b"x a 15 3 60 b 20 1 60 c 16 3 60 d 10 6 85 e 98 60 f 13 6 60 "
                b"g 31 4 30 4 80 h 30 2 x 2 15 2 96 i 07 7 65 \xc3\xa9 q")
QUIT_TEXT = texts.QUIT
MENU_END = texts.MENU_END
ESCAPE = b"\x1b"
run = scenarios.run


def expect(condition, message):
    if not condition:
        raise Failure(message)


def expect_outcome(result, status, errors, what):
    """Expects the run to have ended with `status` and written exactly
    `errors` on standard error; standard error is looked at first, so that a
    run that says why it failed (wine that could not start it, say) is
    reported with what it said."""
    expect(result.stderr == errors, f"{what}: standard error {errors!r} wanted, got {result.stderr!r}"
                                    f" (status {result.returncode}, {len(result.stdout)} bytes of output)")
    expect(result.returncode == status, f"{what}: status {status} wanted, got {result.returncode}")


def scenario_no_escape_codes(program):
    """Piped output holds no escape codes, even where TERM names a terminal
    that could be cleared (which output is a screen is the unit tests')."""
    result = run(program, LONG_SESSION, env=dict(os.environ, TERM="xterm"))
    expect_outcome(result, 0, b"", "the long session with TERM=xterm")
    expect(ESCAPE not in result.stdout, "escape codes in piped output with TERM=xterm")
    expect(result.stdout.endswith(QUIT_TEXT), "the long session did not end with the quit text")


# A session that reads no clock: every build, on every system, writes the same bytes for it.
FIXED_DAY_SESSION = b"x e 98 60 f 13 6 60 g 31 4 30 4 80 h 30 2 x 2 15 2 96 i 07 7 65 \xc3\xa9 q"
FIXED_DAY_OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixed_day_session.out")


def scenario_same_bytes_everywhere(program):
    with open(FIXED_DAY_OUTPUT, "rb") as wanted_file:
        wanted = wanted_file.read()
    result = run(program, FIXED_DAY_SESSION)
    expect_outcome(result, 0, b"", "the fixed-day session")
    if result.stdout != wanted:
        at = next((i for i, (a, b) in enumerate(zip(result.stdout, wanted)) if a != b),
                  min(len(result.stdout), len(wanted)))
        raise Failure(f"the output differs from {FIXED_DAY_OUTPUT} at byte {at}: "
                      f"{result.stdout[at:at + 40]!r} where {wanted[at:at + 40]!r} was wanted")


def expected_status(output):
    """0 when the input ended at the menu or after Q, 1 when it ended inside a calculation."""
    return 0 if output.endswith(MENU_END + b"\n") or output.endswith(QUIT_TEXT) else 1


def scenario_input_cut_after_every_byte(program):
    for cut in range(len(LONG_SESSION) + 1):
        typed = LONG_SESSION[:cut]
        try:
            result = run(program, typed)
        except Failure as hang:
            raise Failure(f"the input cut after {cut} bytes ({typed!r}): {hang}")
        # The end of input is no error: nothing on standard error, whichever the status.
        what = f"the input cut after {cut} bytes ({typed!r})"
        expect_outcome(result, expected_status(result.stdout), b"", what)
        # The menu comes before any input is read: a run without it never started.
        expect(MENU_END in result.stdout,
               f"{what}: no menu in the {len(result.stdout)} bytes of output (status {result.returncode})")
        expect(result.stdout.endswith(b"\n") or result.stdout.endswith(QUIT_TEXT),
               f"no line end at the end for the input cut after {cut} bytes")


class Output:
    """What a process has written and not yet been looked at."""

    def __init__(self, process):
        self.process = process
        self.unread = b""
        self.seen_any = False

    def read_until(self, text):
        """Waits until `text` has arrived and takes everything up to its end;
        fails, saying the program hung, when it has not come in time."""
        end = time.monotonic() + HANG_SECONDS
        while text not in self.unread:
            left = end - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                raise Failure(f"the program hung: no {text!r} within {HANG_SECONDS} s; "
                              f"last seen: {self.unread[-200:]!r}")
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                errors = self.process.stderr.read() if self.process.stderr else b""
                if not self.seen_any:
                    expect_started(self.process.wait(timeout=HANG_SECONDS), b"", errors)
                raise Failure(f"output ended before {text!r}; standard error: {errors!r}")
            self.seen_any = True
            self.unread += chunk
        self.unread = self.unread[self.unread.index(text) + len(text):]


def scenario_driver_sees_every_prompt(program):
    """A program answering each prompt only once it has seen it never waits in vain."""
    process = start(program, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    output = Output(process)
    try:
        steps = [(MENU_END, b"h\n"), (texts.DAY_PROMPT, b"10\n"), (texts.MONTH_PROMPT, b"6\n"),
                 (texts.YEAR_PROMPT, b"85\n"), (texts.days_on_eve_line(4587), b""), (MENU_END, b"q\n")]
        for prompt, answer in steps:
            output.read_until(prompt)
            if answer:
                process.stdin.write(answer)
                process.stdin.flush()
        process.stdin.close()
        status, errors = process.wait(timeout=HANG_SECONDS), process.stderr.read()
        expect(errors == b"", f"the driven session said {errors!r} (status {status})")
        expect(status == 0, f"the driven session ended with status {status}")
    finally:
        end_group(process)


def scenario_options(program):
    """What only a started program shows of its command line: the help (on
    Windows for /? too, as wine hands it over), the version, and a refused
    argument as the shell (or wine) hands it over, in the character set of
    the locale that the environment names. Which arguments ask for the help,
    which are refused, and how a refused one is quoted, are the unit tests'."""
    on_windows = program[-1].endswith(".exe")
    help_text = texts.HELP_ON_WINDOWS if on_windows else texts.HELP_ON_POSIX
    for option in ("--help",) + (("/?",) if on_windows else ()):
        result = run(program + [option], b"")
        expect_outcome(result, 0, b"", option)
        expect(result.stdout == help_text, f"{option} printed {result.stdout!r}")
    result = run(program + ["--version"], b"")
    expect_outcome(result, 0, b"", "--version")
    first_line = result.stdout.split(b"\n")[0]
    expect(first_line.startswith(b"agecalc ") and first_line[8:].replace(b".", b"").isdigit(),
           f"--version's first line is {first_line!r}")
    expect_refused(program, ["--help", "--version"], "--version", texts.extra_argument)
    # In a UTF-8 locale, in which wine hands a Windows program its arguments
    # as typed: every character as typed, on Windows too, whatever its code
    # page holds; escape sequences and a line end are shown, never obeyed
    # nor let forge a line.
    utf8_locale = dict(os.environ, LC_ALL="C.UTF-8")
    letters = "--h\u00e9llo-\u00c3\u00a9-\u00fc\U0001F600-\u65e5\u672c"
    expect_refused(program, [letters], letters, env=utf8_locale)
    # A code point that Unicode has not assigned is escaped on every system.
    expect_refused(program, ["--h\u00e9llo\u0378"], "--h\u00e9llo\\xcd\\xb8", env=utf8_locale)
    expect_refused(program, ["\x1b]0;title\a\x1b[2J\nagecalc: x"], "\\x1b]0;title\\a\\x1b[2J\\nagecalc: x",
                   env=utf8_locale)
    if not on_windows:
        # In the C locale, whose ASCII is not UTF-8, every byte from 0x80 up is
        # escaped: no byte is shown as a letter it may not be.
        no_locale = {k: v for k, v in os.environ.items() if k not in ("LC_ALL", "LC_CTYPE", "LANG")}
        expect_refused(program, ["--h\u00e9llo"], "--h\\xc3\\xa9llo", env=dict(no_locale, LC_ALL="C"))


def scenario_wildcards_as_typed(program):
    """An argument with wildcards reaches the program as typed, in a folder
    holding a file that they match: the shell that started it expands none,
    and on Windows neither does the C runtime, as it would when asked."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "alpha.txt"), "wb"):
            pass
        for argument in ("*.txt", "alph?.txt", "*"):
            expect_refused(program, [argument], argument, cwd=folder)


def expect_refused(program, arguments, refused, refusal=texts.unrecognized_argument, **options):
    """Runs the program with `arguments` (and subprocess's `options`: its
    environment, its folder), and expects them refused, shown as `refused`,
    with `refusal`'s words."""
    result = run(program + arguments, b"q", **options)
    locale = {k: v for k, v in options.get("env", os.environ).items() if k in ("LC_ALL", "LC_CTYPE", "LANG")}
    expect_outcome(result, 2, refusal(refused), f"{ascii(arguments)} in {locale}")
    expect(result.stdout == b"", f"{arguments}: nothing on standard output, got {result.stdout[:60]!r}")


def shell(command, program, typed=b"", **options):
    """Runs a shell command in which "$@" is the program."""
    return run(["sh", "-c", command, "sh", *program], typed, **options)


def ignore_sigpipe():
    signal.signal(signal.SIGPIPE, signal.SIG_IGN)


def scenario_write_errors(program):
    full = texts.write_error(b"No space left on device")
    expect_outcome(shell('exec "$@" >/dev/full', program, b"q\n"), 1, full, "output to /dev/full")
    expect_outcome(shell('exec "$@" >&-', program, b"q\n"), 1, texts.write_error(b"Bad file descriptor"),
                   "closed standard output")
    # Endless input and output that always fails: it must end, not spin.
    expect_outcome(shell('yes | "$@" >/dev/full', program), 1, full, "yes | agecalc >/dev/full")
    # A reader that goes away, SIGPIPE ignored (or, on Windows, absent): the write fails with EPIPE.
    status, errors = run_with_reader_that_leaves(program, sigpipe_ignored=True)
    expect(status == 1 and errors == texts.write_error(b"Broken pipe"),
           f"SIGPIPE ignored, reader gone: status {status}, said {errors!r}")


def scenario_sigpipe_ends_the_program(program):
    """With SIGPIPE as it comes, a reader that goes away ends the program, as it ends cat."""
    status, errors = run_with_reader_that_leaves(program, sigpipe_ignored=False)
    expect(status == -signal.SIGPIPE and errors == b"",
           f"reader gone: killed by SIGPIPE wanted, got status {status}, said {errors!r}")


def run_with_reader_that_leaves(program, sigpipe_ignored):
    """Runs the program on endless input (as `yes a` gives), reads 100 bytes of
    its output and closes the pipe. Returns its status and what it said on standard error."""
    process = start(program, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                    preexec_fn=ignore_sigpipe if sigpipe_ignored else None)

    def type_endlessly():
        try:
            while True:
                process.stdin.write(b"a\n" * 4096)
        except (BrokenPipeError, ValueError):
            pass

    typist = threading.Thread(target=type_endlessly, daemon=True)
    typist.start()
    output = process.stdout.read(100)
    process.stdout.close()
    try:
        status = process.wait(timeout=HANG_SECONDS)
    except subprocess.TimeoutExpired:
        end_group(process)
        raise Failure(f"the program hung: it went on writing, for {HANG_SECONDS} s, to a pipe that nobody reads")
    # The typist meets the closed pipe and ends; its input pipe is closed here,
    # what it still holds dropped, so that nothing is left to flush into a
    # closed pipe when the script ends (which Python 3.14 may then abort on).
    typist.join()
    try:
        process.stdin.close()
    except BrokenPipeError:
        pass
    errors = process.stderr.read()
    expect_started(status, output, errors)
    return status, errors


# A disk that fills in the middle of a write, in a mount namespace of its
# own so that the small filesystem goes away with the command, whatever
# happens: $1 is where to mount it, $2 where to save what the program wrote
# there, $3 the typed input; the program follows. It prints how many blocks
# are left free on the disk after the program has ended. The filesystem that
# holds $1 is made private to the namespace first, so that the mount is seen
# nowhere else. In a chroot whose / is a plain folder (pbuilder's, say), no
# mount this root can see holds $1, and unshare cannot make "/" private: the
# small disk is then kept only if it came out private (its parent mount,
# outside the root, shares nothing), and undone at once with status 77 if not.
# Status 125: the small disk could not be made.
SMALL_DISK_SCRIPT = """
disk=$1 saved=$2 typed=$3
shift 3
holder=$(findmnt -n -o TARGET -T "$disk") || holder=
if [ -n "$holder" ]; then mount --make-rprivate "$holder" || exit 125; fi
mount -t tmpfs -o size=8k,mode=0700 agecalc-small-disk "$disk" || exit 125
case $(findmnt -n -o PROPAGATION --mountpoint "$disk") in
private*) ;;
*) umount "$disk"; exit 77 ;;
esac
"$@" <"$typed" >"$disk/output"
status=$?
cp "$disk/output" "$saved"
stat -f -c %a "$disk"
exit $status
"""
SMALL_DISK_NOT_PRIVATE = 77
SMALL_DISK_NOT_MADE = 125


def can_mount_a_small_disk():
    return shutil.which("unshare") is not None and scenarios.run(
        ["unshare", "--mount", "--propagation", "unchanged", "true"], b"").returncode == 0


def scenario_disk_fills_midway(program):
    """Writing a long session to an 8 KiB filesystem: the first write of 64
    KiB fits only in part, and the next one finds the disk full."""
    typed = b"h 10 6 85\n" * 20000 + b"q"
    whole = run(program, typed).stdout
    with tempfile.TemporaryDirectory() as work:
        disk, saved, typed_path = (os.path.join(work, name) for name in ("disk", "saved", "typed"))
        os.mkdir(disk)
        with open(typed_path, "wb") as typed_file:
            typed_file.write(typed)
        result = run(["unshare", "--mount", "--propagation", "unchanged", "sh", "-c", SMALL_DISK_SCRIPT,
                      "sh", disk, saved, typed_path, *program], b"")
        if result.returncode == SMALL_DISK_NOT_PRIVATE:
            raise Skipped("the test's folder lies in a chroot whose / is no mount, on a mount shared "
                          "outside it, where a small disk would be seen outside the test")
        expect(result.returncode != SMALL_DISK_NOT_MADE, f"no small disk could be made: {result.stderr!r}")
        with open(saved, "rb") as saved_file:
            written = saved_file.read()
    expect_outcome(result, 1, texts.write_error(b"No space left on device"), "a disk that fills midway")
    expect(result.stdout == b"0\n", f"the disk was left with free blocks: {result.stdout!r}")
    expect(0 < len(written) < len(whole) and written == whole[:len(written)],
           f"{len(written)} bytes on the disk, not the start of the {len(whole)}-byte output")


def scenario_read_errors(program):
    expect_read_error(program, 'exec "$@" <&-', b"Bad file descriptor")


def scenario_directory_as_input(program):
    expect_read_error(program, 'exec "$@" </', b"Is a directory")


# The languages in which a failed read is told below, and where their locales come from.
LANGUAGES = ("fr_FR", "de_DE")
LOCALE_SOURCES = "/usr/share/i18n/locales"


def make_locale(folder, source):
    """Makes the UTF-8 locale of the locale source `source` (fr_FR, C) in
    `folder`, where LOCPATH finds it, and returns its name."""
    name = f"{source}.UTF-8"
    made = subprocess.run(["localedef", "-i", source, "-f", "UTF-8", f"{folder}/{name}"],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    expect(os.path.isdir(f"{folder}/{name}"), f"localedef could not make {name}: {made.stdout[-300:]!r}")
    return name


def scenario_read_error_in_english_in_any_language(program):
    """In a French or a German UTF-8 locale, made here for the test, a failed
    read (a closed input) is told in one line, with status 1, in the same
    English words as in the C locale: on Windows in the system's own words
    for it, asked for in US English though the system (wine) has them in
    that language too, and on POSIX in the program's own words."""
    on_windows = program[-1].endswith(".exe")
    without_locale = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANG"}
    english = shell('exec "$@" <&-', program, env=dict(without_locale, LANG="C")).stderr
    told = texts.read_error(b"")[:-1]  # the line up to the system's words
    expect(english.startswith(told) and english.endswith(b"\n") and english.count(b"\n") == 1
           and len(english) > len(told) + 1, f"in the C locale, standard error is {english!r}")
    expect(on_windows or english == texts.read_error(b"Bad file descriptor"),
           f"the program's own words wanted, got {english!r}")
    with tempfile.TemporaryDirectory() as locales:
        for language in LANGUAGES:
            env = dict(without_locale, LOCPATH=locales, LANG=make_locale(locales, language))
            expect_outcome(shell('exec "$@" <&-', program, env=env), 1, english,
                           f"a closed input under LANG={language}.UTF-8")
    print(english.decode().strip())


def scenario_refused_argument_with_locpath(program):
    """In a C.UTF-8 locale made here and found through LOCPATH, as a user's
    own locales or an emulated test's are, a refused argument ends with
    status 2, in the sanitized build too (which must not count as a leak the
    memory in which the C library keeps LOCPATH's folders); it is read as
    UTF-8, its letters stand, and a code point that Unicode has not assigned
    is escaped."""
    with tempfile.TemporaryDirectory() as locales:
        env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANG"}
        env.update(LOCPATH=locales, LC_ALL=make_locale(locales, "C"))
        expect_refused(program, ["--h\u00e9llo\u0378"], "--h\u00e9llo\\xcd\\xb8", env=env)


def expect_read_error(program, command, reason):
    """Runs the program as the shell command says and expects it to fail to read for `reason`."""
    result = shell(command, program)
    expect_outcome(result, 1, texts.read_error(reason), command)
    # What was pending was written first: the menu, and the line end that follows the end of input.
    expect(result.stdout.endswith(MENU_END + b"\n"), f"{command}: output ends {result.stdout[-30:]!r}")


def make_non_blocking(fd):
    fcntl.fcntl(fd, fcntl.F_SETFL, fcntl.fcntl(fd, fcntl.F_GETFL) | os.O_NONBLOCK)


def scenario_non_blocking_pipes(program):
    # A slow reader of a non-blocking output pipe still gets every byte.
    typed = b"".join(b"h %d %d %d\n" % (day, month, year) for year in range(90) for month in (1, 6) for day in (3, 17))
    wanted = run(program, typed + b"q").stdout
    read_end, write_end = os.pipe()
    make_non_blocking(write_end)
    process = start(program, stdin=subprocess.PIPE, stdout=write_end, stderr=subprocess.PIPE)
    os.close(write_end)
    threading.Thread(target=lambda: (process.stdin.write(typed + b"q"), process.stdin.close()), daemon=True).start()
    received = b""
    while chunk := os.read(read_end, 4096):
        received += chunk
        if len(received) % 65536 < 4096:
            time.sleep(0.01)
    os.close(read_end)
    status, errors = process.wait(timeout=HANG_SECONDS), process.stderr.read()
    expect_started(status, received, errors)
    expect(status == 0 and errors == b"", f"non-blocking output: status {status}, said {errors!r}")
    expect(received == wanted, f"non-blocking output: {len(received)} of {len(wanted)} bytes arrived")
    # An empty non-blocking input pipe is waited on until a slow writer writes.
    read_end, write_end = os.pipe()
    make_non_blocking(read_end)
    process = start(program, stdin=read_end, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    os.close(read_end)
    time.sleep(0.2)
    os.write(write_end, b"h 10 6 85 q")
    os.close(write_end)
    output, errors = process.communicate(timeout=HANG_SECONDS)
    expect_started(process.returncode, output, errors)
    expect(process.returncode == 0 and errors == b"", f"non-blocking input: status {process.returncode}, {errors!r}")
    expect(texts.days_on_eve_line(4587) in output and output.endswith(QUIT_TEXT), "non-blocking input: no result")


def high_water_kib(pid):
    """The peak resident memory of a running process so far (VmHWM), in KiB.

    Read from /proc while the process runs: its rusage would count the memory
    of the process it was forked from, before it started the program."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise Failure("no VmHWM in /proc")


def peak_memory_kib(program, chunks, last=None):
    """Feeds the chunks to the program through a pipe, output to /dev/null,
    then reads its peak resident memory; then it feeds `last`, if given, and
    waits for the end, or else kills the program. Returns its status, the
    peak and what it wrote on standard error."""
    errors = tempfile.TemporaryFile()
    process = start(program, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=errors)
    for chunk in chunks:
        process.stdin.write(chunk)
    time.sleep(0.05)  # the pipe may still hold the end of the chunks
    peak = high_water_kib(process.pid)
    if last is None:
        end_group(process)
    else:
        process.stdin.write(last)
    try:
        process.stdin.close()
    except BrokenPipeError:
        pass
    status = process.wait(timeout=HANG_SECONDS)
    with errors:
        errors.seek(0)
        return status, peak, errors.read()


def repeated(byte, mib):
    block = byte * (1 << 20)
    return (block for _ in range(mib))


def scenario_bounded_memory(program):
    limit_kib = 4096
    cases = [
        ("a 300 MiB word of digits", [b"a "], repeated(b"7", 300), b" 15 3 60 q"),
        ("a 300 MiB word of NUL bytes", [b"h "], repeated(b"\0", 300), b" 10 6 85 q"),
        ("300 MiB of blanks at the menu", [], repeated(b" ", 300), b"q"),
        # Endless NUL bytes at the menu (cat /dev/zero): each one a wrong choice.
        ("NUL bytes at the menu", [], repeated(b"\0", 64), None),
    ]
    for name, before, middle, last, in cases:
        status, peak, errors = peak_memory_kib(program, [*before, *middle], last)
        expect(errors == b"", f"{name}: standard error {errors!r}")
        expect(last is None or status == 0, f"{name}: status {status}")
        expect(peak < limit_kib, f"{name}: peak resident memory {peak} KiB, over {limit_kib} KiB")


def limited_to(kib):
    """What limits a started program's address space to `kib` KiB."""
    return lambda: resource.setrlimit(resource.RLIMIT_AS, (kib * 1024, kib * 1024))


# The lines the C library's loader writes on standard error under
# LD_DEBUG=files ("  1234:\t..."), and the one it writes as it hands control
# to the program, when the program has been loaded.
LOADER_LINE = re.compile(rb"^ *\d+:\t.*(?:\n|$)", re.M)
HANDED_OVER = re.compile(rb"^ *\d+:\ttransferring control: ", re.M)


def scenario_memory_runs_out(program):
    """Wherever memory runs out, the program either cannot start at all (the
    loader does not hand it control), or writes one line of its own and ends
    with status 1, or runs as ever; it never aborts. The limits run from
    below what the loader needs to above what the whole session needs, in
    steps smaller than any allocation of the program's. The loader tells
    whether it got as far as the program (LD_DEBUG=files): below what it
    needs, it says so, or in some releases fails with a signal itself."""
    typed = b"h 10 6 85 x q"
    whole = run(program, typed)
    expect_outcome(whole, 0, b"", "the session without a limit")
    loader_debug = dict(os.environ, LD_DEBUG="files")
    outcomes = set()
    for kib in range(1024, 8192, 8):
        try:
            result = run(program, typed, preexec_fn=limited_to(kib), env=loader_debug)
        except OSError:
            outcomes.add("cannot start")  # the system refused to load it at all
            continue
        if not HANDED_OVER.search(result.stderr):
            outcomes.add("cannot start")
            continue
        result.stderr = LOADER_LINE.sub(b"", result.stderr)
        if result.returncode == 1:
            expect(result.stderr == texts.OUT_OF_MEMORY,
                   f"at {kib} KiB: status 1 and standard error {result.stderr[:200]!r}")
            outcomes.add("out of memory")
        else:
            expect_outcome(result, 0, b"", f"at {kib} KiB")
            expect(result.stdout == whole.stdout, f"at {kib} KiB: the session's output differs")
            outcomes.add("whole session")
    expect(outcomes == {"cannot start", "out of memory", "whole session"},
           f"the limits tried gave only {sorted(outcomes)}: they no longer span what the program needs")


AFTER_TODAY = texts.AFTER_TODAY
UNREADABLE_CLOCK = texts.unreadable_clock(b"Value too large for defined data type")
DAYS_OLD_0 = texts.days_today_line(0)
# A session that needs no today (key H), then one that does (key D).
H_THEN_D = b"h 10 6 85 d 15 3 60 q"


def expect_session_ended_by_the_clock(result, errors, what):
    """Expects the H_THEN_D session to have ended at key D, before its first
    question, with `errors` and status 1, after key H had run as ever."""
    expect_outcome(result, 1, errors, what)
    expect(texts.days_on_eve_line(4587) in result.stdout and result.stdout.endswith(MENU_END + b"\n"),
           f"{what}: output ends {result.stdout[-60:]!r}")


# The clocks of the local-date test that stand before 1970.
BEFORE_1970 = ("1969-12-31 23:59:59", "1900-01-01 00:00:00", "1899-12-31 23:59:59", -3000000000)


def clock_before_1970_runs(program):
    """Whether the program can be started with a clock before 1970: anywhere
    but under wine 10 or later, whose time-zone look-up fails for a year
    before 1970 and leaves the next one waiting for ever, so the program
    hangs at its first reading of the clock (wine 8 runs it; the Windows
    build's unit tests give its clock the same dates through a fake)."""
    if not program[-1].endswith(".exe"):
        return True
    version = run(program[:-1] + ["--version"], b"").stdout.decode(errors="replace")
    major = version.removeprefix("wine-").split(".")[0]
    return not (major.isdigit() and int(major) >= 10)


def scenario_today_is_the_local_date(program):
    """Today is the local date, not the UTC one, where the two differ; also
    past 2038, which a 32-bit time_t cannot reach, and in 2106, which an
    unsigned 32-bit one cannot. At the edges of the clock: the last second
    of 1969 (for which time() returns -1) counts, as do the first day of 1900
    and the last day of the calendar; a day before 1900, or one past the
    year 32767, ends the session. Each clock starts at an instant (seconds
    since 1970) and runs on, or stands still at a second (a local time),
    where the edge is the second itself."""
    on_windows = program[-1].endswith(".exe")
    cases = [
        # 1997-03-16 02:00 UTC is still 15 March in New York...
        ("America/New_York", 858477600, b"d 15 3 97 q", DAYS_OLD_0),
        ("America/New_York", 858477600, b"d 16 3 97 15 3 97 q", AFTER_TODAY),
        # ...and 1997-03-15 20:00 UTC is already 16 March in Tokyo.
        ("Asia/Tokyo", 858456000, b"d 16 3 97 q", DAYS_OLD_0),
        # 2038-01-19 03:14:08 UTC, a second past the last time a signed 32-bit
        # time_t holds, is still 18 January in New York...
        ("America/New_York", 2147483648, b"d 18 1 138 q", DAYS_OLD_0),
        ("America/New_York", 2147483648, b"d 19 1 138 18 1 138 q", AFTER_TODAY),
        # ...and 2106-02-07 06:28:16 UTC, past an unsigned 32-bit one, 6 February in Honolulu.
        ("Pacific/Honolulu", 4294967296, b"d 6 2 206 q", DAYS_OLD_0),
        ("Pacific/Honolulu", 4294967296, b"d 7 2 206 6 2 206 q", AFTER_TODAY),
        # A whole age counted to a day in 2040 (1 June, 12:00 UTC).
        ("UTC", 2222164800, b"d 15 3 60 q", texts.days_today_line(29298)),
        # The second before 1970, whose time() is -1, is a second like any other.
        ("UTC", "1969-12-31 23:59:59", b"d 1 1 60 q", texts.days_today_line(3652)),
        # On the first day of 1900 the only year of birth is 00.
        ("UTC", "1900-01-01 00:00:00", b"d 1 1 1 0 q", texts.YEAR_RANGE + b"0\n"),
        ("UTC", "1900-01-01 00:00:00", b"d 1 1 0 q", DAYS_OLD_0),
        # 30827-12-31 12:00 UTC, on the last day that Windows' clock holds.
        ("UTC", 910670472000, b"d 31 12 28927 q", DAYS_OLD_0),
    ]
    ended = [
        ("1899-12-31 23:59:59", texts.clock_before_1900(b"1899-12-31")),
        (-3000000000, texts.clock_before_1900(b"1874-12-07")),  # 18:40 UTC
    ]
    if not clock_before_1970_runs(program):
        cases = [case for case in cases if case[1] not in BEFORE_1970]
        ended = [case for case in ended if case[0] not in BEFORE_1970]
    if not on_windows:
        # Windows' clock ends in 30828, before the last day of the calendar,
        # 32767-12-31, and the first day past it (both at 12:00 UTC).
        cases.append(("UTC", 971890920000, b"d 31 12 30867 q", DAYS_OLD_0))
        ended.append((971891006400, UNREADABLE_CLOCK))
    for zone, clock, typed, wanted in cases:
        result = run(scenarios.with_clock(clock, program), typed, env={**os.environ, "TZ": zone})
        expect_outcome(result, 0, b"", f"{zone} at {clock}")
        expect(wanted in result.stdout, f"{zone} at {clock}, typed {typed!r}: no {wanted!r} in the output")
    for clock, errors in ended:
        result = run(scenarios.with_clock(clock, program), H_THEN_D, env={**os.environ, "TZ": "UTC"})
        expect_session_ended_by_the_clock(result, errors, f"today at {clock}")


# Seconds from the start of the session to the midnight that ends 1997: the
# program has all of them to answer the first calculation, however busy the machine.
BEFORE_MIDNIGHT = 20
NEW_YEAR_1998 = 883612800


def scenario_today_is_read_for_each_calculation(program):
    """Each calculation for today reads the clock again: one typed at the
    start, before the midnight that ends 1997, and one typed two seconds
    after it count their days to two different todays."""
    started = time.monotonic()
    process = start(scenarios.with_clock(NEW_YEAR_1998 - BEFORE_MIDNIGHT, program), stdin=subprocess.PIPE,
                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, env={**os.environ, "TZ": "UTC"})
    output = Output(process)
    try:
        process.stdin.write(b"d 1 1 97\n")
        process.stdin.flush()
        output.read_until(texts.days_today_line(364))
        time.sleep(max(0.0, started + BEFORE_MIDNIGHT + 2 - time.monotonic()))
        process.stdin.write(b"d 1 1 97\nq\n")
        process.stdin.close()
        output.read_until(texts.days_today_line(365))
        status, errors = process.wait(timeout=HANG_SECONDS), process.stderr.read()
        expect_outcome(subprocess.CompletedProcess(program, status, b"", errors), 0, b"", "a session across midnight")
    finally:
        end_group(process)


def scenario_clock_that_cannot_be_read(program):
    """A time with no local date ends the session at the first calculation
    that needs today, before its first question, with the reason and status
    1; a calculation that needs no today runs as ever before it."""
    # Three thousand million years on, the year overflows an int; forty
    # thousand years on, it is past the last one a calendar date holds.
    for offset in ("+3000000000y", "+40000y"):
        result = run(scenarios.with_clock(offset, program), H_THEN_D)
        expect_session_ended_by_the_clock(result, UNREADABLE_CLOCK, f"today {offset} from now")


def missing_tool(name):
    if name in ("today_is_the_local_date", "today_is_read_for_each_calculation", "clock_that_cannot_be_read") \
            and not os.path.exists(scenarios.LIBFAKETIME):
        return "libfaketime (Debian: faketime)"
    if name == "disk_fills_midway" and not can_mount_a_small_disk():
        return "unshare, or the right to mount (root)"
    if name in ("read_error_in_english_in_any_language", "refused_argument_with_locpath") and (
            shutil.which("localedef") is None or
            not all(os.path.exists(f"{LOCALE_SOURCES}/{source}") for source in LANGUAGES + ("C",))):
        return "localedef, or the locale sources in " + LOCALE_SOURCES + " (Debian: locales)"
    return None


if __name__ == "__main__":
    sys.exit(run_named_scenario(named_scenarios(globals()), missing_tool))
