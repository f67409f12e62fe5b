#!/usr/bin/env bash
# Checks the Windows release that `cmake --workflow --preset windows` leaves
# in BUILD_DIR (build/windows), as a Windows user gets it:
# - the workflow, whose output is in WORKFLOW_LOG, printed none of wine's own
#   messages and left no wine process of the build's own running;
# - agecalc-<version>-windows-x86_64.zip holds exactly agecalc.exe,
#   LICENSE.txt and README.txt in a folder of the same name, the text files
#   with Windows' line ends;
# - agecalc.exe is a Release build (optimised as on Linux), stripped, has no
#   debug section and holds no path of the build machine;
# - unpacked and run under wine, agecalc.exe writes the bytes that the Linux
#   build LINUX_AGECALC writes for whole piped sessions, and passes the
#   end-to-end checks of its options, failed writes, a disk that fills
#   midway and characters typed at a console.
# Wine runs in the build's own prefix, and has stopped when the script ends.
#
# Usage: packaging/check-windows-zip.sh BUILD_DIR LINUX_AGECALC WORKFLOW_LOG
set -euo pipefail
build=$(realpath "$1")
linux_agecalc=$(realpath "$2")
workflow_log=$3
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
in_build_wine=(env "WINEPREFIX=$build/wine" WINEDEBUG=-all)
clean_up() {
    "${in_build_wine[@]}" wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap clean_up EXIT

fail() { echo "check-windows-zip: $*" >&2; exit 1; }

# The live processes started in the build's wine prefix (ps may not be installed).
build_wine_processes() {
    grep -l -z -x -F "WINEPREFIX=$build/wine" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 || true
}

echo "-- the workflow printed none of wine's messages and left no wine process running"
# Wine's debug channels ("0024:err:..."), its loader's and its wrapper's words.
wine_said=$(grep -E '^[0-9a-f]{4}:(err|fixme|warn|trace):|^wine: |wine32 is missing' "$workflow_log" || true)
[ -z "$wine_said" ] || fail "wine's own messages in the workflow's output: $wine_said"
left=$(build_wine_processes)
[ -z "$left" ] || fail "wine processes left running: $(for pid in $left; do tr '\0' ' ' <"/proc/$pid/cmdline"; echo; done)"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=agecalc-$version-windows-x86_64
echo "-- $name.zip holds agecalc.exe, LICENSE.txt and README.txt"
[ -f "$build/$name.zip" ] || fail "no $build/$name.zip"
unzip -q "$build/$name.zip" -d "$work"
listing=$(cd "$work" && find . -type f | LC_ALL=C sort)
[ "$listing" = "./$name/LICENSE.txt"$'\n'"./$name/README.txt"$'\n'"./$name/agecalc.exe" ] ||
    fail "the zip holds: $listing"
for text in LICENSE.txt README.txt; do
    file="$work/$name/$text"
    [ "$(grep -c -v $'\r$' "$file" || true)" = 0 ] && tail -c 2 "$file" | cmp -s - <(printf '\r\n') ||
        fail "$text has a line that does not end with CR LF"
done
grep -q "console window" "$work/$name/README.txt" && grep -q "date of birth" "$work/$name/README.txt" ||
    fail "README.txt says neither how to run agecalc nor what it does"

exe=$work/$name/agecalc.exe
echo "-- agecalc.exe is an optimised build, stripped, with no debug section and no path of the build machine"
grep -q -x 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt" || fail "not a Release build"
sections=$(x86_64-w64-mingw32-objdump -h "$exe")
! grep -q -E '\.z?debug' <<<"$sections" || fail "debug sections: $(grep -E '\.z?debug' <<<"$sections")"
symbols=$(x86_64-w64-mingw32-nm "$exe" 2>&1 || true)
grep -q "no symbols" <<<"$symbols" || fail "agecalc.exe has a symbol table"
texts=$( { strings -a "$exe"; strings -a -e l "$exe"; } )
paths=$(grep -F -e "$top" -e "$build" <<<"$texts" || grep -E '(^|[^[:alnum:]_.])/(usr|home|root|tmp|build|work|opt)/' <<<"$texts" || true)
[ -z "$paths" ] || fail "paths of the build machine: $paths"

echo "-- the unpacked agecalc.exe writes the Linux build's bytes for whole piped sessions"
sessions=(
    $'x a 15 3 60 b 20 1 60 c 16 3 60 d 10 6 85 e 98 60 f 13 6 60 g 31 4 30 4 80 h 30 2 x 2 15 2 96 i 07 7 65 \xc3\xa9 q'
    $'h 10 6\n'
    ''
)
for typed in "${sessions[@]}"; do
    linux_status=0 windows_status=0
    printf '%s' "$typed" | "$linux_agecalc" >"$work/linux.out" || linux_status=$?
    printf '%s' "$typed" | "${in_build_wine[@]}" wine "$exe" >"$work/windows.out" || windows_status=$?
    cmp "$work/linux.out" "$work/windows.out" || fail "the output differs for the typed input '$typed'"
    [ "$linux_status" = "$windows_status" ] || fail "status $windows_status, not $linux_status, for '$typed'"
done
"$linux_agecalc" --version >"$work/linux.out"
"${in_build_wine[@]}" wine "$exe" --version | cmp - "$work/linux.out" || fail "--version differs"

echo "-- the unpacked agecalc.exe passes the end-to-end checks under wine"
end_to_end() {
    local status=0
    python3 "$top/tests/e2e/$1" "$exe" "$2" "${in_build_wine[@]}" wine || status=$?
    [ "$status" = 0 ] || fail "$1 $2 ended with status $status (77: skipped)"
}
for scenario in same_bytes_everywhere options write_errors disk_fills_midway; do
    end_to_end pipe_test.py "$scenario"
done
end_to_end terminal_test.py typed_characters_are_one_choice_each

"${in_build_wine[@]}" wineserver -w
left=$(build_wine_processes)
[ -z "$left" ] || fail "wine processes left running by this check: $left"
echo "-- Windows zip checks passed"
