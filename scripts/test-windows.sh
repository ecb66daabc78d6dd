#!/usr/bin/env bash
# The windows test tier: builds qb_windows_tests.exe (with Quenbrook.exe and NoVersion.exe, which
# the version tests read) for the architecture this machine can run, and runs it under Wine.
# Exits non-zero when the build or any test fails. Extra arguments go to the test program
# (e.g. --gtest_filter=Win32Registry*).
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(dirname "$here")"

# shellcheck source=wine-env.sh
source "$here/wine-env.sh" || exit 1

# Second stage, on the display xvfb-run made: run the tests and wait until every Wine process
# of the run has ended, so the display outlives them.
if [ "${1:-}" = "--on-display" ]; then
  shift
  # The autorun tests register real tasks; a new Wine session does not start the service.
  wine net start schedule >/dev/null 2>&1
  wine "$QB_WINDOWS_BUILD/qb_windows_tests.exe" "$@"
  rc=$?
  wineserver -w
  exit $rc
fi

qb_build_windows "$QB_WINDOWS_BUILD" qb_windows_tests NoVersion || exit 1

echo "windows tests: the $QB_WINDOWS_KIND ($QB_WINDOWS_BUILD), $(wine --version), prefix $WINEPREFIX"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --on-display "$@"
fi
exec bash "$0" --on-display "$@"
