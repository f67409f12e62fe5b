#!/usr/bin/env bash
# Checks what a person installing agecalc gets: `cmake --install` into a
# temporary prefix, the manual page rendered without warnings, and the
# Debian package holding exactly the program and its manual page, installed
# with dpkg -i and removed cleanly with dpkg -r (these two need root).
#
# Usage: packaging/check-package.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "check-package: $*" >&2; exit 1; }

echo "-- cmake --install into a temporary prefix"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
installed=$(cd "$work/prefix" && find . -type f | sort)
[ "$installed" = $'./bin/agecalc\n./share/man/man1/agecalc.1' ] || fail "installed files: $installed"
[ -x "$work/prefix/bin/agecalc" ] || fail "bin/agecalc is not executable"

echo "-- the manual page renders without warnings"
warnings=$( { MANWIDTH=80 man --warnings -l "$work/prefix/share/man/man1/agecalc.1" >/dev/null; } 2>&1 )
[ -z "$warnings" ] || fail "man -l warns: $warnings"
MANWIDTH=80 man -l "$work/prefix/share/man/man1/agecalc.1" 2>/dev/null | grep -q "EXIT STATUS" || fail "man -l rendered no page"

echo "-- the Debian package holds exactly the program and its manual page"
(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
package=$(ls "$work"/package/agecalc_*.deb)
contents=$(dpkg-deb --contents "$package" | awk '$NF !~ /\/$/ {print $NF}' | sort)
[ "$contents" = $'./usr/bin/agecalc\n./usr/share/man/man1/agecalc.1' ] || fail "package holds: $contents"

if [ "$(id -u)" -ne 0 ]; then
    echo "-- not root: dpkg -i and dpkg -r left out"
    exit 0
fi
if dpkg -s agecalc >/dev/null 2>&1; then
    fail "an agecalc package is installed already; remove it first"
fi
echo "-- dpkg -i, a session, dpkg -r"
dpkg -i "$package" >/dev/null
[ "$(dpkg -L agecalc | grep -c -E '^/usr/(bin/agecalc|share/man/man1/agecalc\.1)$')" = 2 ] || fail "dpkg -L agecalc"
printf 'a 15 3 60 q' | /usr/bin/agecalc | grep -q "You are now" || fail "the installed agecalc does not answer"
dpkg -r agecalc >/dev/null
[ ! -e /usr/bin/agecalc ] && [ ! -e /usr/share/man/man1/agecalc.1 ] || fail "dpkg -r left files behind"
! dpkg -s agecalc >/dev/null 2>&1 || fail "dpkg -r left the package registered"
echo "-- package checks passed"
