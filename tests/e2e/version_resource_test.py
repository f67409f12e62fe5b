#!/usr/bin/env python3
"""The version resource of the Windows agecalc, as Windows reads it.

Usage: version_resource_test.py READER AGECALC VERSION COMPANY RUNNER...

READER is version_resource_reader.exe, which reads the resource through
GetFileVersionInfoW and VerQueryValueW in the string block that the
resource's own Translation names; RUNNER is the command that runs a Windows
program (wine, in the build's prefix). FileVersion and ProductVersion must
be VERSION (the project's version) and the version that `agecalc.exe
--version` names, the binary file version VERSION.0, ProductName the name
that --version gives, LegalCopyright --version's copyright line, and
CompanyName COMPANY (the maintainer of the Debian package). FileDescription,
which Task Manager and Explorer show as the program's name, must be a short
name of the program: at most 40 characters, beginning with ProductName, and
no sentence (no full stop). Exits 0 on success and 1 on failure.
"""
import os
import subprocess
import sys

import wine_start
from scenarios import HANG_SECONDS, hung


def windows_path(path):
    """The path under wine's drive Z:, which is the root of this system."""
    return "Z:" + os.path.abspath(path)


def output_of(command):
    """The status, output and standard error of `command`, started through
    the start that tells wine failing to start it apart (and starts it again)."""
    try:
        result = wine_start.run_starting_again_once(lambda: wine_start.run_held_back(command, HANG_SECONDS),
                                                    command, sys.stdout)
    except subprocess.TimeoutExpired:
        raise SystemExit(f"FAILED: {hung(repr(command))}")
    return result.returncode, result.stdout.decode(errors="replace"), result.stderr.decode(errors="replace")


def main(reader, agecalc, version, company, runner):
    status, text, errors = output_of(runner + [reader, windows_path(agecalc)])
    fields = dict(line.split("\t", 1) for line in text.splitlines() if "\t" in line)
    print(text + errors, end="")
    version_status, version_text, version_errors = output_of(runner + [agecalc, "--version"])
    # A name and a version, then the copyright line.
    first_lines = version_text.splitlines()[:2] + ["", ""]
    name, _, shown_version = first_lines[0].partition(" ")
    copyright_line = first_lines[1]
    expected = {
        "Fixed": version + ".0",
        "FileVersion": version,
        "ProductVersion": version,
        "CompanyName": company,
        "ProductName": name,
        "LegalCopyright": copyright_line,
    }
    problems = []
    if status != 0:
        problems.append(f"the reader ended with status {status}" + (", having written nothing" if not text else ""))
    if version_status != 0 or shown_version != version:
        problems.append(f"--version (status {version_status}) names {shown_version!r}, not {version!r}; "
                        f"it wrote {version_text!r}, and on standard error {version_errors!r}")
    if not company:
        problems.append("no company to compare with")
    for key, value in expected.items():
        if fields.get(key) != value:
            problems.append(f"{key} is {fields.get(key)!r}, not {value!r}")
    description = fields.get("FileDescription", "")
    if not (len(description) <= 40 and description.startswith(name + " ") and "." not in description):
        problems.append(f"FileDescription is {description!r}, not a short name of {name} (at most 40 characters)")
    for problem in problems:
        print("FAILED:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]))
