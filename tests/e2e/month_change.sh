# Sourced by run.sh: the watch's move to the next month at midnight, the real program in a new Wine
# session whose clock faketime has moved to half a minute before June. The machine's own clock is
# never touched. run.sh calls month_change_prepare early and month_change_run last (it uses
# watch.sh's helpers and leaves the tier on the x86_64 build).
#
# faketime moves the clock of 64-bit Wine only. Debian's faketime brings libfaketime for amd64
# alone, so a 32-bit Wine program under it keeps the real clock (the loader cannot preload the
# library into it); with libfaketime:i386 added by hand, a 32-bit Wine session under faketime hangs
# before its first window (waiting on a futex inside libfaketime), and a 32-bit program started with
# the 64-bit library alone reads the real time. So where this tier runs the i686 product, this one
# case runs the x86_64 build of the same sources under 64-bit Wine, in the 64-bit prefix of its own,
# and only what it needs is built for it (month_change_prepare.sh). Where the machine cannot run
# 32-bit code, the tier runs that build already and nothing is switched.

month_change_prep_pid=""

# month_change_prepare: starts what the case needs beyond the tier's own build, in the background.
month_change_prepare() {
  [ "$QB_WINDOWS_ARCH" = i686 ] || return 0
  setsid -w bash "$here/month_change_prepare.sh" >"$top/build/e2e-month-change-prepare.log" 2>&1 &
  month_change_prep_pid=$!
}

# month_change_stop_preparing: ends that work if it still runs (the tier stopped early).
month_change_stop_preparing() {
  [ -n "$month_change_prep_pid" ] || return 0
  kill -- "-$month_change_prep_pid" 2>/dev/null || true
  wait "$month_change_prep_pid" 2>/dev/null
  month_change_prep_pid=""
}

# month_change_switch: the tier onto the x86_64 build and its prefix, with a fresh work folder
# there; false when the preparation failed.
month_change_switch() {
  local rc
  # The tier waits for it now: whatever is left of it runs at the usual priority.
  renice -n 0 -g "$month_change_prep_pid" >/dev/null 2>&1 || true
  wait "$month_change_prep_pid"
  rc=$?
  month_change_prep_pid=""
  cat "$top/build/e2e-month-change-prepare.log" >>"$log"
  [ $rc -eq 0 ] || return 1
  e2e_stop_program
  wineserver -k >/dev/null 2>&1 || true
  qb_use_windows_arch x86_64
  exe="$QB_WINDOWS_BUILD/Quenbrook.exe"
  probe="$QB_WINDOWS_BUILD/winprobe.exe"
  maker="$QB_WINDOWS_BUILD/filemaker.exe"
  work="$WINEPREFIX/drive_c/QuenbrookE2E"
  e2e_fresh_work
}

month_change_run() {
  local ready=1
  echo "--- the month's change at midnight, the Wine session's clock moved by faketime"
  if [ "$QB_WINDOWS_ARCH" = i686 ]; then
    month_change_switch || ready=0
  else
    # The cases before may have pointed WeChat's configuration elsewhere (the planted folder's store).
    e2e_stop_program
    e2e_fresh_work || ready=0
  fi
  echo "e2e: the month's change runs the $QB_WINDOWS_KIND ($exe), $(wine --version), prefix $WINEPREFIX"
  if [ "$ready" = 0 ]; then
    fail "the $QB_WINDOWS_KIND built and its prefix made for the month's change (see $log)"
  elif ! command -v faketime >/dev/null; then
    fail "faketime is installed (scripts/setup.sh installs it)"
  else
    month_change_case
  fi
}

month_change_case() {
  local clock_account="wxid_clock01" clock_dir clock_win
  clock_dir="$work/store/WeChat Files/$clock_account/FileStorage/File"
  clock_win="$work_win\\store\\WeChat Files\\$clock_account\\FileStorage\\File"
  mkdir -p "$clock_dir/2025-05"
  wineserver -k >/dev/null 2>&1 || true
  # A new Wine session on the faked clock: the program, and the wineserver it starts, keep it.
  (cd "$work" && exec faketime -f '@2025-05-31 23:59:30' "$qb_wine_loader" "$work_win\\Quenbrook.exe" \
    "/AutoRun:$clock_account") >>"$log" 2>&1 &
  qb_program_pid=$!
  if probe_out exists "$monitor_title" 180 >/dev/null; then
    pass "started on 31 May, watching 2025-05 ($QB_WINDOWS_KIND)"
    make_files make "$clock_win\\2025-05\\五月.jpg" r
    expect_true "a May file loses read-only" "$(writable_within 20 "$clock_dir/2025-05/五月.jpg")"
    # June comes while the program runs; the watch's timer looks at the calendar every minute.
    sleep 40
    make_files mkdir "$clock_win\\2025-06" make "$clock_win\\2025-06\\六月.jpg" r
    expect_true "after midnight the watch moves to June's folder: its first file loses read-only ($QB_WINDOWS_KIND)" \
      "$(writable_within 90 "$clock_dir/2025-06/六月.jpg")"
    make_files make "$clock_win\\2025-05\\五月之后.jpg" r
    sleep 3
    expect_true "May's folder is no longer watched" "$(read_only "$clock_dir/2025-05/五月之后.jpg")"
    probe_out close "$monitor_title" >/dev/null
    probe_out gone "$monitor_title" 60 >/dev/null
    e2e_wait_program 60
  else
    fail "started under faketime (see $log)"
  fi
  e2e_stop_program
  wineserver -k >/dev/null 2>&1 || true
}
