#!/usr/bin/env bash
# What month_change.sh needs where the e2e tier runs the i686 product: the x86_64 build of the
# program, the probe and the file maker, and the 64-bit prefix. run.sh starts it in the
# background at the lowest priority while the rest of the tier runs, so that the case adds little
# to the tier's time. Exits non-zero when the build or the prefix fails.
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
renice -n 19 -p $$ >/dev/null

# shellcheck source=../../scripts/wine-env.sh
source "$top/scripts/wine-env.sh" || exit 1
qb_use_windows_arch x86_64
started=$(date +%s)
qb_build_windows "$QB_WINDOWS_BUILD" Quenbrook winprobe filemaker || exit 1
built=$(date +%s)
qb_make_prefix || exit 1
echo "month_change_prepare: built in $(( built - started )) s, prefix in $(( $(date +%s) - built )) s"
