# Sourced by run.sh after the main checks (it sets work, work_win, title, monitor_title, month,
# log and the helpers): the watch of the real program on real files that another program makes
# (filemaker.exe, a Windows program of its own), messages that another program posts to the
# window (winprobe post) and the logon start that waits for this month's folder. The move to the
# next month at midnight is in month_change.sh.

maker="$QB_WINDOWS_BUILD/filemaker.exe"
make_files() { wine "$maker" "$@" >>"$log" 2>&1; }
month_win() { echo "$work_win\\store\\WeChat Files\\$1\\FileStorage\\File\\$2"; }
xmonth_win() { echo "$work_win\\store\\xwechat_files\\$1\\msg\\file\\$2"; }

# Wine keeps read-only as the absence of the owner's write bit; the bit is read from the mode,
# since `test -w` is always true for root.
owner_writable() { [ -n "$(find "$1" -maxdepth 0 -perm -u=w 2>/dev/null)" ]; }
# writable_within SECONDS FILE: 1 when the file becomes writable within the time.
writable_within() {
  local i
  for i in $(seq 1 "$(( $1 * 4 ))"); do
    owner_writable "$2" && { echo 1; return; }
    sleep 0.25
  done
  echo 0
}
read_only() { [ -e "$1" ] && ! owner_writable "$1" && echo 1 || echo 0; }
program_alive() { [ -n "$qb_program_pid" ] && kill -0 "$qb_program_pid" 2>/dev/null && echo 1 || echo 0; }

# forge WINDOW-TITLE: what any program on the desktop can post: the shell registration's old
# message with a "pointer" and the watch's own word with made-up parameters.
forge() {
  probe_out post "$1" 0x040A 0x1234 2 >/dev/null &&
    probe_out post "$1" 0x8011 0x1234 2 >/dev/null &&
    probe_out post "$1" 0x8011 0xFFFFFFFFFFFFFFFF -1 >/dev/null
}

# ================================================================================================
echo "--- the watch on real files made by another program"
e2e_stop_program
bash "$top/scripts/make-demo-store.sh" "$work/store" >/dev/null
printf '\xef\xbb\xbf[Main]\r\nVer=1.0\r\ncurWxID=%s\r\nYearMonthOrd=0\r\nReadOnly=1\r\nAutoRun=0\r\n' "$first" >"$ini"
dir="$(files_of "$first" "$month")"
wdir="$(month_win "$first" "$month")"
e2e_start_program
if probe_out wait "$title" 120 >/dev/null; then
  if forge "$title"; then pass "messages posted to the idle window"; else fail "messages posted to the idle window"; fi
  sleep 2
  expect_true "the idle program lives after them" "$(program_alive)"
  probe_out click "$title" "监视新接收的文件" >/dev/null
  if probe_out exists "$monitor_title" 30 >/dev/null; then pass "watching: \"$monitor_title\""; else fail "watching: \"$monitor_title\""; fi

  make_files make "$wdir\\新文件.jpg" r
  expect_true "a read-only file created by another program loses read-only" "$(writable_within 20 "$dir/新文件.jpg")"
  make_files make "$work_win\\store\\下载中.tmp" r move "$work_win\\store\\下载中.tmp" "$wdir\\移入.pdf"
  expect_true "a read-only file moved into the folder loses read-only" "$(writable_within 20 "$dir/移入.pdf")"
  make_files make "$wdir\\下载.tmp" - ro "$wdir\\下载.tmp" move "$wdir\\下载.tmp" "$wdir\\下载完成.xlsx"
  expect_true "a file renamed from its temporary name loses read-only" "$(writable_within 20 "$dir/下载完成.xlsx")"
  make_files make "$wdir\\稍后只读.zip" - wait 1000 ro "$wdir\\稍后只读.zip"
  expect_true "a file made read-only a second after it came loses read-only" \
    "$(writable_within 20 "$dir/稍后只读.zip")"
  make_files burst "$wdir" 500
  for _ in $(seq 1 120); do
    [ "$(find "$dir" -maxdepth 1 -name 'burst-*.dat' -perm -u=w | wc -l)" -eq 500 ] && break
    sleep 0.5
  done
  expect_eq "500 read-only files made at once all lose read-only" "500" \
    "$(find "$dir" -maxdepth 1 -name 'burst-*.dat' -perm -u=w | wc -l)"

  # Left alone; a last new file shows that the watch has taken everything before it.
  make_files mkdir "$wdir\\子文件夹" make "$wdir\\子文件夹\\深.jpg" r \
    move "$wdir\\合同草案.pdf" "$wdir\\合同草案 2.pdf" make "$wdir\\最后.jpg" r
  expect_true "(the last file loses read-only)" "$(writable_within 20 "$dir/最后.jpg")"
  expect_true "a read-only file in a sub-folder keeps read-only" "$(read_only "$dir/子文件夹/深.jpg")"
  expect_true "a file there before the start keeps read-only" "$(read_only "$dir/本月报表.xlsx")"
  expect_true "a file there before the start, renamed since, keeps read-only" "$(read_only "$dir/合同草案 2.pdf")"

  if forge "$monitor_title"; then pass "messages posted to the watching window"; else fail "messages posted to the watching window"; fi
  sleep 2
  expect_true "the watching program lives after them" "$(program_alive)"
  expect_eq "its caption after them" "0" "$(probe_out exists "$monitor_title" 5 >/dev/null; echo $?)"
  expect_true "nothing changed: a file there before keeps read-only" "$(read_only "$dir/notes.txt")"
  make_files make "$wdir\\之后.jpg" r
  expect_true "the watch goes on after them" "$(writable_within 20 "$dir/之后.jpg")"

  # The folder at this month's path is what is watched: renamed away and made anew, then deleted
  # by another program and made again.
  make_files move "$wdir" "$wdir.旧" mkdir "$wdir" make "$wdir\\改名后新建.jpg" r
  expect_true "the folder renamed away and a new one made: its new file loses read-only" \
    "$(writable_within 20 "$dir/改名后新建.jpg")"
  make_files make "$wdir.旧\\旧文件夹里.jpg" r
  sleep 3
  expect_true "a new file in the folder renamed away keeps read-only" "$(read_only "$dir.旧/旧文件夹里.jpg")"
  chmod -R u+w "$dir" "$dir.旧" && rm -rf "$dir" "$dir.旧"
  sleep 3
  make_files mkdir "$wdir" make "$wdir\\删除后新建.jpg" r
  expect_true "the folder deleted and made again: its new file loses read-only" \
    "$(writable_within 20 "$dir/删除后新建.jpg")"

  # Stopped in the middle of a flood of 20,000 read-only files: the window answers within 100 ms
  # throughout, the stop's own handling included.
  wine "$maker" burst "$wdir" 20000 >>"$log" 2>&1 &
  flood_pid=$!
  for _ in $(seq 1 600); do
    owner_writable "$dir/burst-2000.dat" && break
    sleep 0.2
  done
  expect_true "(the watch well into the flood)" "$(owner_writable "$dir/burst-2000.dat" && echo 1 || echo 0)"
  answers="$(probe_out clickping "$monitor_title" "停止监视新文件" 1500)"
  slowest="$(sed -n 's/^slowest_ms=//p' <<<"$answers" | tr -d '\r')"
  echo "    the window's slowest answer around the stop: ${slowest:-?} ms" >>"$log"
  expect_true "a stop in the middle of a flood: the window answers within 100 ms (slowest ${slowest:-?} ms)" \
    "$([ -n "$slowest" ] && [ "$slowest" -le 100 ] && echo 1 || echo 0)"
  if probe_out exists "$title" 30 >/dev/null; then pass "stopped: \"$title\""; else fail "stopped: \"$title\""; fi
  kill "$flood_pid" 2>/dev/null
  wait "$flood_pid" 2>/dev/null
  make_files make "$wdir\\停止后.jpg" r
  sleep 3
  expect_true "after the stop a new file keeps read-only" "$(read_only "$dir/停止后.jpg")"
  expect_eq "no message box came up" "1" "$(probe_out msgbox 1 >/dev/null; echo $?)"
  probe_out close "$title" >/dev/null
  probe_out gone "$title" 60 >/dev/null
  e2e_wait_program 60
else
  fail "the window \"$title\" appears for the watch (see $log)"
  e2e_stop_program
fi

# ================================================================================================
echo "--- /AutoRun: before this month's folder exists: the watch waits for it"
xdir="$(xfiles_of "$x_other" "$month")"
xwdir="$(xmonth_win "$x_other" "$month")"
chmod -R u+w "$xdir" && rm -rf "$xdir"
e2e_start_program "/AutoRun:$x_other"
if probe_out exists "$monitor_title" 120 >/dev/null; then
  pass "autorun without this month's folder: \"$monitor_title\""
  expect_eq "no warning box" "1" "$(probe_out msgbox 5 >/dev/null; echo $?)"
  make_files mkdir "$xwdir" make "$xwdir\\本月第一个.jpg" r
  expect_true "the folder is watched once it appears: its first file loses read-only" \
    "$(writable_within 30 "$xdir/本月第一个.jpg")"
  make_files make "$xwdir\\第二个.jpg" r
  expect_true "and the next one" "$(writable_within 20 "$xdir/第二个.jpg")"
  probe_out close "$monitor_title" >/dev/null
  probe_out gone "$monitor_title" 60 >/dev/null
  e2e_wait_program 60
else
  fail "autorun without this month's folder: \"$monitor_title\" (see $log)"
  e2e_stop_program
fi
