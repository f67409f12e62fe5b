#!/usr/bin/env bash
# Checks what a person installing agecalc gets:
# - `cmake --install` of BUILD_DIR into a temporary prefix, and the manual
#   page rendered without warnings;
# - the Debian package that packaging/build-deb makes: lintian finds no error
#   and no warning, it holds exactly its five files, its binary is hardened
#   (PIE, full RELRO, BIND_NOW, the stack protector) and uses the shared C++
#   runtime, and, as root, dpkg -i, a session and dpkg -r leave nothing behind.
#
# Usage: packaging/check-package.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "check-package: $*" >&2; exit 1; }
# contains PATTERN COMMAND...: whether COMMAND's whole output has a line
# matching PATTERN. The output is read to its end first, so that grep never
# leaves a writer to die of SIGPIPE (which pipefail would take for a failure).
contains() {
    local output
    output=$("${@:2}" 2>/dev/null) || return 1
    grep -q -e "$1" <<<"$output"
}

echo "-- cmake --install into a temporary prefix"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
installed=$(cd "$work/prefix" && find . -type f | sort)
[ "$installed" = $'./bin/agecalc\n./share/man/man1/agecalc.1' ] || fail "installed files: $installed"
[ -x "$work/prefix/bin/agecalc" ] || fail "bin/agecalc is not executable"

echo "-- the manual page renders without warnings"
warnings=$( { MANWIDTH=80 man --warnings -l "$work/prefix/share/man/man1/agecalc.1" >/dev/null; } 2>&1 )
[ -z "$warnings" ] || fail "man -l warns: $warnings"
contains "EXIT STATUS" env MANWIDTH=80 man -l "$work/prefix/share/man/man1/agecalc.1" || fail "man -l rendered no page"

echo "-- packaging/build-deb"
"$top/packaging/build-deb" "$work/package" >/dev/null
package=$(ls "$work"/package/*.deb)
[ "$(ls "$work"/package | wc -l)" = 1 ] || fail "build-deb left more than one file: $(ls "$work"/package)"

echo "-- lintian finds no error and no warning"
if ! tags=$(lintian --fail-on error,warning "$package" 2>&1); then
    echo "$tags" >&2
    fail "lintian rejects $package"
fi

echo "-- the package holds exactly its files"
contents=$(dpkg-deb --contents "$package" | awk '$NF !~ /\/$/ {print $NF}' | sort)
wanted=$'./usr/bin/agecalc\n./usr/share/doc/agecalc/changelog.gz\n./usr/share/doc/agecalc/copyright\n./usr/share/man/man1/agecalc.1.gz'
[ "$contents" = "$wanted" ] || fail "package holds: $contents"
dpkg-deb -x "$package" "$work/unpacked"
grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
    "$work/unpacked/usr/share/doc/agecalc/copyright" || fail "the copyright file is not machine-readable"

echo "-- the packaged binary is hardened and uses the shared C++ runtime"
binary="$work/unpacked/usr/bin/agecalc"
contains "Type: *DYN" readelf -hW "$binary" || fail "not position-independent (ELF type is not DYN)"
contains "GNU_RELRO" readelf -lW "$binary" || fail "no GNU_RELRO segment"
contains "BIND_NOW" readelf -dW "$binary" || fail "no BIND_NOW: RELRO is only partial"
contains "__stack_chk_fail" readelf -sW --dyn-syms "$binary" || fail "no stack protector"
contains "NEEDED.*libstdc++" readelf -dW "$binary" || fail "the C++ runtime is linked in, not shared"

if [ "$(id -u)" -ne 0 ]; then
    echo "-- not root: dpkg -i and dpkg -r left out"
    exit 0
fi
if dpkg -s agecalc >/dev/null 2>&1; then
    fail "an agecalc package is installed already; remove it first"
fi
echo "-- dpkg -i, a session, dpkg -r"
dpkg -i "$package" >/dev/null
[ "$(dpkg -L agecalc | grep -c -E '^/usr/(bin/agecalc|share/man/man1/agecalc\.1\.gz)$')" = 2 ] || fail "dpkg -L agecalc"
contains "You are now" sh -c "printf 'a 15 3 60 q' | /usr/bin/agecalc" || fail "the installed agecalc does not answer"
contains "^agecalc " /usr/bin/agecalc --version || fail "the installed agecalc --version"
dpkg -r agecalc >/dev/null
for file in /usr/bin/agecalc /usr/share/man/man1/agecalc.1.gz /usr/share/doc/agecalc; do
    [ ! -e "$file" ] || fail "dpkg -r left $file behind"
done
! dpkg -s agecalc >/dev/null 2>&1 || fail "dpkg -r left the package registered"
echo "-- package checks passed"
