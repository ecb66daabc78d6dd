# Sourced by the scripts that run Windows programs under Wine (the windows test tier, the e2e
# tier, run.sh). Sets up one Wine prefix inside the repository's build folder, creates it on the
# first use, and exports:
#   WINEPREFIX, WINEARCH, WINEDEBUG, WINEDLLOVERRIDES, LC_ALL
#   QB_WINDOWS_ARCH       i686 where this machine can run 32-bit code, else x86_64
#                         (scripts/windows-arch.sh)
#   QB_WINDOWS_KIND       what that build is to the user: "i686 product" or "x86_64 stand-in"
#   QB_WINDOWS_TOOLCHAIN  the CMake toolchain file for that architecture
#   QB_WINDOWS_BUILD      the build folder of the Windows programs that can run here
# and puts a `wine` first on PATH that runs a program with the loader that works here.
#
# Where the machine cannot run 32-bit code, only a 64-bit Wine runs, and the Windows programs are
# built for x86_64 to be run; the shipped program stays the i686 build. A script that needs the
# x86_64 build on a machine that runs 32-bit code too switches with qb_use_windows_arch.

qb_top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

export WINEDEBUG=-all
# Code page 936, as on the users' machines.
export LC_ALL=zh_CN.UTF-8
# No Mono or Gecko installer dialogs while the prefix is made.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# qb_use_windows_arch ARCH: the variables above, the loader and the `wine` command for ARCH's
# build and its own prefix (the two prefixes cannot be shared: one is 32-bit, one 64-bit).
qb_use_windows_arch() {
  local other
  export QB_WINDOWS_ARCH="$1"
  if [ "$1" = i686 ]; then
    export QB_WINDOWS_KIND="i686 product"
    export WINEARCH=win32
    export WINEPREFIX="$qb_top/build/wineprefix"
    export QB_WINDOWS_BUILD="$qb_top/build/windows"
    qb_wine_loader=/usr/lib/wine/wine
    unset WINELOADER
    other=x86_64
  else
    export QB_WINDOWS_KIND="x86_64 stand-in"
    export WINEARCH=win64
    export WINEPREFIX="$qb_top/build/wineprefix-win64"
    export QB_WINDOWS_BUILD="$qb_top/build/windows-x64"
    qb_wine_loader=/usr/lib/wine/wine64
    export WINELOADER="$qb_wine_loader"
    other=i686
  fi
  export QB_WINDOWS_TOOLCHAIN="$qb_top/cmake/mingw-$QB_WINDOWS_ARCH.cmake"

  # A command, not a shell function, so that `exec wine` and child scripts find it too. One folder
  # an architecture: scripts/smoke-i686.sh runs the 32-bit loader under emulation beside the tiers.
  local bin="$qb_top/build/wine-bin-$QB_WINDOWS_ARCH" path
  mkdir -p "$bin"
  printf '#!/bin/sh\nexec %s "$@"\n' "$qb_wine_loader" >"$bin/wine.new.$$"
  chmod +x "$bin/wine.new.$$"
  mv -f "$bin/wine.new.$$" "$bin/wine"
  path=":$PATH:"
  path="${path//":$qb_top/build/wine-bin-$other:"/:}"
  path="${path//":$bin:"/:}"
  path="${path#:}"
  export PATH="$bin:${path%:}"
}

qb_use_windows_arch "$(bash "$qb_top/scripts/windows-arch.sh")"

# The prefix is made once; a lock keeps two scripts started together from making it twice.
qb_make_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    local substitute settings
    flock 9
    [ -f "$WINEPREFIX/.quenbrook-ready" ] && exit 0
    # Wine writes .update-timestamp once the prefix is made whole; a prefix made that far is kept.
    if [ ! -f "$WINEPREFIX/.update-timestamp" ]; then
      wine wineboot -i >/dev/null 2>&1 || true
      wineserver -w
    fi
    [ -f "$WINEPREFIX/system.reg" ] || { echo "wine-env: could not create $WINEPREFIX" >&2; exit 1; }
    # One import for all values: each Wine process costs minutes where Wine runs emulated.
    settings="$WINEPREFIX.settings.reg"
    {
      printf 'Windows Registry Editor Version 5.00\r\n\r\n'
      # No window manager on Xvfb: Wine draws the title bars itself.
      printf '[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Managed"="N"\r\n"Decorated"="N"\r\n\r\n'
      # The UI fonts map to an installed CJK font, or Chinese shows as boxes.
      printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
      for substitute in "Segoe UI" "Tahoma" "微软雅黑" "Microsoft YaHei" "MS Shell Dlg" "MS Shell Dlg 2"; do
        printf '"%s"="WenQuanYi Micro Hei"\r\n' "$substitute"
      done
    } | { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE; } >"$settings"
    # Wine's drive Z: is the host's root. The first session on a prefix just made has been seen to
    # refuse the import once (the run went on without a word); it is tried again in a new session.
    local try
    for try in 1 2 3; do
      wine reg import "Z:${settings//\//\\}" >/dev/null 2>&1 && break
      wineserver -k >/dev/null 2>&1 || true
      wineserver -w
      [ "$try" = 3 ] && { echo "wine-env: could not import the settings into $WINEPREFIX" >&2; exit 1; }
      sleep 2
    done
    rm -f "$settings"
    wineserver -w
    touch "$WINEPREFIX/.quenbrook-ready"
  ) 9>"$WINEPREFIX.lock"
}

# qb_build_windows DIR TARGET...: builds the Windows targets for the architecture this machine's
# Wine runs, in DIR, with PCRE2 made for that architecture first. Extra CMake options may be given
# in QB_CMAKE_OPTIONS (for example -DCMAKE_BUILD_TYPE=Release).
qb_build_windows() {
  local dir="$1"; shift
  bash "$qb_top/scripts/build-pcre2-mingw.sh" "$QB_WINDOWS_ARCH" || return 1
  # shellcheck disable=SC2086  # the options are separate words
  cmake -S "$qb_top" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$QB_WINDOWS_TOOLCHAIN" \
    -DPCRE2_PREFIX="$qb_top/build/deps/pcre2-$QB_WINDOWS_ARCH" ${QB_CMAKE_OPTIONS:-} >/dev/null || return 1
  cmake --build "$dir" -j2 --target "$@"
}

qb_make_prefix || return 1
