#!/usr/bin/env python3
"""Fails when two tests of a build have the same name.

Usage: unique_names_test.py CTEST BUILD_DIRECTORY

CTest knows a test by its name alone: of two tests named alike, a fixture's
cleanup may wait for one only, and a failure names neither for sure. So the
build's list of tests (as `ctest --show-only` gives it) must hold each name
once. Exits 0 when it does, 1 naming each name given twice or more.
"""
import collections
import json
import subprocess
import sys


def duplicated_names(names):
    """The names that occur more than once in `names`, each with its count, in order."""
    counts = collections.Counter(names)
    return [(name, count) for name, count in counts.items() if count > 1]


def test_names(ctest, build):
    """The names of the tests of the build at `build`, as ctest lists them."""
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"],
                             stdout=subprocess.PIPE, check=True).stdout
    return [test["name"] for test in json.loads(listing)["tests"]]


def main():
    names = test_names(sys.argv[1], sys.argv[2])
    duplicates = duplicated_names(names)
    for name, count in duplicates:
        print(f"FAILED: {count} tests are named {name}")
    if duplicates:
        return 1
    print("passed: no two tests have the same name")
    return 0


if __name__ == "__main__":
    sys.exit(main())
