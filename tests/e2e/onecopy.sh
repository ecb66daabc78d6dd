# Sourced by run.sh after the other checks (it sets work, work_win, title, monitor_title, month,
# ini, first, log and the helpers; watch.sh make_files and writable_within): one copy per session,
# the user's choices through a logon copy brought forward by a start by hand, an untouched logon
# run ended by the session's end as Windows sends it, a logon start whose drive is mapped after it
# and one whose account folder comes after it; another program that makes the one-copy mutex and a window of the main window's class
# first, a copy of ours that never answers, and a logon start whose settings file another program
# holds open.

# second_copy [ARGUMENT]: another start in this session, waited for; its exit status (124: it did
# not end by itself).
second_copy() { (cd "$work" && exec timeout 120 "$qb_wine_loader" "$work_win\\Quenbrook.exe" "$@") >>"$log" 2>&1; }
visible_of() { probe_out info "$1" | value_of visible; }
# hidden_within SECONDS TITLE: 1 when the window is there and hidden within the time.
hidden_within() {
  local i
  for i in $(seq 1 "$1"); do
    [ "$(visible_of "$2")" = "0" ] && { echo 1; return; }
    sleep 1
  done
  echo 0
}
same_file() { cmp -s "$1" "$2" && echo 1 || echo 0; }
task_there() { [ -f "$(task_file)" ] && echo 1 || echo 0; }
# The task as the earlier run left it, or none as before (Wine's exe is one others could replace).
same_task() {
  if [ ! -f "$(task_file)" ] && [ ! -f "$work/earlier.task" ]; then echo 1
  else same_file "$(task_file)" "$work/earlier.task"; fi
}

# What the user chose in an earlier run: 所有年月, 存档, 开机自启动.
earlier_ini() {
  printf '\xef\xbb\xbf[Main]\r\nVer=1.0\r\ncurWxID=%s\r\nYearMonthOrd=2\r\nReadOnly=1\r\nArchive=1\r\nAutoRun=1\r\n' "$1" >"$ini"
  cp "$ini" "$work/earlier.ini"
}

# 1 when the settings file keeps what earlier_ini wrote, but for AutoRun=0.
earlier_but_autorun_off() {
  local line
  for line in $(sed -e 's/\r$//' -e '1s/^\xef\xbb\xbf//' -e 's/^AutoRun=1$/AutoRun=0/' "$work/earlier.ini"); do
    [ "$(ini_has "$ini" "$line")" = 1 ] || { echo 0; return; }
  done
  echo 1
}

# ================================================================================================
echo "--- one copy: later starts bring the logon copy forward; the user's choices in it are kept"
e2e_stop_program
# An earlier check may have ended the Wine session, and the Task Scheduler service with it.
wine net start schedule >>"$log" 2>&1
rm -f "$(task_file)"
# The Run value of an earlier version, which a close that applies 开机自启动 deletes.
wine reg add 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Run' /v Marlowen /t REG_SZ \
  /d "\"$work_win\\Quenbrook.exe\" /AutoRun:old" /f >>"$log" 2>&1
earlier_ini "$first"
e2e_start_program "/AutoRun:$first"
if probe_out exists "$monitor_title" 120 >/dev/null && [ "$(hidden_within 60 "$monitor_title")" = 1 ]; then
  pass "the logon copy watches in the tray"
  expect_eq "a second logon start ends by itself" "0" "$(second_copy "/AutoRun:$first"; echo $?)"
  expect_eq "and leaves the first copy in the tray" "0" "$(visible_of "$monitor_title")"
  expect_eq "a start by hand ends by itself" "0" "$(second_copy; echo $?)"
  if probe_out wait "$monitor_title" 30 >/dev/null; then
    pass "and brings the first copy's window out of the tray"
  else
    fail "and brings the first copy's window out of the tray"
  fi
  expect_true "the first copy still runs" "$(program_alive)"
  # The user's choices in it: 最后一个年月, 隐藏, 存档 ticked and unticked (the watch had cleared
  # it). 开机自启动 the start itself left unticked: Wine's exe is one others could replace.
  probe_out click "$monitor_title" "最后一个年月" + click "$monitor_title" "隐藏" \
    + click "$monitor_title" "存档" + click "$monitor_title" "存档" >/dev/null
  sleep 2
  probe_out close "$monitor_title" >/dev/null
  probe_out gone "$monitor_title" 60 >/dev/null
  if e2e_wait_program 60; then pass "the copy ends at its close"; else fail "the copy ends at its close"; fi
  for line in "curWxID=$first" YearMonthOrd=4 Hide=1 Archive=0 AutoRun=0; do
    expect_true "settings: the user's $line" "$(ini_has "$ini" "$line")"
  done
  expect_eq "no task for an exe others could replace" "0" "$(task_there)"
  expect_eq "the old Run value is gone with it" "" "$(run_value)"
else
  fail "the logon copy watches in the tray (see $log)"
  e2e_stop_program
fi

# ================================================================================================
echo "--- 开机自启动 ticked by hand: the question at once; No leaves it clear, Yes copies and is refused"
# Where the copy goes: the program-files folder of the prefix, as the program's box names it.
installed_of() { # installed_of TEXT: the unix path of the folder the question names
  local folder; folder="$(sed -n 's/.*是否把 Quenbrook 安装到“\([^”]*\)”.*/\1/p' <<<"$1")"
  [ -n "$folder" ] && wine winepath -u "$folder" 2>>"$log" | tr -d '\r'
}
autorun_checked() { probe_out info "$title" | sed -n 's/^child .* checked=\([01]\) text=开机自启动$/\1/p'; }
e2e_start_program
if probe_out wait "$title" 120 >/dev/null; then
  for reply in no yes; do
    probe_out click "$title" "开机自启动" >/dev/null
    question="$(probe_out msgbox 60 "$reply")"
    case "$(value_of text <<<"$question")" in
      "开机自启动会在每次登录时以管理员权限运行 Quenbrook"*"当前文件夹“$work_win”不是这样的文件夹"*)
        pass "ticked by hand ($reply): the question at once, naming the folder it runs from" ;;
      *) fail "ticked by hand ($reply): the question at once, naming the folder it runs from: [$question]" ;;
    esac
    installed="$(installed_of "$(tr '\n' ' ' <<<"$question")")"
    if [ "$reply" = no ]; then
      sleep 2
      expect_eq "No: 开机自启动 clear again" "0" "$(autorun_checked)"
      expect_eq "No: nothing installed" "0" "$([ -n "$installed" ] && [ -e "$installed" ] && echo 1 || echo 0)"
      continue
    fi
    # Wine keeps no owner of a file: the copy in the program-files folder is the user's too, so the
    # task is refused after the copy, and the user is told.
    refusal="$(probe_out msgbox 120)"
    case "$(value_of text <<<"$refusal")" in
      "没有设置开机自启动：Quenbrook 已复制到"*) pass "Yes: the copy is made, then refused as others could replace it" ;;
      *) fail "Yes: the copy is made, then refused as others could replace it: [$refusal]" ;;
    esac
    expect_true "Yes: the copy is the running program" \
      "$(cmp -s "$installed/Quenbrook.exe" "$work/Quenbrook.exe" && echo 1 || echo 0)"
    sleep 1
    expect_eq "Yes, refused: 开机自启动 clear again" "0" "$(autorun_checked)"
    expect_eq "Yes, refused: no settings file written beside the copy" "0" "$([ -e "$installed/Quenbrook.ini" ] && echo 1 || echo 0)"
  done
  probe_out close "$title" >/dev/null
  probe_out gone "$title" 60 >/dev/null
  e2e_wait_program 60
  expect_true "settings: AutoRun=0" "$(ini_has "$ini" 'AutoRun=0')"
  expect_eq "no task for the exe others could replace" "0" "$(task_there)"
  [ -n "${installed:-}" ] && rm -rf "$installed"
else
  fail "the window \"$title\" appears (see $log)"
  e2e_stop_program
fi

# ================================================================================================
echo "--- an untouched logon run, ended by the session's end"
earlier_ini "$first"
rm -f "$work/earlier.task"
cp "$(task_file)" "$work/earlier.task" 2>/dev/null
e2e_start_program "/AutoRun:$first"
if probe_out exists "$monitor_title" 120 >/dev/null && [ "$(hidden_within 60 "$monitor_title")" = 1 ]; then
  # Every program is asked, then told (WM_QUERYENDSESSION, WM_ENDSESSION), as at logoff.
  wine wineboot --end-session >>"$log" 2>&1
  if e2e_wait_program 30; then pass "the session's end ends the program"; else fail "the session's end ends the program"; fi
  e2e_stop_program
  # The start removed what 开机自启动 asked for an exe others could replace: the box, and so the
  # file, say it is off; nothing else changed.
  expect_true "the settings as they were, but AutoRun=0" "$(earlier_but_autorun_off)"
  expect_true "the task is as it was" "$(same_task)"
else
  fail "the logon copy watches in the tray (see $log)"
  e2e_stop_program
fi

echo "--- a logon run in which the user ticked 隐藏, ended by the session's end"
earlier_ini "$first"
e2e_start_program "/AutoRun:$first"
if probe_out exists "$monitor_title" 120 >/dev/null && [ "$(hidden_within 60 "$monitor_title")" = 1 ]; then
  second_copy
  probe_out wait "$monitor_title" 30 >/dev/null
  probe_out click "$monitor_title" "隐藏" >/dev/null
  sleep 2
  wine wineboot --end-session >>"$log" 2>&1
  if e2e_wait_program 30; then pass "the session's end ends the program"; else fail "the session's end ends the program"; fi
  e2e_stop_program
  for line in "curWxID=$first" YearMonthOrd=2 Archive=1 AutoRun=0 Hide=1; do
    expect_true "settings at the session's end: $line" "$(ini_has "$ini" "$line")"
  done
  expect_true "the task is as it was" "$(same_task)"
else
  fail "the logon copy watches in the tray (see $log)"
  e2e_stop_program
fi
# The session's end may have stopped the Task Scheduler service.
wine net start schedule >>"$log" 2>&1

# ================================================================================================
echo "--- a logon start whose drive is mapped after it"
late="$work/late"
late_account="wxid_late01"
late_month="$late/wx/WeChat Files/$late_account/FileStorage/File/$month"
drive="$WINEPREFIX/dosdevices/x:"
rm -rf "$late" "$drive"
mkdir -p "$late_month"
qb_point_wechat_at 'X:\wx'
earlier_ini "$late_account"
e2e_start_program "/AutoRun:$late_account"
if probe_out exists "$title" 120 >/dev/null; then
  expect_true "the window goes to the tray" "$(hidden_within 30 "$title")"
  expect_eq "no message box" "1" "$(probe_out msgbox 3 >/dev/null; echo $?)"
  ln -s "$late" "$drive"
  make_files make "X:\\wx\\WeChat Files\\$late_account\\FileStorage\\File\\$month\\晚到.jpg" r
  expect_true "a file that arrives once the drive is there loses read-only within the minute's review" \
    "$(writable_within 90 "$late_month/晚到.jpg")"
  expect_eq "watching now" "0" "$(probe_out exists "$monitor_title" 5 >/dev/null; echo $?)"
  make_files make "X:\\wx\\WeChat Files\\$late_account\\FileStorage\\File\\$month\\之后.jpg" r
  expect_true "and the next one" "$(writable_within 20 "$late_month/之后.jpg")"
  expect_eq "no message box since" "1" "$(probe_out msgbox 1 >/dev/null; echo $?)"
  # Wine's exe is one others could replace: the start left 开机自启动 off, and the close says nothing.
  expect_eq "the close: no box" "" "$(probe_out close "$monitor_title" >/dev/null; probe_out ends "$monitor_title" 60 | value_of caption)"
  e2e_wait_program 60
  expect_true "the settings as they were, but AutoRun=0" "$(earlier_but_autorun_off)"
  expect_true "the task is as it was" "$(same_task)"
else
  fail "the logon start's window (see $log)"
  e2e_stop_program
fi
rm -f "$drive"
qb_point_wechat_at "$work_win\\store"

echo "--- a logon start whose account folder comes after it: seen on its store's report, not the minute's look"
later="$work/later"
later_account="wxid_later02"
later_month="$later/WeChat Files/$later_account/FileStorage/File/$month"
rm -rf "$later"
mkdir -p "$later/WeChat Files/wxid_other03/FileStorage/File/$month"
qb_point_wechat_at "$work_win\\later"
earlier_ini "$later_account"
e2e_start_program "/AutoRun:$later_account"
if probe_out exists "$title" 120 >/dev/null; then
  expect_true "the window goes to the tray" "$(hidden_within 30 "$title")"
  mkdir -p "$later_month"
  make_files make "$work_win\\later\\WeChat Files\\$later_account\\FileStorage\\File\\$month\\早到.jpg" r
  expect_true "a file in the account folder that came loses read-only within 20 s" \
    "$(writable_within 20 "$later_month/早到.jpg")"
  expect_eq "watching now" "0" "$(probe_out exists "$monitor_title" 5 >/dev/null; echo $?)"
  expect_eq "no message box" "1" "$(probe_out msgbox 1 >/dev/null; echo $?)"
  e2e_stop_program
else
  fail "the logon start's window (see $log)"
  e2e_stop_program
fi
qb_point_wechat_at "$work_win\\store"

# ================================================================================================
echo "--- another program made the one-copy mutex and a window of the main window's class first"
e2e_stop_program
earlier_ini "$first"
# 开机自启动 off: with it on, a plain start of Wine's exe (one others could replace) asks whether to
# install, and this start is to say nothing.
sed -i 's/^AutoRun=1\r$/AutoRun=0\r/' "$ini"
rm -f "$work/squat.out"
wine "$probe" squat 600 >"$work/squat.out" 2>>"$log" &
squat_pid=$!
if probe_out exists squatter 120 >/dev/null; then
  e2e_start_program
  if probe_out wait "$title" 120 >/dev/null; then
    pass "a start comes up though another program made the mutex"
    expect_eq "and says nothing of it" "1" "$(probe_out msgbox 3 >/dev/null; echo $?)"
    probe_out post "$title" 0x0112 0xF020 0 >/dev/null  # SC_MINIMIZE: to the tray
    expect_true "the copy goes to the tray" "$(hidden_within 30 "$title")"
    expect_eq "a later start ends by itself" "0" "$(second_copy; echo $?)"
    if probe_out wait "$title" 30 >/dev/null; then
      pass "and brings the real copy out of the tray"
    else
      fail "and brings the real copy out of the tray"
    fi
    e2e_stop_program
  else
    fail "a start comes up though another program made the mutex (see $log)"
    e2e_stop_program
  fi
  probe_out close squatter >/dev/null
  wait "$squat_pid"
  expect_eq "the squatter's window was never asked to come forward" "0" "$?"
else
  fail "winprobe squat came up (see $log)"
  kill "$squat_pid" 2>/dev/null
fi

echo "--- a copy of ours that never answers: a later start waits a few seconds, then starts and says so"
wine "$probe" hold 60 >"$work/hold.out" 2>>"$log" &
hold_pid=$!
for _ in $(seq 1 120); do grep -q holding=1 "$work/hold.out" 2>/dev/null && break; sleep 1; done
e2e_start_program
box="$(probe_out msgbox 120)"
case "$(value_of text <<<"$box")" in
  "已有一个 Quenbrook 在运行，但它没有应答。"*) pass "the start says that the running copy did not answer" ;;
  *) fail "the start says that the running copy did not answer: [$box]" ;;
esac
if probe_out wait "$title" 30 >/dev/null; then pass "and comes up all the same"; else fail "and comes up all the same"; fi
expect_eq "one box only" "1" "$(probe_out msgbox 3 >/dev/null; echo $?)"
e2e_stop_program
wait "$hold_pid"

# ================================================================================================
echo "--- a logon start whose settings file another program holds open for good"
e2e_stop_program
printf '\xef\xbb\xbf[Main]\r\nVer=1.0\r\ncurWxID=%s\r\nYearMonthOrd=2\r\nHide=1\r\nAutoRun=1\r\n' "$first" >"$ini"
cp "$ini" "$work/ini.before"
rm -f "$work/hold.out"
wine "$QB_WINDOWS_BUILD/filemaker.exe" hold "$work_win\\Quenbrook.ini" 90000 >"$work/hold.out" 2>>"$log" &
hold_pid=$!
for _ in $(seq 1 120); do grep -q held "$work/hold.out" 2>/dev/null && break; sleep 1; done
e2e_start_program "/AutoRun:$first"
if probe_out exists "$monitor_title" 120 >/dev/null && [ "$(hidden_within 60 "$monitor_title")" = 1 ]; then
  pass "it goes to the tray, watching"
  box="$(probe_out msgbox 60)"
  case "$(value_of text <<<"$box")" in
    "无法打开文件“"*) pass "the error is shown once it is there" ;;
    *) fail "the error is shown once it is there: [$box]" ;;
  esac
  make_files make "$(month_win "$first" "$month")\\锁定时到达.jpg" r
  expect_true "a file that arrives loses read-only" "$(writable_within 20 "$(files_of "$first" "$month")/锁定时到达.jpg")"
  expect_eq "one box only" "1" "$(probe_out msgbox 3 >/dev/null; echo $?)"
  wait "$hold_pid"
  # The file is free now; the user's change and the close still write nothing in this run.
  probe_out tray left >/dev/null
  probe_out wait "$monitor_title" 30 >/dev/null
  probe_out click "$monitor_title" "系统" >/dev/null
  sleep 1
  probe_out close "$monitor_title" >/dev/null
  probe_out ends "$monitor_title" 60 >/dev/null
  e2e_wait_program 60
  if cmp -s "$ini" "$work/ini.before"; then pass "the settings file is as it was"; else fail "the settings file is as it was: $(tr -d '\r' <"$ini" | tr '\n' ' ')"; fi
else
  fail "it goes to the tray, watching (see $log)"
  e2e_stop_program
  wait "$hold_pid"
fi
