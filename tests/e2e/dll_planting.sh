#!/usr/bin/env bash
# DLL planting: the program runs elevated, so no DLL may come from its own folder. The real
# Quenbrook.exe is copied into a folder that also holds a planted copy (planted_dll.c) of every
# system DLL the program's process loads that Windows does not take from its KnownDLLs, and is
# started there, shown and closed. Every planted copy keeps a record of each time it is mapped and
# each time one of its functions is called, with the module that asked. Then a careless program
# (naive_loader.c) is run from the same folder the same way, to show that the check does fail for
# a program without the defence.
#
# Wine takes its builtin copy of a system DLL whatever lies beside the program; the overrides below
# (native first, then builtin) make it search as Windows does.
#
# What Wine itself does with the overrides, before the program's first instruction, and which the
# check therefore accepts (measured with Wine 8, 64-bit):
#   - its user32.dll imports version.dll: the planted copy is mapped at start-up ("load at
#     start-up") and user32 calls it. The program must still never call it itself;
#   - its user32.dll loads uxtheme.dll by name while it starts ("load by user32.dll").
# A record of any other module asking (the program, or a system DLL working for it after the
# start) fails the check. A load at start-up that the program's own import table would cause is
# caught before that: the table may name KnownDLLs only.
# msimg32.dll is not planted: Wine's builtin DLLs resolve their delay-loaded imports (uxtheme's
# TransparentBlt, from msimg32) through the program's folder even after SetDefaultDllDirectories,
# where Windows keeps to the directories the program set. Under Wine a planted msimg32.dll is
# loaded into the program as soon as uxtheme draws with it (and, lacking its functions, ends it).
#
# Sourced by run.sh after its own checks (it provides pass/fail, probe_out, the display and the
# build); run on its own, it sets all that up itself.

plant_names="version uxtheme dwmapi comctl32"
# Windows' KnownDLLs as of Windows 7 (the loader takes these from System32 only), and comctl32,
# which the manifest redirects to the side-by-side store.
plant_known_dlls="advapi32 clbcatq comdlg32 gdi32 imagehlp imm32 kernel32 msctf msvcrt normaliz nsi ole32 oleaut32
  psapi rpcrt4 sechost setupapi shell32 shlwapi user32 wldap32 ws2_32 ntdll comctl32"

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -uo pipefail
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  top="$(cd "$here/../.." && pwd)"
  # shellcheck source=../../scripts/wine-env.sh
  source "$top/scripts/wine-env.sh" || exit 1
  # shellcheck source=../../scripts/desktop-lib.sh
  source "$top/scripts/desktop-lib.sh"
  source "$here/lib.sh"
  qb_build_windows "$QB_WINDOWS_BUILD" Quenbrook winprobe || exit 1
  exe="$QB_WINDOWS_BUILD/Quenbrook.exe"
  title="Quenbrook 1.0"
  # shellcheck disable=SC2034  # read by lib.sh
  probe="$QB_WINDOWS_BUILD/winprobe.exe" monitor_title="Quenbrook 1.0    [监视模式]"
  log="$top/build/dll-planting.log"
  mkdir -p "$(dirname "$log")"
  : >"$log"
  trap e2e_end_session EXIT
  wineserver -k >/dev/null 2>&1 || true
  qb_start_xvfb || exit 1
  plant_standalone=1
else
  plant_standalone=0
fi

echo "--- DLL planting: planted system DLLs beside the program are never its own"
cmake --build "$QB_WINDOWS_BUILD" -j2 --target planted_dll naive_loader >>"$log" 2>&1 ||
  fail "build of planted_dll and naive_loader (see $log)"

plant_dir="$WINEPREFIX/drive_c/QuenbrookPlanted"
plant_win='C:\QuenbrookPlanted'
plant_overrides="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}$(tr ' ' ',' <<<"$plant_names")=n,b"

# The program's own import table: a DLL in it is resolved before the program can narrow the search,
# so only KnownDLLs (and comctl32, redirected by the manifest) may be there.
plant_imports="$("$QB_WINDOWS_ARCH-w64-mingw32-objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' |
  tr '[:upper:]' '[:lower:]' | sed 's/\.dll$//' | sort -u | tr '\n' ' ')"
plant_unknown=""
for plant_dll in $plant_imports; do
  grep -qw -- "$plant_dll" <<<"$plant_known_dlls" || plant_unknown+="$plant_dll.dll "
done
if [ -n "$plant_imports" ] && [ -z "$plant_unknown" ]; then
  pass "Quenbrook.exe imports only KnownDLLs and comctl32 ($plant_imports)"
else
  fail "Quenbrook.exe imports DLLs a planted copy could stand in for: [${plant_unknown:-no import table read}]"
fi

plant_fresh_folder() {
  chmod -R u+w "$plant_dir" 2>/dev/null || true
  rm -rf "$plant_dir"
  mkdir -p "$plant_dir"
  cp "$exe" "$plant_dir/Quenbrook.exe"
  cp "$QB_WINDOWS_BUILD/naive_loader.exe" "$plant_dir/naive_loader.exe"
  local name
  for name in $plant_names; do cp "$QB_WINDOWS_BUILD/planted_dll.dll" "$plant_dir/$name.dll"; done
  bash "$top/scripts/make-demo-store.sh" "$plant_dir/store" >/dev/null
  qb_point_wechat_at "$plant_win\\store"
}

# plant_records PROGRAM NAME: what the planted NAME.dll recorded about PROGRAM, one line each.
plant_records() {
  [ -f "$plant_dir/$2.dll.loaded" ] || return 0
  tr -d '\r' <"$plant_dir/$2.dll.loaded" | sed -n "s/^$1: //p"
}

# What Wine's own user32 does with the planted copies while a program starts (see above).
plant_wine_own='^(load at start-up|load by user32\.dll|call [A-Za-z]+ by user32\.dll)$'

# plant_own_records PROGRAM NAME: the records of PROGRAM that Wine's own start does not explain.
plant_own_records() {
  plant_records "$1" "$2" | grep -viE "$plant_wine_own"
}

# plant_note_wine PROGRAM: what Wine itself did with the planted copies, for the log.
plant_note_wine() {
  local name seen
  for name in $plant_names; do
    seen="$(plant_records "$1" "$name" | grep -iE "$plant_wine_own" | sort | uniq -c | sed 's/^ *//' | tr '\n' ';')"
    [ -n "$seen" ] && echo "  note  $1, planted $name.dll, done by Wine itself: $seen"
  done
}

# The first program of a Wine session starts wineboot, which would run with the planted overrides
# and in the planted folder, load the planted copies, leave the prefix half updated and make every
# later session update it again. The session is started first, as usual, and kept for the case.
wineserver -p >/dev/null 2>&1
wine cmd /c exit >>"$log" 2>&1

# ---- the real program, started from the planted folder, shown, closed
plant_fresh_folder
# shellcheck disable=SC2154  # qb_wine_loader comes from wine-env.sh
(cd "$plant_dir" && WINEDLLOVERRIDES="$plant_overrides" exec "$qb_wine_loader" "$plant_win\\Quenbrook.exe") \
  >>"$log" 2>&1 &
# shellcheck disable=SC2034  # lib.sh waits for it and stops it
qb_program_pid=$!
if probe_out wait "$title" 300 >/dev/null; then
  # The caption carries the version read from the program's own version record.
  pass "among planted DLLs the program starts and shows \"$title\""
  probe_out close "$title" >/dev/null
  if probe_out gone "$title" 120 >/dev/null && e2e_wait_program 60; then
    pass "among planted DLLs the program closes"
  else
    fail "among planted DLLs the program closes (see $log)"
  fi
else
  fail "among planted DLLs the program starts and shows \"$title\" (see $log)"
fi
e2e_stop_program
for plant_name in $plant_names; do
  plant_own="$(plant_own_records Quenbrook.exe "$plant_name" | sort | uniq -c | sed 's/^ *//' | tr '\n' ';')"
  expect_eq "Quenbrook.exe neither loads nor calls the planted $plant_name.dll" "" "$plant_own"
done
plant_note_wine Quenbrook.exe

# ---- the careless program in the same place: the same check must fail for every planted DLL
rm -f "$plant_dir"/*.loaded
plant_naive_args=""
for plant_name in $plant_names; do plant_naive_args+="$plant_name.dll "; done
# shellcheck disable=SC2086  # one argument per planted name
(cd "$plant_dir" &&
  WINEDLLOVERRIDES="$plant_overrides" "$qb_wine_loader" "$plant_win\\naive_loader.exe" $plant_naive_args) >>"$log" 2>&1
for plant_name in $plant_names; do
  if [ -n "$(plant_own_records naive_loader.exe "$plant_name")" ]; then
    pass "the check catches a careless program with the planted $plant_name.dll"
  else
    fail "the check catches a careless program with the planted $plant_name.dll: Wine did not load it even there"
  fi
done
plant_note_wine naive_loader.exe

chmod -R u+w "$plant_dir" 2>/dev/null || true
rm -rf "$plant_dir"
wineserver -k >/dev/null 2>&1 || true

if [ "$plant_standalone" = 1 ]; then
  summary_and_exit
fi
