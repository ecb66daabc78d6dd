#!/usr/bin/env bash
# Installs everything the two builds and the three test tiers need, from Debian's archive only.
# Idempotent: a second run installs nothing new and rebuilds nothing that is already built.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(dirname "$here")"
sudo_=""
[ "$(id -u)" -eq 0 ] || sudo_="sudo"

packages=(
  cmake make g++ pkg-config ninja-build
  googletest libgtest-dev libpcre2-dev libxml2-dev
  mingw-w64 g++-mingw-w64-i686-win32 binutils-mingw-w64-i686
  g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64
  wine wine32:i386 wine64 xvfb xauth xdotool x11-utils imagemagick faketime
  fonts-wqy-microhei fonts-wine locales
  clang libclang-rt-14-dev
  dpkg-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo_ dpkg --add-architecture i386
  missing+=(wine32:i386)
fi

# The pcre2 source package needs a deb-src entry; take it from the machine's own binary entries
# so the archive's address is never written here.
src_list=/etc/apt/sources.list.d/quenbrook-src.sources
need_update=0
if [ ! -f "$src_list" ] && [ -f /etc/apt/sources.list.d/debian.sources ]; then
  sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo_ tee "$src_list" >/dev/null
  need_update=1
fi
if [ ! -f "$src_list" ] && [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
  grep '^deb ' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' | $sudo_ tee "${src_list%.sources}.list" >/dev/null
  touch "$src_list.done" 2>/dev/null || true
  need_update=1
fi

if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $sudo_ apt-get update -q
  if [ ${#missing[@]} -gt 0 ]; then
    $sudo_ apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
fi

# Wine's ANSI code page follows the locale; the users' machines run code page 936.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN.utf8$'; then
  $sudo_ sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | $sudo_ tee -a /etc/locale.gen >/dev/null
  $sudo_ locale-gen >/dev/null
fi

"$here/build-pcre2-mingw.sh"
