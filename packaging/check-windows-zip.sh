#!/usr/bin/env bash
# Checks the Windows release that `cmake --workflow --preset windows` leaves
# in BUILD_DIR (build/windows), as a Windows user gets it:
# - the workflow, whose output is in WORKFLOW_LOG, printed none of wine's own
#   messages and left no wine process of the build's own running;
# - agecalc-<version>-windows-x86_64.zip holds exactly agecalc.exe,
#   LICENSE.txt and README.txt in a folder of the same name, in the order of
#   their names and dated by debian/changelog's top entry, the text files
#   with Windows' line ends;
# - README.txt lists the keys of the README's table with their words, and
#   names -h, /?, Alt+F4 and the LF line ends of redirected output,
#   PowerShell's .\agecalc, the dialogue's rules (30-day months, 28 days
#   in February, 105 for 2005), the input a file or pipe must hold (UTF-8;
#   cmd's type and PowerShell's Get-Content for PowerShell's UTF-16) and
#   how to feed it in cmd and in PowerShell, what PowerShell 5.1's > does
#   to the output, Ctrl+Z at a console, how a refused argument is shown
#   (\xHH for UTF-8 bytes), the exit statuses and the missing signature, in
#   lines that fit 80 columns, each title's rule as long as the title;
# - agecalc.exe is a Release build (optimised as on Linux), stripped, has no
#   debug section and holds no path of the build machine;
# - agecalc.exe carries a version resource with the project's version,
#   --version's copyright line and debian/control's maintainer as company,
#   and a manifest (agecalc's four-part version for amd64, asInvoker,
#   Windows 7 to 11);
#   its PE time stamp is the date of debian/changelog's top entry, and its PE
#   checksum is right;
# - the same tree, copied into another folder and built and packed there
#   again (without the tests, wholly in another time zone), gives the same
#   zip and the same unstripped agecalc.exe;
# - unpacked and run under wine, agecalc.exe writes the bytes that the Linux
#   build LINUX_AGECALC writes for whole piped sessions, and passes the
#   end-to-end checks of its options, arguments with wildcards, failed
#   writes, a disk that fills midway and characters typed at a console.
# Wine runs in the build's own prefix, with the environment the build gives
# it, and has stopped when the script ends.
#
# Usage: packaging/check-windows-zip.sh BUILD_DIR LINUX_AGECALC WORKFLOW_LOG
set -euo pipefail
build=$(realpath "$1")
linux_agecalc=$(realpath "$2")
workflow_log=$3
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/packaging/require-tools.sh"
mingw=binutils-mingw-w64-x86-64
require_tools unzip:unzip zipinfo:unzip strings:binutils python3:python3 tmux:tmux cmake:cmake cpack:cmake \
    x86_64-w64-mingw32-g++:g++-mingw-w64-x86-64 x86_64-w64-mingw32-objdump:$mingw x86_64-w64-mingw32-nm:$mingw \
    x86_64-w64-mingw32-windres:$mingw
work=$(mktemp -d)

fail() { echo "check-windows-zip: $*" >&2; exit 1; }

# A value of the build's CMake cache.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
# The wine and wineserver that the build found (wherever the release puts them).
wine=$(cached WINE_PROGRAM)
wineserver=$(cached WINESERVER_PROGRAM)
[ -x "$wine" ] && [ -x "$wineserver" ] || fail "the build names no wine or wineserver: '$wine' '$wineserver'"
in_build_wine=(env "WINEPREFIX=$build/wine" WINEDEBUG=-all "XDG_RUNTIME_DIR=$build/wine-runtime")
clean_up() {
    "${in_build_wine[@]}" "$wineserver" -k 2>/dev/null || true
    rm -rf "$work"
}
trap clean_up EXIT

# The live processes started in the build's wine prefix (ps may not be installed).
build_wine_processes() {
    grep -l -z -x -F "WINEPREFIX=$build/wine" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 || true
}

# The build's wine processes that are still running once those on their way
# out have had 30 s to end: a stopped server's clients end a moment after it
# has been told to stop.
lasting_wine_processes() {
    local left
    for _ in $(seq 60); do
        left=$(build_wine_processes)
        [ -z "$left" ] && return 0
        sleep 0.5
    done
    for pid in $left; do tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null && echo; done
}

echo "-- the workflow printed none of wine's messages and left no wine process running"
# Wine's debug channels ("0024:err:..."), its loader's and its wrapper's
# words, and the errors of the libraries that its background processes load
# (wine 10's Wayland driver: "error: XDG_RUNTIME_DIR is invalid ...").
wine_messages='^[0-9a-f]{4}:(err|fixme|warn|trace):|^wine: |wine32 is missing|^error: '
wine_said=$(grep -E "$wine_messages" "$workflow_log" || true)
[ -z "$wine_said" ] || fail "wine's own messages in the workflow's output: $wine_said"
left=$(lasting_wine_processes)
[ -z "$left" ] || fail "wine processes left running: $left"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=agecalc-$version-windows-x86_64
# Checks that README.txt (its text in README, without CRs) fits an
# 80-column window, that each title's rule is as long as the title, and
# that it tells a Windows user what the program does not show by itself:
# .\agecalc in PowerShell; the 30-day months and February's 28 days, after
# which the day and then the month are asked again; the year 105 meaning
# 2005; the input a file or a pipe must hold (UTF-8, not PowerShell 5.1's
# UTF-16, which cmd's type and PowerShell's Get-Content turn into text, and
# what such a file does), how to feed it in cmd and in PowerShell, and what
# PowerShell 5.1's > does to the output; Ctrl+Z ending the input at a
# console only; how a refused argument is shown (\xHH for UTF-8 bytes, an
# apostrophe and a backslash escaped); every exit status; and that the .exe
# is not signed. A sentence may be wrapped anywhere, so the words are
# looked for in the text as one line.
check_readme_facts() {
    local wide rules one_line
    wide=$(awk 'length > 79 {print FNR ": " $0}' <<<"$1")
    [ -z "$wide" ] || fail "README.txt has lines wider than 79 columns: $wide"
    rules=$(awk '/^(=+|-+)$/ && length($0) != length(above) {print FNR ": " above} {above = $0}' <<<"$1")
    [ -z "$rules" ] || fail "README.txt has titles whose rule is not as long as they are: $rules"
    one_line=$(tr -s ' \n' '  ' <<<"$1")
    for words in ".\agecalc instead of agecalc" "range 1-30 for month 4, 6, 9, and 11" "at most 28 days" \
                 "range 1-28 for Feb." "the day and then the month again" "105 is 2005" "ASCII or UTF-8" \
                 "PowerShell 5.1" "UTF-16" '"type answers.txt | agecalc"' "Get-Content answers.txt | .\agecalc" \
                 'cmd /c "agecalc < answers.txt > ages.txt"' "as UTF-16 text, with CR LF line ends" \
                 "holds only Q ends with status 0" "Ctrl+Z ends the input at a console only" \
                 "an apostrophe (') as \'" "\xHH for each of its UTF-8 bytes" \
                 "'C:\\\\Users\\\\me'" " 0 after Q" " 1 when the input ends in the middle" \
                 " 2 for an argument it does not understand" "no digital signature" "SmartScreen"; do
        grep -q -F -- "$words" <<<"$one_line" || fail "README.txt never says '$words'"
    done
}

echo "-- $name.zip holds agecalc.exe, LICENSE.txt and README.txt"
[ -f "$build/$name.zip" ] || fail "no $build/$name.zip"
unzip -q "$build/$name.zip" -d "$work"
listing=$(cd "$work" && find . -type f | LC_ALL=C sort)
[ "$listing" = "./$name/LICENSE.txt"$'\n'"./$name/README.txt"$'\n'"./$name/agecalc.exe" ] ||
    fail "the zip holds: $listing"
# A fixed order and fixed times: the order of the names, and the date of
# debian/changelog's top entry (in UTC) for every entry.
release_date=$(sed -n 's/^ -- .*>  //p' "$top/debian/changelog" | head -n 1)
entries=$(zipinfo -1 "$build/$name.zip")
[ "$entries" = "$(LC_ALL=C sort <<<"$entries")" ] || fail "the zip's entries are not in the order of their names: $entries"
times=$(TZ=UTC zipinfo -T -s "$build/$name.zip" | awk '/^[-d]/ {print $7}' | sort -u)
[ "$times" = "$(date -u -d "$release_date" +%Y%m%d.%H%M%S)" ] ||
    fail "the zip's entries are not dated $release_date: $times"
for text in LICENSE.txt README.txt; do
    file="$work/$name/$text"
    [ "$(grep -c -v $'\r$' "$file" || true)" = 0 ] && tail -c 2 "$file" | cmp -s - <(printf '\r\n') ||
        fail "$text has a line that does not end with CR LF"
done
readme=$(tr -d '\r' <"$work/$name/README.txt")
grep -q "console window" <<<"$readme" && grep -q "date of birth" <<<"$readme" ||
    fail "README.txt says neither how to run agecalc nor what it does"
echo "-- README.txt lists the keys A to I and Q as the README does, names -h, /?, Alt+F4 and LF line ends, and tells what a Windows user needs to know"
keys=$(sed -n 's/^| \([A-Z]\) | \(.*\) |$/\1 \2/p' "$top/README.md")
[ "$(wc -l <<<"$keys")" = 10 ] || fail "README.md's table of keys has not 10 rows: $keys"
while read -r key words; do
    # A row of the README's table may leave "your age" to the row above it.
    grep -q -x -F "  $key   $words" <<<"$readme" || grep -q -x -F "  $key   your age $words" <<<"$readme" ||
        fail "README.txt has no line '  $key   $words'"
done <<<"$keys"
for words in "agecalc -h" "agecalc /?" "Alt+F4" "LF line ends"; do
    grep -q -F -- "$words" <<<"$readme" || fail "README.txt never says '$words'"
done
check_readme_facts "$readme"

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

# Checks the application manifest in RESOURCES (windres's decompiled
# resources of agecalc.exe): its assemblyIdentity names agecalc with the
# four-part VERSION and the x64 processor (amd64), it asks for the rights of
# whoever starts it (asInvoker), and it names exactly Windows 7, 8, 8.1 and
# 10 (which 11 shares) as supported.
check_manifest() {
    # windres writes the manifest as C strings, one a line, each quote doubled.
    sed -n '/^1 24 \/\* RT_MANIFEST \*\//,/^END$/ s/^ *"\(.*\)"$/\1/p' <<<"$1" | sed 's/""/"/g; s/\\n$//' |
        python3 -c '
import sys, xml.etree.ElementTree as tree
version = sys.argv[1]
asm, compatibility = "{urn:schemas-microsoft-com:asm.v1}", "{urn:schemas-microsoft-com:compatibility.v1}"
manifest = tree.fromstring(sys.stdin.read())
identity = manifest.find(asm + "assemblyIdentity")
problems = []
wanted = {"type": "win32", "name": "agecalc", "version": version, "processorArchitecture": "amd64"}
if identity is None or {key: identity.get(key) for key in wanted} != wanted:
    problems.append(f"assemblyIdentity is {None if identity is None else identity.attrib}, not {wanted}")
levels = [element.get("level") for element in manifest.iter("{urn:schemas-microsoft-com:asm.v3}requestedExecutionLevel")]
if levels != ["asInvoker"]:
    problems.append(f"the execution levels asked for are {levels}, not asInvoker")
systems = sorted(element.get("Id") for element in manifest.iter(compatibility + "supportedOS"))
windows_7_to_11 = sorted(["{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
                          "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"])
if systems != windows_7_to_11:
    problems.append(f"the supported systems are {systems}, not those of Windows 7 to 11: {windows_7_to_11}")
if problems:
    sys.exit("\n".join(problems))
' "$2" || fail "the manifest is wrong"
}

echo "-- agecalc.exe has a version resource and a manifest"
resources=$(x86_64-w64-mingw32-windres -i "$exe" -O rc)
copyright=$("$linux_agecalc" --version | sed -n 2p)
IFS=. read -r major minor patch <<<"$version"
for line in "FILEVERSION $major, $minor, $patch, 0" "PRODUCTVERSION $major, $minor, $patch, 0" \
            "VALUE \"FileVersion\", \"$version\"" "VALUE \"ProductVersion\", \"$version\"" \
            "VALUE \"ProductName\", \"agecalc\"" "VALUE \"OriginalFilename\", \"agecalc.exe\"" \
            "VALUE \"LegalCopyright\", \"$copyright\"" \
            "VALUE \"CompanyName\", \"$(sed -n 's/^Maintainer: *\([^<]*[^< ]\) *<.*/\1/p' "$top/debian/control")\"" \
            "VALUE \"FileDescription\", \"$(cached AGECALC_FILE_DESCRIPTION)\"" \
            "1 24 /* RT_MANIFEST */"; do
    grep -q -x -F "$line" <<<"$(sed 's/^ *//' <<<"$resources")" || fail "the resources lack: $line"
done
check_manifest "$resources" "$major.$minor.$patch.0"

echo "-- agecalc.exe's PE time stamp is the release date and its PE checksum is right"
python3 - "$exe" "$release_date" <<'PE' || fail "agecalc.exe's PE header is wrong"
import email.utils, struct, sys
data = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", data, 0x3C)[0]
stamp = struct.unpack_from("<I", data, pe + 8)[0]
checksum_at = pe + 24 + 64
checksum = struct.unpack_from("<I", data, checksum_at)[0]
# The PE checksum: the file's 16-bit words (its own field left out) summed
# with the carries folded back in, plus the file's length.
padded = data + b"\0" * (len(data) % 2)
words = struct.unpack_from(f"<{len(padded) // 2}H", padded)
total = sum(words) - sum(struct.unpack_from("<2H", data, checksum_at))
while total >> 16:
    total = (total & 0xFFFF) + (total >> 16)
expected_stamp = int(email.utils.parsedate_to_datetime(sys.argv[2]).timestamp())
problems = []
if stamp != expected_stamp:
    problems.append(f"time stamp {stamp}, not {expected_stamp} ({sys.argv[2]})")
if checksum != total + len(data):
    problems.append(f"checksum {checksum:#x}, not {total + len(data):#x}")
if problems:
    sys.exit("\n".join(problems))
PE

echo "-- the same tree built and packed again in another folder, in another time zone, gives the same zip and .exe"
# Only the program and the zip are built again: no tests, and no wine prefix.
# The whole second build runs in another time zone than this check's (and
# so, as CI runs them, than the first build's): 14 hours ahead of UTC, or 12
# hours behind it where this check is 14 hours ahead already; POSIX zones,
# which need no time-zone data. It writes down the UTC offset it runs at.
copy=$work/another-folder/agecalc
mkdir -p "$copy"
tar -C "$top" --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf -
here_offset=$(date +%z)
other_zone=LINT-14
[ "$(TZ=$other_zone date +%z)" != "$here_offset" ] || other_zone=AOE+12
(export TZ=$other_zone && cd "$copy" && date +%z >"$work/again.offset" &&
    cmake --preset windows -DAGECALC_TESTS=OFF && cmake --build --preset windows -j 4 &&
    cpack --preset windows) >"$work/again.log" 2>&1 ||
    { cat "$work/again.log"; fail "the second build failed"; }
again_offset=$(cat "$work/again.offset")
[ "$again_offset" != "$here_offset" ] || fail "the second build ran at this check's UTC offset, $here_offset"
# Whether the zip and the unstripped agecalc.exe in build folder $1 are this
# build's: what stripping drops (the symbols) may differ where nothing in
# the zip does.
same_release() { cmp "$build/$name.zip" "$1/$name.zip" && cmp "$build/agecalc.exe" "$1/agecalc.exe"; }
same_release "$copy/build/windows" || fail "the second build's zip or unstripped agecalc.exe differs"
# The comparison sees a difference in the unstripped agecalc.exe alone: this
# build's zip beside its agecalc.exe with the last byte changed (one of the
# symbols' names, which end the file) is another release.
altered=$work/altered
mkdir "$altered"
cp "$build/$name.zip" "$build/agecalc.exe" "$altered/"
python3 - "$altered/agecalc.exe" <<'FLIP'
import sys
with open(sys.argv[1], "r+b") as exe:
    exe.seek(-1, 2)
    last = exe.read(1)[0]
    exe.seek(-1, 2)
    exe.write(bytes([last ^ 0xFF]))
FLIP
! same_release "$altered" >/dev/null || fail "the comparison misses a changed byte in the unstripped agecalc.exe"

echo "-- the unpacked agecalc.exe writes the Linux build's bytes for whole piped sessions"
sessions=(
    $'x a 15 3 60 b 20 1 60 c 16 3 60 d 10 6 85 e 98 60 f 13 6 60 g 31 4 30 4 80 h 30 2 x 2 15 2 96 i 07 7 65 \xc3\xa9 q'
    $'h 10 6\n'
    ''
)
for typed in "${sessions[@]}"; do
    linux_status=0 windows_status=0
    printf '%s' "$typed" | "$linux_agecalc" >"$work/linux.out" 2>"$work/linux.err" || linux_status=$?
    printf '%s' "$typed" | "${in_build_wine[@]}" "$wine" "$exe" >"$work/windows.out" 2>"$work/windows.err" ||
        windows_status=$?
    cmp "$work/linux.out" "$work/windows.out" || fail "the output differs for the typed input '$typed'"
    cmp "$work/linux.err" "$work/windows.err" ||
        fail "standard error differs for the typed input '$typed': $(cat "$work/windows.err")"
    [ "$linux_status" = "$windows_status" ] || fail "status $windows_status, not $linux_status, for '$typed'"
done
"$linux_agecalc" --version >"$work/linux.out"
"${in_build_wine[@]}" "$wine" "$exe" --version | cmp - "$work/linux.out" || fail "--version differs"

echo "-- the unpacked agecalc.exe passes the end-to-end checks under wine"
end_to_end() {
    local status=0
    python3 "$top/tests/e2e/$1" "$exe" "$2" "${in_build_wine[@]}" "$wine" || status=$?
    [ "$status" = 0 ] || fail "$1 $2 ended with status $status (77: skipped)"
}
for scenario in same_bytes_everywhere options wildcards_as_typed write_errors disk_fills_midway; do
    end_to_end pipe_test.py "$scenario"
done
end_to_end terminal_test.py typed_characters_are_one_choice_each

"${in_build_wine[@]}" "$wineserver" -w
left=$(lasting_wine_processes)
[ -z "$left" ] || fail "wine processes left running by this check: $left"
echo "-- Windows zip checks passed"
