#!/usr/bin/env bash
# The shipped program itself, run once before a release: the i686 Quenbrook.exe (EXE, by default
# build/windows/Quenbrook.exe) on the demo store under 32-bit Wine. It waits for the window, runs one batch ("删除指定属性" over
# "本月" of the first account), closes the window and checks the settings file it wrote.
#
# Where this machine runs 32-bit code, Wine runs it directly. Where it cannot (every test tier
# then runs the x86_64 build), the 32-bit Wine loader runs under Debian's qemu-i386-static,
# registered for i386 ELF in a binfmt_misc of a private user and mount namespace: nothing outside
# the namespace changes, and a binfmt_misc that already holds an entry is refused, not changed.
# Emulated, it is slow (see docs/engineering.md); not part of CI, scripts/release.sh runs it.
# Usage: smoke-i686.sh [EXE]; exits non-zero when a check fails or the program cannot be run.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(dirname "$here")"
binfmt=/proc/sys/fs/binfmt_misc
# The magic and mask of an i386 ELF executable, as qemu's own binfmt configuration gives them.
i386_magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
i386_mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

runs_32bit() { [ "$(bash "$here/windows-arch.sh")" = i686 ]; }

# Inside the namespace: a binfmt_misc of its own, with qemu for i386 ELF and nothing else.
register_emulator() {
  mount -t binfmt_misc binfmt_misc "$binfmt" || { echo "smoke: cannot mount binfmt_misc in the namespace" >&2; return 1; }
  local entries
  entries="$(find "$binfmt" -mindepth 1 -maxdepth 1 ! -name register ! -name status -printf '%f ')"
  if [ -n "$entries" ]; then
    echo "smoke: the binfmt_misc mounted in the namespace is not empty ($entries); refusing to register" >&2
    return 1
  fi
  printf '%s' ":qb-i386:M::$i386_magic:$i386_mask:/usr/bin/qemu-i386-static:F" >"$binfmt/register" || return 1
  runs_32bit || { echo "smoke: the 32-bit Wine loader does not run under qemu-i386-static" >&2; return 1; }
}

if [ "${1:-}" != "--inside" ]; then
  started=$(date +%s)
  bash "$here/setup.sh" >/dev/null || exit 1
  export QB_SMOKE_EXE="${1:-$top/build/windows/Quenbrook.exe}"
  targets="winprobe"
  [ $# -ge 1 ] || targets="Quenbrook winprobe"
  # shellcheck disable=SC2086  # two targets
  cmake -S "$top" -B "$top/build/windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" >/dev/null &&
    cmake --build "$top/build/windows" -j2 --target $targets >/dev/null || exit 1
  [ -f "$QB_SMOKE_EXE" ] || { echo "smoke: no $QB_SMOKE_EXE" >&2; exit 1; }
  if runs_32bit; then
    QB_SMOKE_MODE=native bash "$0" --inside
  else
    if [ ! -x /usr/bin/qemu-i386-static ]; then
      DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends qemu-user-static >/dev/null || exit 1
    fi
    QB_SMOKE_MODE="emulated (qemu-i386-static)" \
      unshare --user --map-root-user --mount --propagation private bash "$0" --inside
  fi
  rc=$?
  echo "smoke: $(( $(date +%s) - started )) s in all"
  exit $rc
fi

# --- the run itself, with 32-bit code runnable ----------------------------------------------------
if [ "$QB_SMOKE_MODE" != native ]; then
  register_emulator || exit 1
fi
# No menu entries or file associations written for the host; no Mono or Gecko installers.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
phase_start=$(date +%s)
phase() { # phase NAME: the seconds since the last phase
  local now; now=$(date +%s)
  echo "  time  $1: $(( now - phase_start )) s"
  phase_start=$now
}
# With 32-bit code runnable, wine-env.sh picks the i686 build and its own 32-bit prefix, made once.
# shellcheck source=wine-env.sh
source "$here/wine-env.sh" || exit 1
[ "$QB_WINDOWS_ARCH" = i686 ] || { echo "smoke: wine-env.sh did not choose the i686 build" >&2; exit 1; }
# shellcheck source=desktop-lib.sh
source "$here/desktop-lib.sh"
source "$top/tests/e2e/lib.sh"
echo "smoke: the i686 ${QB_SMOKE_EXE:-Quenbrook.exe}, $QB_SMOKE_MODE, $(wine --version), prefix $WINEPREFIX"
phase "prefix ready"

exe="${QB_SMOKE_EXE:-$QB_WINDOWS_BUILD/Quenbrook.exe}"
probe="$QB_WINDOWS_BUILD/winprobe.exe"
title="Quenbrook 1.0"
monitor_title="Quenbrook 1.0    [监视模式]"
work="$WINEPREFIX/drive_c/QuenbrookSmoke"
work_win='C:\QuenbrookSmoke'
log="$top/build/smoke-i686.log"
: >"$log"

trap e2e_end_session EXIT

# One wineserver for the whole run: each new Wine session costs the most under emulation.
wineserver -k >/dev/null 2>&1 || true
qb_start_xvfb || exit 1
wineserver -p
qb_caption_font

e2e_fresh_work || exit 1
# The session's first process started wineboot, which may still be bringing the prefix up to date
# (registering the services among it): the service can be started only after that.
# Emulated, it shows as a qemu process (natively it is over well before the service is asked for).
while pgrep -f "qemu-i386-static $qb_wine_loader .*wineboot.exe" >/dev/null; do
  sleep 5
done
# The close writes or removes the logon task: the Task Scheduler service must be running. Run
# natively, the session starts it itself, and `net start` then fails as it is running already; its
# state is asked only then (under emulation each further Wine process costs minutes).
if ! timeout 1800 wine net start schedule >>"$log" 2>&1 &&
  [ "$(probe_out service Schedule | value_of service_state)" != 4 ]; then
  fail "the Task Scheduler service runs (see $log)"
  summary_and_exit
fi
phase "demo store, Task Scheduler service"

# The whole visit in one winprobe process: under emulation each new Wine process costs minutes.
# Wait for the window, read the account list, press "删除指定属性" (over "本月", the first account),
# read and confirm the summary box, note the Task Scheduler service's state, close the window and
# wait until it is gone, confirming a box the close shows.
e2e_start_program
seen="$(probe_out wait "$title" 1800 + combo "$title" + click "$title" "删除指定属性" + msgbox 1800 \
  + service Schedule + close "$title" + ends "$title" 1800)"
probe_rc=$?
echo "$seen" >>"$log"
expect_eq "the window came, the batch ran, the window closed (winprobe's exit status)" 0 "$probe_rc"
# The close writes or removes the logon task. Under emulation Wine's Task Scheduler service has
# been seen to end during the run (its host process gone), though it was running when the program
# started; the close's own attempt to start it again may come too late. Then the program must say
# so in its own box, the way a user reads it, and still close. With the service running, or
# started again in time, the close shows no box.
at_close="$(sed -n '/^service_state=/,$p' <<<"$seen")"
close_box="$(value_of text <<<"$at_close")"
service_state="$(value_of service_state <<<"$at_close")"
[ "$service_state" = 4 ] || echo "  note  the Task Scheduler service was not running at the close (state $service_state)"
if [ "$service_state" != 4 ] && [ -n "$close_box" ]; then
  expect_eq "the close without the Task Scheduler service: the program's own report" \
    '无法删除开机自启动任务“Quenbrook AutoRun”\r\n任务计划程序服务没有运行 (0x80041315)' "$close_box"
else
  expect_eq "the close shows no box" "" "$close_box"
fi
phase "start, batch and close"

first="$(value_of item0 <<<"$seen")"
expect_eq "accounts listed" "4" "$(value_of count <<<"$seen")"
expect_eq "summary box caption" "处理完毕" "$(value_of caption <<<"$seen")"
expect_eq "summary box text" '已处理 \r\r文件夹：1 个\r文件：3 个文件' "$(value_of text <<<"$seen")"
folder="$work/store/WeChat Files/$first/FileStorage/File/$(date +%Y-%m)"
expect_eq "this month's files of $first lost read-only" "3 writable" "$(count_writable "$folder")"
if e2e_wait_program 1800; then pass "the program ends"; else fail "the program ends"; fi
ini="$work/Quenbrook.ini"
expect_eq "settings file starts with the UTF-8 mark" "efbbbf" "$(head -c 3 "$ini" 2>/dev/null | od -An -tx1 | tr -d ' \n')"
expect_true "settings: Ver=1.0" "$(ini_has "$ini" 'Ver=1.0' 2>/dev/null)"
expect_true "settings: curWxID=$first" "$(ini_has "$ini" "curWxID=$first" 2>/dev/null)"
expect_true "settings: ReadOnly=1" "$(ini_has "$ini" 'ReadOnly=1' 2>/dev/null)"
phase "end and settings"

summary_and_exit
