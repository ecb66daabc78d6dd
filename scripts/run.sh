#!/usr/bin/env bash
# Builds Quenbrook.exe and runs it under Wine on a demo WeChat store.
# With $DISPLAY set the window opens there and the script ends when you close it; without one it
# runs on a private Xvfb, saves a screenshot, prints its path and closes the program.
# Works from any directory; safe to run again (the demo store is rebuilt read-only each time).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(dirname "$here")"

bash "$here/setup.sh"
# The product: build/windows, 32-bit.
cmake -S "$top" -B "$top/build/windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$top/build/windows" -j2 --target Quenbrook winprobe

source "$here/wine-env.sh"
source "$here/desktop-lib.sh"

# On a machine that cannot run 32-bit code, Wine runs the x86_64 build of the same sources
# (wine-env.sh tells which); elsewhere this is build/windows itself.
if [ "$QB_WINDOWS_BUILD" != "$top/build/windows" ]; then
  qb_build_windows "$QB_WINDOWS_BUILD" Quenbrook winprobe
  echo "This machine cannot run 32-bit code: showing the $QB_WINDOWS_ARCH build of Quenbrook."
fi
exe="$QB_WINDOWS_BUILD/Quenbrook.exe"
probe="$QB_WINDOWS_BUILD/winprobe.exe"
title="Quenbrook 1.0"
shot="$top/build/screenshots/main-window.png"
mkdir -p "$(dirname "$shot")"

own_display=0
program_pid=""
finish() {
  if [ $own_display -eq 1 ]; then
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
      wine "$probe" close "$title" >/dev/null 2>&1 || true
      for _ in $(seq 1 80); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.25; done
    fi
    wineserver -k >/dev/null 2>&1 || true
    qb_stop_xvfb
  fi
}
trap finish EXIT

if [ -z "${DISPLAY:-}" ]; then
  # A wineserver left from another session would open the window on that session's display.
  wineserver -k >/dev/null 2>&1 || true
  qb_start_xvfb
  own_display=1
fi

qb_caption_font
demo="$WINEPREFIX/drive_c/QuenbrookDemo"
bash "$here/make-demo-store.sh" "$demo" >/dev/null
qb_point_wechat_at 'C:\QuenbrookDemo'
echo "Demo WeChat stores: $demo/WeChat Files and $demo/xwechat_files (C:\\QuenbrookDemo in Wine)"

wine "$exe" >"$top/build/run.log" 2>&1 &
program_pid=$!

echo "Waiting for the window \"$title\" on $DISPLAY ..."
wid=""
for _ in $(seq 1 600); do
  wid="$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -1 || true)"
  [ -n "$wid" ] && break
  kill -0 "$program_pid" 2>/dev/null || { echo "Quenbrook ended early; see build/run.log" >&2; exit 1; }
  sleep 0.5
done
[ -n "$wid" ] || { echo "the window did not appear; see build/run.log" >&2; exit 1; }

sleep 2  # let the first paint finish
import -window root "$shot"
echo "$shot"

if [ $own_display -eq 0 ]; then
  echo "Quenbrook is running; close its window to end."
  wait "$program_pid" || true
fi
