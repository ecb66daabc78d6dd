# Sourced by the scripts that show Quenbrook under Wine (run.sh, the e2e tier), after
# wine-env.sh: a private Xvfb on a free display number, and pointing WeChat's configuration in
# the Wine prefix at a demo store.
# qb_start_xvfb exports DISPLAY; qb_stop_xvfb stops that server and nothing else.
qb_xvfb_pid=""

qb_start_xvfb() {
  local n i
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] && continue
    [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    qb_xvfb_pid=$!
    for i in $(seq 1 100); do
      if ! kill -0 "$qb_xvfb_pid" 2>/dev/null; then break; fi  # lost the race for :$n
      if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    kill "$qb_xvfb_pid" 2>/dev/null || true
    wait "$qb_xvfb_pid" 2>/dev/null || true
    qb_xvfb_pid=""
  done
  echo "could not start Xvfb" >&2
  return 1
}

qb_stop_xvfb() {
  if [ -n "$qb_xvfb_pid" ]; then
    kill "$qb_xvfb_pid" 2>/dev/null || true
    wait "$qb_xvfb_pid" 2>/dev/null || true
    qb_xvfb_pid=""
  fi
}

# qb_point_wechat_at 'C:\Base': makes the prefix's WeChat configuration name the base folder that
# holds "WeChat Files" and "xwechat_files": the registry value "FileSavePath" and the first line of
# WeChat's own configuration file, so that whichever of the two the program reads first, it finds
# the store; and WeChat 4's configuration file, which holds the folder alone, in UTF-16LE with a mark.
qb_point_wechat_at() {
  local base_win="$1"
  wine reg add 'HKCU\Software\Tencent\WeChat' /v FileSavePath /t REG_SZ /d "$base_win" /f \
    >/dev/null 2>&1 || { echo "could not write FileSavePath into the Wine registry" >&2; return 1; }
  local config="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Tencent/WeChat/All Users/config"
  mkdir -p "$config"
  printf '%s\r\n' "$base_win" >"$config/3ebffe94.ini"
  local xconfig="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Tencent/xwechat/config"
  mkdir -p "$xconfig"
  { printf '\xff\xfe'; printf '%s' "$base_win" | iconv -f UTF-8 -t UTF-16LE; } \
    >"$xconfig/51a1fffea11325a1e4104c6b3de47af7.ini"
}

# qb_caption_font: Wine draws the title-bar buttons with Marlett; Debian's Wine does not pick the
# font up from its own data folder, and without it the buttons show the letters "0", "1" and "r".
# A copy in the prefix's Fonts folder is found.
qb_caption_font() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  if [ -f /usr/share/wine/fonts/marlett.ttf ] && [ -d "$fonts" ] && [ ! -f "$fonts/marlett.ttf" ]; then
    cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
  fi
}
