# Helpers of the e2e tier, sourced by run.sh (which sets top, work, work_win, probe, exe, log).

e2e_passed=0
e2e_failed=0
e2e_failures=()
qb_program_pid=""

pass() { e2e_passed=$((e2e_passed + 1)); echo "  PASS  $1"; }
fail() { e2e_failed=$((e2e_failed + 1)); e2e_failures+=("$1"); echo "  FAIL  $1"; }

# expect_eq NAME EXPECTED ACTUAL
expect_eq() {
  if [ "$2" = "$3" ]; then pass "$1"; else fail "$1: expected [$2], got [$3]"; fi
}

# expect_true NAME FLAG: FLAG is 1 for true.
expect_true() {
  if [ "${2:-0}" = "1" ]; then pass "$1"; else fail "$1"; fi
}

summary_and_exit() {
  echo "e2e: $e2e_passed passed, $e2e_failed failed"
  local f
  for f in "${e2e_failures[@]}"; do echo "  failed: $f"; done
  [ "$e2e_failed" -eq 0 ] && [ "$e2e_passed" -gt 0 ]
  exit $?
}

# value_of KEY < "key=value" lines: the value of the first line with that key.
value_of() { sed -n "s/^$1=//p" | head -1; }

# probe_out ARGS...: runs winprobe in the prefix; its own output, CRs removed.
probe_out() { wine "$probe" "$@" 2>>"$log" | tr -d '\r'; return "${PIPESTATUS[0]}"; }

# e2e_start_program [ARGUMENT]: starts the copy in the work folder, in the background.
e2e_start_program() {
  (cd "$work" && exec "$qb_wine_loader" "$work_win\\Quenbrook.exe" "$@") >>"$log" 2>&1 &
  qb_program_pid=$!
}

# e2e_fresh_work: the work folder anew, with a copy of the program (so no settings file is left
# from before) and the demo store, WeChat's configuration in the prefix pointed at it.
e2e_fresh_work() {
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
  mkdir -p "$work"
  cp "$exe" "$work/Quenbrook.exe" &&
    bash "$top/scripts/make-demo-store.sh" "$work/store" >/dev/null &&
    qb_point_wechat_at "$work_win\\store"
}

# e2e_end_session: the program, the Wine session and the X server of a run, ended.
e2e_end_session() {
  e2e_stop_program
  wineserver -k >/dev/null 2>&1 || true
  qb_stop_xvfb
}

# e2e_wait_program SECONDS: waits for the started program to end; true when it did.
e2e_wait_program() {
  local i
  [ -n "$qb_program_pid" ] || return 0
  for i in $(seq 1 "$(( $1 * 4 ))"); do
    if ! kill -0 "$qb_program_pid" 2>/dev/null; then
      wait "$qb_program_pid" 2>/dev/null
      qb_program_pid=""
      return 0
    fi
    sleep 0.25
  done
  return 1
}

# e2e_stop_program: asks a program still running to close, then ends it.
e2e_stop_program() {
  [ -n "$qb_program_pid" ] || return 0
  if kill -0 "$qb_program_pid" 2>/dev/null; then
    # A message box left open would hold the close; press its OK first.
    probe_out msgbox 1 >/dev/null 2>&1 || true
    probe_out close "$title" >/dev/null 2>&1 || probe_out close "$monitor_title" >/dev/null 2>&1 || true
    e2e_wait_program 20 && return 0
    kill "$qb_program_pid" 2>/dev/null || true
  fi
  wait "$qb_program_pid" 2>/dev/null
  qb_program_pid=""
}

# count_writable DIR: "N writable", N the files directly in DIR whose owner write bit is set
# (Wine keeps FILE_ATTRIBUTE_READONLY as the absence of the write bits).
count_writable() {
  echo "$(find "$1" -maxdepth 1 -type f -perm -u=w | wc -l) writable"
}

# ini_has FILE LINE: 1 when the settings file has that exact line in its "Main" section.
ini_has() {
  sed -e 's/\r$//' -e '1s/^\xef\xbb\xbf//' "$1" |
    awk -v want="$2" '/^\[/ { main = ($0 == "[Main]") } main && $0 == want { found = 1 } END { print found ? 1 : 0 }'
}

# task_file: where Wine's Task Scheduler service keeps the program's autorun task.
task_file() {
  echo "$WINEPREFIX/drive_c/windows/system32/tasks/Quenbrook AutoRun"
}

# task_text: that task's definition as UTF-8 text, empty when there is no task. The service may
# keep it as UTF-16 (with or without its byte-order mark) or as UTF-8.
task_text() {
  local file head; file="$(task_file)"
  [ -f "$file" ] || return 0
  head="$(head -c 2 "$file" | od -An -tx1 | tr -d ' \n')"
  case "$head" in
    fffe) iconv -f UTF-16 -t UTF-8 "$file" 2>>"$log" ;;
    ??00) iconv -f UTF-16LE -t UTF-8 "$file" 2>>"$log" ;;
    *) cat "$file" ;;
  esac
}

# run_value: the data of the Run value "Marlowen" of earlier versions, empty when there is none.
run_value() {
  wine reg query 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Run' /v Marlowen 2>>"$log" |
    tr -d '\r' | sed -n 's/^ *Marlowen \{1,\}REG_SZ \{1,\}//p'
}
