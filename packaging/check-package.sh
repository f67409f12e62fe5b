#!/usr/bin/env bash
# Checks what a person installing agecalc gets:
# - `cmake --install` of BUILD_DIR into a temporary prefix, and the manual
#   page rendered without warnings;
# - what packaging/build-deb makes of this checkout: the build ran the whole
#   test suite (each run of ctest ran some tests and saw none fail) and
#   compiled with _FORTIFY_SOURCE; lintian, pedantic tags and
#   info tags included, finds nothing in the source package, the .deb, the
#   .buildinfo or the .changes; the .deb holds exactly its files, and its
#   binary is hardened (PIE, full RELRO, BIND_NOW, the stack protector) and
#   uses the shared C++ runtime;
# - the release tarball (packaging/source-tarball): it holds the files git
#   tracks (in an unpacked tarball, those of its MANIFEST) and its MANIFEST,
#   never a stray file or a __pycache__ left in the tree, nor a file deleted
#   from it; made again from itself unpacked, a day later by the clock, it is
#   the same, byte for byte; and build-deb there, in another folder and
#   under the nocheck build profile alone, leaves the tests out and makes the
#   same .deb, bit for bit; debian/rules leaves them out under the nocheck
#   build option alone too;
# - as root: dpkg -i, a session and dpkg -r leave nothing behind, and the
#   package's autopkgtest (debian/tests) passes against the package installed
#   on this machine (autopkgtest's null runner).
#
# Usage: packaging/check-package.sh BUILD_DIR [PACKAGE_DIR]
# PACKAGE_DIR: a folder into which packaging/build-deb has built this tree's
# package already, with its tests; that package is checked rather than built
# again.
set -Eeuo pipefail
build=$(realpath "$1")
built=${2:+$(realpath "$2")}
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/packaging/require-tools.sh"
# dpkg-architecture first, which finds where libfaketime lies.
require_tools dpkg-architecture:dpkg-dev
libfaketime=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/faketime/libfaketime.so.1
tools=(cmake:cmake man:man-db nroff:groff-base readelf:binutils make:make dpkg-buildpackage:dpkg-dev lintian:lintian
       "$libfaketime:faketime")
[ ! -e "$top/.git" ] || tools+=(git:git)
[ "$(id -u)" -ne 0 ] || tools+=(autopkgtest:autopkgtest)
require_tools "${tools[@]}"
if [ "$(id -u)" -eq 0 ] && dpkg -s agecalc >/dev/null 2>&1; then
    echo "check-package: an agecalc package is installed already; remove it first (dpkg -r agecalc)" >&2
    exit 1
fi
work=$(mktemp -d)
installed_here=""
# A package this script installed goes again, whatever check failed, so that
# the next run does not find it installed; so do the stray files it plants in
# this tree.
planted=()
cleanup() {
    [ -z "$installed_here" ] || dpkg -r agecalc >/dev/null 2>&1 || true
    rm -rf "$work" "${planted[@]}"
}
trap cleanup EXIT

section="starting"
# section TEXT: names the check that follows, in the output and in any failure.
section() { section=$1; echo "-- $1"; }
fail() { echo "check-package: $section: $*" >&2; exit 1; }
trap 'echo "check-package: $section: failed at line $LINENO: $BASH_COMMAND" >&2' ERR

# contains PATTERN COMMAND...: whether COMMAND's whole output has a line
# matching PATTERN. The output is read to its end first, so that grep never
# leaves a writer to die of SIGPIPE (which pipefail would take for a failure).
contains() {
    local output
    output=$("${@:2}" 2>/dev/null) || return 1
    grep -q -e "$1" <<<"$output"
}

# explain_difference DEB DEB: what differs between two .debs: the files, then
# the listings (modes, owners, dates).
explain_difference() {
    mkdir -p "$work/a" "$work/b"
    dpkg-deb -R "$1" "$work/a"
    dpkg-deb -R "$2" "$work/b"
    echo "files that differ:"
    diff -rq "$work/a" "$work/b" || true
    echo "listings that differ:"
    diff <(dpkg-deb -c "$1") <(dpkg-deb -c "$2") || true
    echo "(diffoscope on the two .debs shows each difference)"
}

# remove_package: dpkg -r agecalc, which must leave nothing behind.
remove_package() {
    dpkg -r agecalc >/dev/null
    installed_here=""
    for file in /usr/bin/agecalc /usr/share/man/man1/agecalc.1.gz /usr/share/doc/agecalc; do
        [ ! -e "$file" ] || fail "dpkg -r left $file behind"
    done
    ! dpkg -s agecalc >/dev/null 2>&1 || fail "dpkg -r left the package registered"
}

section "cmake --install into a temporary prefix"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
installed=$(cd "$work/prefix" && find . -type f | sort)
[ "$installed" = $'./bin/agecalc\n./share/man/man1/agecalc.1' ] || fail "installed files: $installed"
[ -x "$work/prefix/bin/agecalc" ] || fail "bin/agecalc is not executable"

section "the manual page renders without warnings"
warnings=$( { MANWIDTH=80 man --warnings -l "$work/prefix/share/man/man1/agecalc.1" >/dev/null; } 2>&1 )
[ -z "$warnings" ] || fail "man -l warns: $warnings"
contains "EXIT STATUS" env MANWIDTH=80 man -l "$work/prefix/share/man/man1/agecalc.1" || fail "man -l rendered no page"

section "the source tarball holds the project's files alone, and made again from itself unpacked, is the same"
# A stray file and a Python cache such as a test run leaves, in this tree and
# in the unpacked tarball: neither may reach a tarball.
plant_strays() {
    mkdir -p "$1/tests/e2e/__pycache__"
    printf 'stray\n' >"$1/stray-$$.txt"
    printf 'cache\n' >"$1/tests/e2e/__pycache__/stray-$$.cpython.pyc"
}
planted=("$top/stray-$$.txt" "$top/tests/e2e/__pycache__/stray-$$.cpython.pyc")
[ -d "$top/tests/e2e/__pycache__" ] || planted+=("$top/tests/e2e/__pycache__")
plant_strays "$top"
tarball=$("$top/packaging/source-tarball" "$work/dist")
mkdir "$work/elsewhere"
tar -xzf "$tarball" -C "$work/elsewhere"
unpacked=$work/elsewhere/$(basename "$tarball" .tar.gz)
version=${unpacked##*/agecalc-}
members=$(tar -tzf "$tarball" | sed "s,^agecalc-$version/,," | LC_ALL=C sort)
if [ "$(git -C "$top" rev-parse --show-toplevel 2>/dev/null)" = "$top" ]; then
    project=$(git -C "$top" ls-files | while IFS= read -r file; do [ ! -e "$top/$file" ] || echo "$file"; done)
    origin="the files git tracks"
else
    project=$(grep -v -x MANIFEST "$top/MANIFEST")
    origin="the files this tree's MANIFEST names"
fi
wanted=$(printf '%s\nMANIFEST\n' "$project" | LC_ALL=C sort)
[ "$members" = "$wanted" ] ||
    fail "the tarball's files are not $origin and its MANIFEST:"$'\n'"$(diff <(echo "$wanted") <(echo "$members") || true)"
[ "$(LC_ALL=C sort "$unpacked/MANIFEST")" = "$members" ] || fail "the tarball's MANIFEST does not list its files"
rm -f "${planted[@]:0:2}"
[ "${#planted[@]}" -eq 2 ] || rmdir "${planted[2]}"
planted=()
plant_strays "$unpacked"
# Made a day later by the clock (libfaketime), so that a date that creeps in,
# such as the one gzip writes into its header without -n, shows. Its shared
# memory is off (Debian 13 on). Debian 12's libfaketime makes it in /dev/shm
# in the first process it is loaded into, and removes it when that process
# ends, which a shell script's own processes may not do: here that first
# process is `timeout`, which ends after all of the script's. (The faketime
# wrapper would make a semaphore in /dev/shm that a killed run leaves there,
# and fail on one left there.)
again=$(LD_PRELOAD=$libfaketime FAKETIME=+1d FAKETIME_DISABLE_SHM=1 \
        timeout 300 "$unpacked/packaging/source-tarball" "$work/dist-again")
cmp "$tarball" "$again" ||
    fail "the tarball made in the unpacked tarball a day later differs; its files:"$'\n'"$(diff <(tar -tvzf "$tarball") <(tar -tvzf "$again") || true)"$'\n'"and the gzip headers: $(od -A n -t x1 -N 10 "$tarball") and $(od -A n -t x1 -N 10 "$again")"
rm -r "$unpacked/stray-$$.txt" "$unpacked/tests/e2e/__pycache__"

section "a file of the project deleted from the tree is left out of the tarball and its MANIFEST"
# In a copy of the unpacked tarball, and in a clone of this checkout with
# this tree's source-tarball (not this tree itself, whose file would be lost
# should the check be stopped midway).
copies=("$work/deleted-in-tarball")
cp -a "$unpacked" "$work/deleted-in-tarball"
if [ "$(git -C "$top" rev-parse --show-toplevel 2>/dev/null)" = "$top" ]; then
    git clone -q "$top" "$work/deleted-in-clone"
    cp "$top/packaging/source-tarball" "$work/deleted-in-clone/packaging/"
    copies+=("$work/deleted-in-clone")
fi
for copy in "${copies[@]}"; do
    rm "$copy/LICENSE"
    made=$("$copy/packaging/source-tarball" "$copy.dist")
    name=$(basename "$made" .tar.gz)
    members=$(tar -tzf "$made")
    ! grep -q -x "$name/LICENSE" <<<"$members" || fail "the tarball made in $copy holds the LICENSE deleted there"
    listed=$(tar -xzOf "$made" "$name/MANIFEST")
    ! grep -q -x LICENSE <<<"$listed" || fail "the MANIFEST of the tarball made in $copy lists the LICENSE deleted there"
done

if [ -n "$built" ]; then
    section "the package packaging/build-deb built in $built, the test suite included"
    cp -a "$built" "$work/package"
else
    section "packaging/build-deb of this checkout, the test suite included"
    "$top/packaging/build-deb" "$work/package" >/dev/null
fi
arch=$(dpkg --print-architecture)
made=$(cd "$work/package" && ls | sort)
wanted=$(printf '%s\n' "agecalc_${version}.dsc" "agecalc_${version}.tar.xz" "agecalc-dbgsym_${version}_$arch.deb" \
         "agecalc_${version}_$arch".{build,buildinfo,changes,deb} | sort)
[ "$made" = "$wanted" ] || fail "build-deb left:"$'\n'"$made"$'\n'"instead of:"$'\n'"$wanted"
package="$work/package/agecalc_${version}_$arch.deb"
changes="$work/package/agecalc_${version}_$arch.changes"
log="$work/package/agecalc_${version}_$arch.build"
# Each run of ctest in the log ran at least one test and saw none fail.
tests_run=$(grep -E "^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+" "$log") &&
    ! grep -q -v -E "^100% tests passed, 0 tests failed out of [1-9][0-9]*[[:space:]]*$" <<<"$tests_run" || {
    grep -E "AGECALC_TESTS|dh_auto_test|tests? (passed|failed)" "$log" >&2 || true
    fail "the build's log shows no run of the tests that ran some and saw none fail (its lines about the tests are above)"
}
echo "   the build's tests: $tests_run"
# lintian cannot see _FORTIFY_SOURCE at work in agecalc (debian/agecalc.lintian-overrides says why), so the log is read instead.
compiles=$(grep -E -- " -c [^ ]*/src/[^ ]*\.cpp$" "$log") || fail "the build's log shows no compilation of src/"
unfortified=$(grep -v -e "-D_FORTIFY_SOURCE=[23] " <<<"$compiles") &&
    fail "compiled without _FORTIFY_SOURCE:"$'\n'"$unfortified"

section "lintian --pedantic -I on the source package, the .deb, the .buildinfo and the .changes"
# The package builds on Debian 12, 13 and unstable alike, whose lintians differ:
# a tag is suppressed below only where one of them says no more than that a
# field is newer, or older, than the release it comes with would have it.
suppressed=()
lintian_data=/usr/share/lintian/data
# A lintian older than the package's Standards-Version (Debian 12's knows 4.6.2
# at most, 13's 4.7.2) calls it newer-standards-version.
standards=$(sed -n 's/^Standards-Version: *//p' "$top/debian/control")
grep -q "\"version\" *: *\"${standards//./\\.}\(\.[0-9]*\)*\"" "$lintian_data/debian-policy/releases.json" 2>/dev/null ||
    suppressed+=(newer-standards-version)
# debhelper's level 13 is the highest that Debian 12 and 13 hold as stable
# (their level 14 is a beta, "still open for development"); a lintian that
# recommends a higher one calls 13 package-uses-old-debhelper-compat-version.
compat=$(sed -n 's/.*debhelper-compat (= \([0-9]*\)).*/\1/p' "$top/debian/control")
recommended=$(sed -n 's/^recommended=//p' "$lintian_data/debhelper/compat-level" 2>/dev/null)
[ "$compat" = 13 ] && [ "${recommended:-0}" -gt 13 ] && suppressed+=(package-uses-old-debhelper-compat-version)
# Debian 12's dpkg gives a .deb no Priority field unless debian/control names
# one, and builds the binary targets as root unless Rules-Requires-Root says
# no; later dpkg takes both by default, and a lintian made for it calls the
# two fields redundant. Neither tag can be overridden in debian/: Debian 12's
# and 13's lintian, which lack them, take an override of a tag they do not
# know for an error (alien-tag), and refuse to suppress one too.
for tag in redundant-priority-optional-field redundant-rules-requires-root-no-field; do
    ! lintian-explain-tags "$tag" >/dev/null 2>&1 || suppressed+=("$tag")
done
suppress=(); [ "${#suppressed[@]}" -eq 0 ] || suppress=(--suppress-tags "$(IFS=,; echo "${suppressed[*]}")")
echo "   lintian $(lintian --version | sed 's/^Lintian v//'), tags suppressed for it: ${suppressed[*]:-none}"
if ! tags=$(lintian --pedantic -I --fail-on error,warning,info,pedantic "${suppress[@]}" "$changes" 2>&1); then
    echo "$tags" >&2
    fail "lintian tags the package (above): mend it, or override a tag that is wrong for agecalc in debian/agecalc.lintian-overrides, saying why"
fi

section "the package holds exactly its files"
contents=$(dpkg-deb --contents "$package" | awk '$NF !~ /\/$/ {print $NF}' | sort)
dpkg-deb -x "$package" "$work/unpacked"
wanted=(./usr/bin/agecalc ./usr/share/doc/agecalc/changelog.gz ./usr/share/doc/agecalc/copyright ./usr/share/man/man1/agecalc.1.gz)
# The lintian override goes with a binary that makes no checked __*_chk call only (debian/rules).
contains " UND __[[:alnum:]_]*_chk\(@\| \|$\)" readelf --dyn-syms -W "$work/unpacked/usr/bin/agecalc" ||
    wanted+=(./usr/share/lintian/overrides/agecalc)
[ "$contents" = "$(printf '%s\n' "${wanted[@]}" | sort)" ] || fail "package holds: $contents"
grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
    "$work/unpacked/usr/share/doc/agecalc/copyright" || fail "the copyright file is not machine-readable"

section "the packaged binary is hardened and uses the shared C++ runtime"
binary="$work/unpacked/usr/bin/agecalc"
contains "Type: *DYN" readelf -hW "$binary" || fail "not position-independent (ELF type is not DYN)"
contains "GNU_RELRO" readelf -lW "$binary" || fail "no GNU_RELRO segment"
contains "BIND_NOW" readelf -dW "$binary" || fail "no BIND_NOW: RELRO is only partial"
contains "__stack_chk_fail" readelf -sW --dyn-syms "$binary" || fail "no stack protector"
contains "NEEDED.*libstdc++" readelf -dW "$binary" || fail "the C++ runtime is linked in, not shared"

section "build-deb in the unpacked tarball under the nocheck build profile alone leaves the tests out and makes the same .deb"
# One build that differs from the first in three ways at once (the folder, a
# tarball for a checkout, no tests), each of which must leave the .deb as it
# is; DEB_BUILD_OPTIONS unset, so that the profile alone must leave the tests out.
again_log="$work/package-again/agecalc_${version}_$arch.build"
env -u DEB_BUILD_OPTIONS DEB_BUILD_PROFILES=nocheck "$unpacked/packaging/build-deb" "$work/package-again" >/dev/null
grep -q -e "-DAGECALC_TESTS=OFF" "$again_log" || fail "the build under the nocheck profile did not configure with AGECALC_TESTS=OFF"
! grep -q -E "tests passed|tests failed|dh_auto_test" "$again_log" ||
    fail "the build under the nocheck profile ran the tests"
if ! cmp "$package" "$work/package-again/${package##*/}"; then
    explain_difference "$package" "$work/package-again/${package##*/}" >&2
    fail "a build of the same source elsewhere makes another .deb: built in $unpacked with DEB_BUILD_PROFILES=nocheck, against one in $top with the tests"
fi

section "debian/rules leaves the tests out under the nocheck build option alone too"
# configure_command VARIABLE=VALUE: how debian/rules would configure, with only
# the given build option or profile set (a dry run, which builds nothing).
# Its one choice of AGECALC_TESTS also decides whether dh_auto_test runs.
configure_command() {
    (cd "$unpacked" && env -u DEB_BUILD_OPTIONS -u DEB_BUILD_PROFILES "$1" \
        make -s -n -f debian/rules override_dh_auto_configure)
}
for setting in DEB_BUILD_OPTIONS=nocheck:OFF DEB_BUILD_PROFILES=nocheck:OFF DEB_BUILD_OPTIONS=parallel=2:ON; do
    command=$(configure_command "${setting%:*}")
    grep -q -e "-DAGECALC_TESTS=${setting##*:}\b" <<<"$command" ||
        fail "with ${setting%:*} alone, debian/rules does not configure with AGECALC_TESTS=${setting##*:}: $command"
done

if [ "$(id -u)" -ne 0 ]; then
    echo "-- not root: dpkg -i, dpkg -r and autopkgtest left out"
    exit 0
fi

section "dpkg -i, a session, dpkg -r"
installed_here=yes
dpkg -i "$package" >/dev/null
[ "$(dpkg -L agecalc | grep -c -E '^/usr/(bin/agecalc|share/man/man1/agecalc\.1\.gz)$')" = 2 ] || fail "dpkg -L agecalc"
contains "You are now" sh -c "printf 'a 15 3 60 q' | /usr/bin/agecalc" || fail "the installed agecalc does not answer"
contains "^agecalc " /usr/bin/agecalc --version || fail "the installed agecalc --version"
remove_package

section "autopkgtest of the package, installed on this machine (null runner)"
status=0
installed_here=yes
autopkgtest --output-dir "$work/autopkgtest" "$changes" -- null >"$work/autopkgtest.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    {
        tail -n 20 "$work/autopkgtest.log"
        # What each test that did not pass wrote.
        while read -r name result _; do
            [ "$result" = PASS ] && continue
            for output in "$work/autopkgtest/$name"-std{out,err}; do
                [ ! -s "$output" ] || { echo "== ${output##*/}:"; cat "$output"; }
            done
        done <"$work/autopkgtest/summary"
        echo "== summary:"
        cat "$work/autopkgtest/summary"
    } >&2 || true
    fail "autopkgtest ended with status $status (2: a test skipped, 4: one failed, 8: none ran, 12 and up: autopkgtest's own trouble); its last lines, the output of each test that did not pass, and its summary are above"
fi
sed 's/^/   /' "$work/autopkgtest/summary"
remove_package
echo "-- package checks passed"
