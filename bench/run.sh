#!/usr/bin/env bash
# The attribute benchmark: an optimised Windows build run under Wine on real files.
#   bash bench/run.sh [files] [folders]       (default 20000 files in 12 month folders)
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$top/scripts/setup.sh"
# shellcheck source=/dev/null
source "$top/scripts/wine-env.sh"
build="$QB_WINDOWS_BUILD-release"
QB_CMAKE_OPTIONS=-DCMAKE_BUILD_TYPE=Release qb_build_windows "$build" AttrBench
echo "AttrBench: $QB_WINDOWS_ARCH build, $(wine --version)"
wine "$build/AttrBench.exe" "$@"
wineserver -w
