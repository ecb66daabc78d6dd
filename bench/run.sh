#!/usr/bin/env bash
# The attribute benchmark: an optimised Windows build run under Wine on real files.
#   bash bench/run.sh [files] [folders]       (default 20000 files in 12 month folders)
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$top/scripts/setup.sh"
# shellcheck source=/dev/null
source "$top/scripts/wine-env.sh"
bash "$top/scripts/build-pcre2-mingw.sh" "$QB_WINDOWS_ARCH"
build="$QB_WINDOWS_BUILD-release"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$QB_WINDOWS_TOOLCHAIN" \
  -DPCRE2_PREFIX="$top/build/deps/pcre2-$QB_WINDOWS_ARCH" >/dev/null
cmake --build "$build" -j2 --target AttrBench
echo "AttrBench: $QB_WINDOWS_ARCH build, $(wine --version)"
wine "$build/AttrBench.exe" "$@"
wineserver -w
