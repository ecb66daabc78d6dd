#!/usr/bin/env bash
# The benchmarks, on the product build run under Wine:
#   batch     AttrBench.exe on real files: the batch, the floor, attrib -R and the batch run again
#   start-up  StartBench.exe on a private Xvfb: a bare window, the same controls made directly,
#             and Quenbrook on a demo WeChat store
#   click     ClickBench.exe: the batch timed from outside, from the click on "删除指定属性" to the
#             summary box, against one attrib -R /S over the same files
#   watch     WatchBench.exe: from a read-only file's creation by another program to its read-only
#             bit cleared, Quenbrook watching the demo store's month folder against a bare watcher
#   idle      Quenbrook watching from the tray with nothing arriving, against the bare watcher
#             (WatchBench.exe --floor) on the same folder: the process's CPU time and the wake-ups
#             of all its threads over the same stretch, rounds interleaved
#   bash bench/run.sh [files] [folders] [rounds]    (default 20000 files, 12 month folders, 7 rounds)
#   bash bench/run.sh --start-up [rounds]            the start-up part alone (default 9 rounds)
#   bash bench/run.sh --watch [files] [rounds]       the watch part alone (default 200 files, 5 rounds)
#   bash bench/run.sh --click [files] [rounds]       the click part alone (default 20000 files, 7 rounds)
#   bash bench/run.sh --flood [files] [rounds]       the flood part alone (default 20000 files, 5 rounds)
#   bash bench/run.sh --batch [files] [rounds] [passes]
#                                                    the batch and the click side by side: passes of
#                                                    AttrBench then ClickBench, each of its own rounds
#                                                    (default 20000 files, 3 rounds, 3 passes)
#   bash bench/run.sh --idle [seconds] [rounds]      the idle part alone (default 60 s, 3 rounds)
# Where this machine cannot run 32-bit code, the x86_64 build stands in for the run-time figures
# (each figure says which build ran); the size is always the shipped i686 Quenbrook.exe's.
set -euo pipefail
part=all
case "${1:-}" in
  --start-up) part=start-up; shift ;;
  --watch) part=watch; shift ;;
  --click) part=click; shift ;;
  --flood) part=flood; shift ;;
  --batch) part=batch; shift ;;
  --idle) part=idle; shift ;;
esac
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$top/scripts/setup.sh"
# shellcheck source=/dev/null
source "$top/scripts/wine-env.sh"
# shellcheck source=/dev/null
source "$top/scripts/desktop-lib.sh"

case "$part" in
  start-up) qb_build_windows "$QB_WINDOWS_BUILD" StartBench ;;
  watch) qb_build_windows "$QB_WINDOWS_BUILD" WatchBench ;;
  click) qb_build_windows "$QB_WINDOWS_BUILD" ClickBench ;;
  flood) qb_build_windows "$QB_WINDOWS_BUILD" FloodBench ;;
  batch) qb_build_windows "$QB_WINDOWS_BUILD" Quenbrook AttrBench ClickBench ;;
  idle) qb_build_windows "$QB_WINDOWS_BUILD" Quenbrook WatchBench ;;
  *)
    qb_build_windows "$QB_WINDOWS_BUILD" Quenbrook AttrBench StartBench WatchBench ClickBench FloodBench
    if [ "$QB_WINDOWS_ARCH" != i686 ]; then
      bash "$top/scripts/build-pcre2-mingw.sh" i686
      cmake -S "$top" -B "$top/build/windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" >/dev/null
      cmake --build "$top/build/windows" -j2 --target Quenbrook
    fi
    echo "shipped Quenbrook.exe (i686, $(grep -m1 '^CMAKE_BUILD_TYPE:' "$top/build/windows/CMakeCache.txt" | cut -d= -f2)):" \
      "$(stat -c %s "$top/build/windows/Quenbrook.exe") bytes"
    ;;
esac
echo "benchmarks: the $QB_WINDOWS_KIND ($QB_WINDOWS_BUILD), $(wine --version)"

finish() {
  wineserver -k >/dev/null 2>&1 || true
  qb_stop_xvfb
}
trap finish EXIT
wineserver -k >/dev/null 2>&1 || true
qb_start_xvfb
qb_caption_font
demo="$WINEPREFIX/drive_c/QuenbrookBench"
bash "$top/scripts/make-demo-store.sh" "$demo" >/dev/null
qb_point_wechat_at 'C:\QuenbrookBench'

# Passes that take turns, so that both benches meet the same loads of a shared machine.
if [ "$part" = batch ]; then
  for pass in $(seq "${3:-3}"); do
    echo
    echo "=== pass $pass: batch (load $(cut -d' ' -f1 /proc/loadavg))"
    wine "$QB_WINDOWS_BUILD/AttrBench.exe" "${1:-20000}" 12 "${2:-3}"
    echo
    echo "=== pass $pass: click to summary, against attrib -R /S (load $(cut -d' ' -f1 /proc/loadavg))"
    wine "$QB_WINDOWS_BUILD/ClickBench.exe" "$QB_WINDOWS_BUILD/Quenbrook.exe" 'C:\QuenbrookBench' "${1:-20000}" 12 "${2:-3}"
  done
fi

# The batch as the window runs it needs the window, so a display.
if [ "$part" = all ]; then
  echo
  echo "=== batch"
  wine "$QB_WINDOWS_BUILD/AttrBench.exe" "$@"
fi
if [ "$part" = all ] || [ "$part" = click ]; then
  echo
  echo "=== click to summary, against attrib -R /S"
  if [ "$part" = click ]; then
    wine "$QB_WINDOWS_BUILD/ClickBench.exe" "$QB_WINDOWS_BUILD/Quenbrook.exe" 'C:\QuenbrookBench' "${1:-20000}" 12 "${2:-7}"
  else
    wine "$QB_WINDOWS_BUILD/ClickBench.exe" "$QB_WINDOWS_BUILD/Quenbrook.exe" 'C:\QuenbrookBench'
  fi
fi

if [ "$part" = all ] || [ "$part" = start-up ]; then
  echo
  echo "=== start-up"
  if [ "$part" = start-up ]; then
    wine "$QB_WINDOWS_BUILD/StartBench.exe" "${1:-9}"
  else
    wine "$QB_WINDOWS_BUILD/StartBench.exe" 9
  fi
fi

if [ "$part" = all ] || [ "$part" = watch ]; then
  echo
  echo "=== watch"
  month="C:\\QuenbrookBench\\WeChat Files\\wxid_demo123\\FileStorage\\File\\$(date +%Y-%m)"
  if [ "$part" = watch ]; then
    wine "$QB_WINDOWS_BUILD/WatchBench.exe" "$QB_WINDOWS_BUILD/Quenbrook.exe" wxid_demo123 "$month" "${1:-200}" "${2:-5}"
  else
    wine "$QB_WINDOWS_BUILD/WatchBench.exe" "$QB_WINDOWS_BUILD/Quenbrook.exe" wxid_demo123 "$month"
  fi
fi

if [ "$part" = all ] || [ "$part" = flood ]; then
  echo
  echo "=== flood: arrivals at once while the window is pinged, against the batch over the same files"
  month="C:\\QuenbrookBench\\WeChat Files\\wxid_demo123\\FileStorage\\File\\$(date +%Y-%m)"
  if [ "$part" = flood ]; then
    wine "$QB_WINDOWS_BUILD/FloodBench.exe" "$QB_WINDOWS_BUILD/Quenbrook.exe" wxid_demo123 "$month" "${1:-20000}" "${2:-5}"
  else
    wine "$QB_WINDOWS_BUILD/FloodBench.exe" "$QB_WINDOWS_BUILD/Quenbrook.exe" wxid_demo123 "$month"
  fi
fi

# idle_measure LABEL SECONDS COMMAND...: starts the Wine program, lets it settle, then counts its
# CPU time and its wake-ups (the context switches of all its threads; each time a thread leaves a
# wait is one) over SECONDS, from /proc; ends the program it started (by its process id) and prints
# one line. strace -c -f -p would count the system calls too, where the machine lets it attach.
idle_switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {n += $2} END {print n + 0}'; }
idle_measure() {
  local label="$1" seconds="$2"
  shift 2
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 15
  local ticks cpu0 cpu1 sw0 sw1 threads
  ticks="$(getconf CLK_TCK)"
  cpu0="$(awk '{print $14 + $15}' "/proc/$pid/stat")"
  sw0="$(idle_switches "$pid")"
  sleep "$seconds"
  cpu1="$(awk '{print $14 + $15}' "/proc/$pid/stat")"
  sw1="$(idle_switches "$pid")"
  threads="$(ls /proc/"$pid"/task | wc -l)"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  wineserver -w
  printf '%-9s cpu %6.2f s   wake-ups %s   threads %s\n' "$label" \
    "$(awk -v t="$((cpu1 - cpu0))" -v hz="$ticks" 'BEGIN {print t / hz}')" "$((sw1 - sw0))" "$threads"
}

if [ "$part" = all ] || [ "$part" = idle ]; then
  echo
  seconds="${1:-60}"
  rounds="${2:-3}"
  [ "$part" = all ] && { seconds=60; rounds=3; }
  echo "=== idle: watching with nothing arriving, $seconds s a round, against the bare watcher"
  month="C:\\QuenbrookBench\\WeChat Files\\wxid_demo123\\FileStorage\\File\\$(date +%Y-%m)"
  for round in $(seq 1 "$rounds"); do
    echo "round $round"
    idle_measure quenbrook "$seconds" wine "$QB_WINDOWS_BUILD/Quenbrook.exe" /AutoRun:wxid_demo123
    idle_measure bare "$seconds" wine "$QB_WINDOWS_BUILD/WatchBench.exe" --floor "$month"
  done
fi
