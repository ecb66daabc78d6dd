#!/usr/bin/env bash
# Builds the Windows tree and runs the attribute benchmark under Wine (files, folders optional).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build/windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build/windows" -j2 --target AttrBench
# shellcheck source=/dev/null
source "$top/scripts/wine-env.sh"
wine "$top/build/windows/AttrBench.exe" "$@"
