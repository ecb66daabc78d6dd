#!/usr/bin/env bash
# Creates a small WeChat file store of each kind for trying Quenbrook out:
#   BASE/WeChat Files/wxid_demo123/FileStorage/File/<months>/...   (a WeChat 3 account)
#   BASE/WeChat Files/zhangsan_88/FileStorage/File/<months>/...    (a WeChat 3 account)
#   BASE/WeChat Files/All Users/FileStorage/File/<month>/...       (not an account: its name)
#   BASE/xwechat_files/wxid_demo4x8fz0wc11_2b47/msg/file/<months>/...  (a WeChat 4 account)
#   BASE/xwechat_files/lisi_blog_ba4b/msg/file/<months>/...            (a WeChat 4 account)
#   BASE/xwechat_files/all_users, Backup, WMPF, applet              (no accounts: no msg/file)
# Months: 2024-11, 2024-12 and the current month. Every received file is read-only, as WeChat
# leaves it; Wine shows a file without the Unix write bit as FILE_ATTRIBUTE_READONLY.
# Running it again replaces the store with a fresh one, so a demo always starts read-only.
# Usage: make-demo-store.sh BASE
set -euo pipefail
if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: $0 BASE-FOLDER   (the folder that is to hold \"WeChat Files\" and \"xwechat_files\")" >&2
  exit 2
fi
base="$1"
store="$base/WeChat Files"
xstore="$base/xwechat_files"
current_month="$(date +%Y-%m)"

for old in "$store" "$xstore"; do
  if [ -e "$old" ]; then
    chmod -R u+w "$old"
    rm -rf "$old"
  fi
done
mkdir -p "$store" "$xstore"

# put_files DIR NAME...: a few bytes of text in each file, then the read-only mark.
put_files() {
  local dir="$1"; shift
  mkdir -p "$dir"
  local name
  for name in "$@"; do
    printf 'Quenbrook demo file: %s\r\n' "$name" >"$dir/$name"
    chmod a-w "$dir/$name"
  done
}

for account in wxid_demo123 zhangsan_88; do
  files="$store/$account/FileStorage/File"
  put_files "$files/2024-11" "会议纪要.docx" "budget-2024.xlsx"
  put_files "$files/2024-12" "年终总结.pptx" "photo_0001.jpg" "readme.txt"
  put_files "$files/$current_month" "本月报表.xlsx" "合同草案.pdf" "notes.txt"
  mkdir -p "$store/$account/Msg" "$store/$account/config"
done

put_files "$store/All Users/FileStorage/File/$current_month" "shared.txt"
mkdir -p "$store/All Users/config"

for account in wxid_demo4x8fz0wc11_2b47 lisi_blog_ba4b; do
  files="$xstore/$account/msg/file"
  put_files "$files/2024-12" "项目计划.docx" "scan_0002.pdf"
  put_files "$files/$current_month" "本月发票.pdf" "设计稿.png" "minutes.txt"
  mkdir -p "$xstore/$account/msg/attach" "$xstore/$account/config"
done

mkdir -p "$xstore/all_users/config" "$xstore/Backup" "$xstore/WMPF" "$xstore/applet/msg"

echo "$store"
echo "$xstore"
