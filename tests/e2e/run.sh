#!/usr/bin/env bash
# The e2e tier: the real Quenbrook.exe under Wine on a private Xvfb, driven and inspected from
# outside (xdotool for the X side, winprobe.exe for what Windows programs see), on a demo WeChat
# store. Builds what it runs; exits non-zero when a check fails.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(cd "$here/../.." && pwd)"

# shellcheck source=../../scripts/wine-env.sh
source "$top/scripts/wine-env.sh" || exit 1
# shellcheck source=../../scripts/desktop-lib.sh
source "$top/scripts/desktop-lib.sh"
source "$here/lib.sh"

# The program and the probe for the architecture this machine's Wine runs (wine-env.sh).
qb_build_windows "$QB_WINDOWS_BUILD" Quenbrook winprobe filemaker || exit 1
exe="$QB_WINDOWS_BUILD/Quenbrook.exe"
probe="$QB_WINDOWS_BUILD/winprobe.exe"
# shellcheck source=month_change.sh
source "$here/month_change.sh"
month_change_prepare
shots="$top/build/screenshots"

title="Quenbrook 1.0"
monitor_title="Quenbrook 1.0    [监视模式]"
work="$WINEPREFIX/drive_c/QuenbrookE2E"
work_win='C:\QuenbrookE2E'
log="$top/build/e2e.log"
mkdir -p "$shots" "$(dirname "$log")"
: >"$log"

cleanup() {
  month_change_stop_preparing
  e2e_stop_program
  # An autorun entry left in the prefix could start the program in later Wine sessions.
  wine reg delete 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Run' /v Marlowen /f >>"$log" 2>&1 || true
  rm -f "$(task_file)"
  wineserver -k >/dev/null 2>&1 || true
  qb_stop_xvfb
}
trap cleanup EXIT

# Our own X server, and a wineserver that starts on it: a server left over from another run would
# put the windows on its own display.
wineserver -k >/dev/null 2>&1 || true
qb_start_xvfb || exit 1
qb_caption_font
echo "e2e: the $QB_WINDOWS_KIND ($exe), $(wine --version), Xvfb on $DISPLAY, Wine prefix $WINEPREFIX"

# --- the demo store and a fresh copy of the program (so no settings file is left from before) --
e2e_fresh_work || exit 1
# The Run value an earlier version left; every close deletes it.
wine reg add 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Run' /v Marlowen /t REG_SZ \
  /d "\"$work_win\\Quenbrook.exe\" /AutoRun:old" /f >>"$log" 2>&1
rm -f "$(task_file)"
# Autorun is a task of the Task Scheduler, whose service a new Wine session does not start.
wine net start schedule >>"$log" 2>&1

month="$(date +%Y-%m)"
files_of() { echo "$work/store/WeChat Files/$1/FileStorage/File/$2"; }
xfiles_of() { echo "$work/store/xwechat_files/$1/msg/file/$2"; }
x_account="wxid_demo4x8fz0wc11_2b47"
x_other="lisi_blog_ba4b"

# expect_this_month_cleared FILES_OF ACCOUNT OTHER: after "删除指定属性" in "本月" on ACCOUNT of a
# store (FILES_OF names its month folders), the summary, this month's three files writable, the
# older month 2024-12 and OTHER's files as read-only as before.
expect_this_month_cleared() {
  local files_of="$1" account="$2" other="$3" box
  box="$(probe_out msgbox 120)"
  expect_eq "summary box caption" "处理完毕" "$(value_of caption <<<"$box")"
  expect_eq "summary box text" '已处理 \r\r文件夹：1 个\r文件：3 个文件' "$(value_of text <<<"$box")"
  sleep 2
  expect_eq "this month's files of $account lost read-only" "3 writable" \
    "$(count_writable "$("$files_of" "$account" "$month")")"
  expect_eq "older months of $account untouched" "0 writable" \
    "$(count_writable "$("$files_of" "$account" 2024-12)")"
  expect_eq "the other account ($other) untouched" "0 writable" \
    "$(count_writable "$("$files_of" "$other" "$month")")"
}

# ================================================================================================
echo "--- start, window, accounts"
e2e_start_program
if probe_out wait "$title" 300 >/dev/null; then
  pass "the window \"$title\" appears"
else
  fail "the window \"$title\" appears (see $log)"
  summary_and_exit
fi

info="$(probe_out info "$title")"
echo "$info" >"$top/build/e2e-window.txt"
expect_eq "outer size seen by Windows" "435x454" "$(value_of window_size <<<"$info")"
# Wine's frame is thinner than Windows 10's, so with the outer size fixed the client area comes
# out larger than the 419 x 416 the layout needs; it must never come out smaller.
client="$(value_of client_size <<<"$info")"; client="${client:-0x0}"
expect_true "the client area ($client) holds the 419x416 layout" \
  "$(( ${client%x*} >= 419 && ${client#*x} >= 416 ))"
style="$(value_of style <<<"$info")"
if [ -n "$style" ]; then
  expect_true "no maximise box" $(( (style & 0x10000) == 0 ))
  expect_true "minimise box" $(( (style & 0x20000) != 0 ))
  expect_true "system menu" $(( (style & 0x80000) != 0 ))
  expect_true "no sizing border" $(( (style & 0x40000) == 0 ))
else
  fail "the window style, read by winprobe"
fi
captions="$(sed -n 's/^child .* text=//p' <<<"$info")"
for caption in "选择微信ID" "重新获取" "修改在以下年月中接收到的文件" "本月" "今年所有月份" \
               "最后一个年月" "所有年月" "指定年月" "待修改的文件属性" "只读" "存档" "隐藏" "系统" \
               "开机自启动" "添加指定属性" "删除指定属性" "监视新接收的文件" "关于"; do
  if grep -qxF "$caption" <<<"$captions"; then pass "a control captioned \"$caption\""
  else fail "a control captioned \"$caption\""; fi
done

wid="$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -1)"
if [ -n "$wid" ]; then
  geometry="$(xdotool getwindowgeometry "$wid" | sed -n 's/^ *Geometry: *//p')"
  expect_eq "outer size of the X window" "435x454" "$geometry"
  sleep 1
  if import -window "$wid" "$shots/e2e-main.png" 2>>"$log"; then
    pass "screenshot $shots/e2e-main.png"
  else
    fail "screenshot of the main window"
  fi
else
  fail "an X window named \"$title\""
fi

combo="$(probe_out combo "$title")"
expect_eq "accounts listed" "4" "$(value_of count <<<"$combo")"
# Each store in the order the file system lists it: "WeChat Files" first, then "xwechat_files".
accounts="$(grep '^item[01]=' <<<"$combo" | cut -d= -f2- | sort | tr '\n' ' ')"
expect_eq "first the two WeChat 3 accounts, not \"All Users\"" "wxid_demo123 zhangsan_88 " "$accounts"
accounts="$(grep '^item[23]=' <<<"$combo" | cut -d= -f2- | sort | tr '\n' ' ')"
expect_eq "then the two WeChat 4 accounts, none of all_users, Backup, WMPF, applet" \
  "$x_other $x_account " "$accounts"
expect_eq "the first entry is selected" "0" "$(value_of cursel <<<"$combo")"
first="$(value_of item0 <<<"$combo")"
other="wxid_demo123"; [ "$first" = "wxid_demo123" ] && other="zhangsan_88"

# ================================================================================================
echo "--- batch: remove read-only from this month's files of the selected account"
probe_out click "$title" "删除指定属性" >/dev/null
expect_this_month_cleared files_of "$first" "$other"

# ================================================================================================
echo "--- custom months with a dimmed root, and the About box"
# Pointer clicks at points winprobe reads off the real controls, as a user's would be.
click_at() { # click_at "x=.. y=.." lines
  local x y
  x="$(value_of x <<<"$1")"; y="$(value_of y <<<"$1")"
  [ -n "$x" ] && [ -n "$y" ] && xdotool mousemove "$x" "$y" click 1
}
probe_out click "$title" "指定年月" >/dev/null
sleep 2
click_at "$(probe_out treerow "$title" 1)"
sleep 2
states="$(probe_out treestate "$title")"
expect_eq "the tree lists the root and this account's months" "4" "$(value_of count <<<"$states")"
expect_eq "the clicked month is checked" "2" "$(value_of node1 <<<"$states")"
expect_eq "the root shows dimmed with one of three months checked" "4" "$(value_of node0 <<<"$states")"
if [ -n "${wid:-}" ] && import -window "$wid" "$shots/custom-months.png" 2>>"$log"; then
  pass "screenshot $shots/custom-months.png"
else
  fail "screenshot of the custom-month mode"
fi
click_at "$(probe_out point "$title" Static "关于")"
if probe_out wait "关于" 30 >/dev/null; then
  pass "the About box opens from \"关于\""
  sleep 1
  about="$(xdotool search --onlyvisible --name '^关于$' 2>/dev/null | head -1)"
  if [ -n "$about" ] && import -window "$about" "$shots/about.png" 2>>"$log"; then
    pass "screenshot $shots/about.png"
  else
    fail "screenshot of the About box"
  fi
  click_at "$(probe_out point "关于" Button "确定")"
  sleep 1
  expect_eq "the About box closes with 确定" "0" "$(probe_out info "关于" | value_of visible)"
else
  fail "the About box opens from \"关于\" (see $log)"
fi
probe_out click "$title" "本月" >/dev/null
sleep 1

# ================================================================================================
echo "--- close: settings file and autorun"
probe_out close "$title" >/dev/null
if probe_out gone "$title" 120 >/dev/null; then pass "the program closes on WM_CLOSE"; else fail "the program closes on WM_CLOSE"; fi
e2e_wait_program 60
ini="$work/Quenbrook.ini"
if [ -f "$ini" ]; then
  expect_eq "settings file starts with the UTF-8 mark" "efbbbf" "$(head -c 3 "$ini" | od -An -tx1 | tr -d ' \n')"
  expect_true "settings: [Main] Ver=1.0" "$(ini_has "$ini" 'Ver=1.0')"
  # The month mode was the user's; with no file to name an account, the one shown is kept, so
  # that the next start shows it again.
  expect_true "settings: YearMonthOrd=0" "$(ini_has "$ini" 'YearMonthOrd=0')"
  expect_true "settings: curWxID=$first, the account shown" "$(ini_has "$ini" "curWxID=$first")"
  expect_true "settings: AutoRun=0" "$(ini_has "$ini" 'AutoRun=0')"
else
  fail "settings file $ini written at close"
fi
# Neither the account nor 开机自启动 was changed: the close leaves autorun alone.
expect_eq "the old Run value stays after a close that changed no autorun choice" \
  "\"$work_win\\Quenbrook.exe\" /AutoRun:old" "$(run_value)"
expect_eq "no autorun task without 开机自启动" "0" "$([ -f "$(task_file)" ] && echo 1 || echo 0)"

# ================================================================================================
echo "--- /AutoRun: start to the tray, monitoring"
cp "$ini" "$work/autorun.before"
e2e_start_program "/AutoRun:$other"
# Wine is warm by now: the window comes within seconds.
if probe_out exists "$monitor_title" 120 >/dev/null; then
  pass "autorun start: caption \"$monitor_title\""
  hidden=0
  for _ in $(seq 1 60); do
    if [ "$(probe_out info "$monitor_title" | value_of visible)" = "0" ]; then hidden=1; break; fi
    sleep 1
  done
  expect_true "autorun start: the window hides to the notification area" "$hidden"
  # Wine keeps no owner of a file: everything in the prefix belongs to the user, so the exe here is
  # one the user's other programs could replace. The start leaves 开机自启动 unticked (a task left
  # for this exe would have gone), and the close says nothing of autorun.
  expect_eq "autorun start of an exe others could replace: 开机自启动 unticked" "0" \
    "$(probe_out info "$monitor_title" | sed -n 's/^child .* checked=\([01]\) text=开机自启动$/\1/p')"
  # The exit item of the icon's menu: the shell's right-click, then a click on the third item.
  if probe_out tray right >/dev/null && menu="$(probe_out menu 30)"; then
    pass "autorun start: the notification-area icon opens its menu"
    IFS=, read -r ml mt mr mb <<<"$(value_of menu <<<"$menu")"
    xdotool mousemove $(( (ml + mr) / 2 )) $(( mt + (mb - mt) * 5 / 6 )) click 1
  else
    fail "autorun start: the notification-area icon opens its menu"
    probe_out close "$monitor_title" >/dev/null
  fi
  ended="$(probe_out ends "$monitor_title" 120)"
  if [ "$(value_of gone <<<"$ended")" = 1 ]; then
    pass "autorun start: \"退出程序\" in the tray menu ends the program"
  else
    fail "autorun start: \"退出程序\" in the tray menu ends the program"
  fi
  expect_eq "autorun close: no box" "" "$(value_of caption <<<"$ended")"
  e2e_wait_program 60
  # The account and 开机自启动 the start set are not the user's choices: nothing is written.
  if cmp -s "$ini" "$work/autorun.before"; then pass "autorun start: the settings file is as it was"
  else fail "autorun start: the settings file is as it was: $(tr -d '\r' <"$ini" | tr '\n' ' ')"; fi
  expect_eq "autorun start: no task registered by it" "0" "$([ -f "$(task_file)" ] && echo 1 || echo 0)"
else
  fail "autorun start: caption \"$monitor_title\" (see $log)"
fi

# ================================================================================================
echo "--- 开机自启动 and its task left by an earlier version for this exe: gone at start-up"
# The task as earlier versions registered it, where Wine's service keeps it.
{ printf '\xff\xfe'; printf '<?xml version="1.0" encoding="UTF-16"?>\r\n<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task"><Actions Context="Author"><Exec><Command>%s\\Quenbrook.exe</Command><Arguments>/AutoRun:%s</Arguments></Exec></Actions></Task>\r\n' \
    "$work_win" "$first" | iconv -f UTF-8 -t UTF-16LE; } >"$(task_file)"
printf '\xef\xbb\xbf[Main]\r\nVer=1.0\r\ncurWxID=%s\r\nYearMonthOrd=0\r\nReadOnly=1\r\nAutoRun=1\r\n' "$first" >"$ini"
e2e_start_program
if probe_out wait "$title" 120 >/dev/null; then
  # A plain start that removed the task asks once, as a tick would, whether to install: No.
  case "$(probe_out msgbox 60 no | value_of text)" in
    "开机自启动会在每次登录时以管理员权限运行 Quenbrook"*) pass "the start asks once whether to install" ;;
    *) fail "the start asks once whether to install" ;;
  esac
  sleep 1
  expect_eq "a task left for an exe others could replace is removed at start-up" "0" \
    "$([ -f "$(task_file)" ] && echo 1 || echo 0)"
  expect_eq "开机自启动 shows it gone" "0" \
    "$(probe_out info "$title" | sed -n 's/^child .* checked=\([01]\) text=开机自启动$/\1/p')"
  # Windows ends the session: the settings say what the box says, and no task comes back.
  probe_out post "$title" 0x11 0 0 >/dev/null
  probe_out post "$title" 0x16 1 0 >/dev/null
  sleep 2
  expect_true "the session's end saves AutoRun=0" "$(ini_has "$ini" 'AutoRun=0')"
  expect_eq "and no task after it" "0" "$([ -f "$(task_file)" ] && echo 1 || echo 0)"
  e2e_stop_program
else
  fail "the start with an earlier version's task (see $log)"
fi

# ================================================================================================
echo "--- a WeChat 4 account, saved as the chosen one: batch on its msg\\file"
printf '\xef\xbb\xbf[Main]\r\nVer=1.0\r\ncurWxID=%s\r\nYearMonthOrd=0\r\nReadOnly=1\r\nAutoRun=0\r\n' "$x_account" >"$ini"
e2e_start_program
if probe_out wait "$title" 120 >/dev/null; then
  combo="$(probe_out combo "$title")"
  selected="$(value_of "item$(value_of cursel <<<"$combo")" <<<"$combo")"
  expect_eq "the saved WeChat 4 account is selected" "$x_account" "$selected"
  wid="$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -1)"
  sleep 1
  if [ -n "$wid" ] && import -window "$wid" "$shots/wechat4-account.png" 2>>"$log"; then
    pass "screenshot $shots/wechat4-account.png"
  else
    fail "screenshot with a WeChat 4 account selected"
  fi
  probe_out click "$title" "删除指定属性" >/dev/null
  expect_this_month_cleared xfiles_of "$x_account" "$x_other"
  probe_out close "$title" >/dev/null
  probe_out gone "$title" 120 >/dev/null
  e2e_wait_program 60
  expect_true "settings: curWxID=$x_account kept" "$(ini_has "$ini" "curWxID=$x_account")"
else
  fail "the window \"$title\" appears with a WeChat 4 account saved (see $log)"
fi

# shellcheck source=watch.sh
source "$here/watch.sh"

# shellcheck source=settings_faults.sh
source "$here/settings_faults.sh"

# ================================================================================================
# shellcheck source=onecopy.sh
source "$here/onecopy.sh"

# ================================================================================================
# shellcheck source=dll_planting.sh
source "$here/dll_planting.sh"

# ================================================================================================
# Last: on a machine that runs 32-bit code it leaves the tier on the x86_64 build.
month_change_run

summary_and_exit
