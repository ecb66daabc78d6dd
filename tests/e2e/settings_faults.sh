# Sourced by run.sh after the main checks (it sets work, work_win, title, log and the helpers):
# the settings file and the Run value around a start-up step that fails, a settings file
# that cannot be written at close, and a settings file that is a symbolic link.

ini="$work/Quenbrook.ini"
wechat_config="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Tencent/WeChat/All Users/config/3ebffe94.ini"
run_before="\"$work_win\\Quenbrook.exe\" /AutoRun:wxid_demo123"

# e2e_close_and_wait NAME: closes the window; passes when the program has ended.
e2e_close_and_wait() {
  probe_out close "$title" >/dev/null
  if probe_out gone "$title" 60 >/dev/null && e2e_wait_program 60; then pass "$1"; else fail "$1"; fi
}

# ================================================================================================
echo "--- a start-up step that fails (FileSavePath is a number), then a close"
e2e_stop_program
printf '[Main]\r\ncurWxID=wxid_demo123\r\nArchive=1\r\n; mine\r\n' >"$ini"
cp "$ini" "$work/ini.before"
wine reg add 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Run' /v Marlowen /t REG_SZ /d "$run_before" /f >>"$log" 2>&1
rm -f "$wechat_config"
wine reg add 'HKCU\Software\Tencent\WeChat' /v FileSavePath /t REG_DWORD /d 1 /f >>"$log" 2>&1
e2e_start_program
box="$(probe_out msgbox 300)"
expect_eq "the start-up's error box" "注册表值“FileSavePath”的数据类型无效。" "$(value_of text <<<"$box")"
probe_out wait "$title" 60 >/dev/null
e2e_close_and_wait "the program ends at the close"
if cmp -s "$ini" "$work/ini.before"; then pass "the settings file is as it was"; else fail "the settings file is as it was: $(tr -d '\r' <"$ini" | tr '\n' ' ')"; fi
expect_eq "the Run value is as it was" "$run_before" "$(run_value)"
qb_point_wechat_at "$work_win\\store"
wine reg delete 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Run' /v Marlowen /f >>"$log" 2>&1 || true

# ================================================================================================
echo "--- a folder named Quenbrook.ini in the file's place: one error box, and the program ends"
rm -f "$ini" "$work/ini.before"
mkdir "$ini"
e2e_start_program
probe_out wait "$title" 300 >/dev/null
# A choice of the user's, so that the close has something to write.
probe_out click "$title" "隐藏" >/dev/null
sleep 1
probe_out close "$title" >/dev/null
box="$(probe_out msgbox 60)"
case "$(value_of text <<<"$box")" in
  "无法写入文件“"*) pass "the close reports the settings file it cannot write" ;;
  *) fail "the close reports the settings file it cannot write: [$box]" ;;
esac
if probe_out gone "$title" 60 >/dev/null && e2e_wait_program 60; then
  pass "the program ends after the one box"
else
  fail "the program ends after the one box"
  e2e_stop_program
fi
expect_true "the folder is as it was" "$([ -d "$ini" ] && echo 1)"
rmdir "$ini"

# ================================================================================================
echo "--- a settings file that is a symbolic link stays one"
mkdir -p "$work/kept"
printf '[Main]\r\nHide=1\r\n' >"$work/kept/Quenbrook.ini"
ln -s "kept/Quenbrook.ini" "$ini"
for run in 1 2; do
  e2e_start_program
  probe_out wait "$title" 300 >/dev/null
  # 系统 ticked and unticked: a change of the user's, which the close writes.
  probe_out click "$title" "系统" + click "$title" "系统" >/dev/null
  sleep 1
  e2e_close_and_wait "run $run with a linked settings file ends"
  expect_true "run $run: the settings file is still a link" "$([ -L "$ini" ] && echo 1)"
  expect_true "run $run: the link's target holds the saved settings" "$(ini_has "$work/kept/Quenbrook.ini" 'Ver=1.0')"
  expect_true "run $run: the link's target keeps 隐藏" "$(ini_has "$work/kept/Quenbrook.ini" 'Hide=1')"
done
rm -f "$ini"
