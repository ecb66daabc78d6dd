#!/usr/bin/env bash
# The whole test run: installs what is missing, then
#   native tier   host build, GoogleTest, then the same again under ASan + UBSan, short fuzzing;
#   windows tier  the cross-compiled tests run under Wine;
#   e2e tier      the real Quenbrook.exe under Wine + Xvfb.
# Prints a summary and exits non-zero when any step fails. Works from any directory.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(dirname "$here")"
cd "$top"

jobs=2
fuzz_seconds="${QUENBROOK_FUZZ_SECONDS:-10}"
summary=()
failed=0

# step NAME COMMAND...: runs one step, records PASS/FAIL and its duration.
step() {
  local name="$1"; shift
  local start rc
  start=$(date +%s)
  printf '\n==== %s\n' "$name"
  "$@" </dev/null
  rc=$?
  local took=$(( $(date +%s) - start ))
  if [ $rc -eq 0 ]; then
    summary+=("PASS  $name (${took}s)")
  else
    summary+=("FAIL  $name (exit $rc, ${took}s)")
    failed=1
  fi
  return $rc
}

skip() {
  summary+=("SKIP  $1 ($2)")
  failed=1
}

print_summary() {
  printf '\n==== Summary\n'
  printf '  %s\n' "${summary[@]}"
  if [ $failed -eq 0 ]; then echo "ALL PASSED"; else echo "SOME STEPS FAILED"; fi
}

build() { # build DIR CMAKE-ARGS...
  local dir="$1"; shift
  cmake -S "$top" -B "$dir" -G Ninja "$@" && cmake --build "$dir" -j"$jobs"
}

if ! step "setup (scripts/setup.sh)" bash "$here/setup.sh"; then
  print_summary
  exit 1
fi

# --- native tier ---------------------------------------------------------------------------
if step "native build" build "$top/build/native"; then
  step "native tests" ctest --test-dir "$top/build/native" --output-on-failure
else
  skip "native tests" "build failed"
fi

if step "native build, ASan+UBSan" build "$top/build/native-asan" -DQUENBROOK_SANITIZE=ON; then
  step "native tests, ASan+UBSan" env ASAN_OPTIONS=abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$top/build/native-asan" --output-on-failure
else
  skip "native tests, ASan+UBSan" "build failed"
fi

if [ -f "$here/fuzz.sh" ]; then
  step "fuzzing (${fuzz_seconds}s per target)" bash "$here/fuzz.sh" "$fuzz_seconds"
fi

# The committed icon is what its drawing script makes.
icon_is_current() {
  local fresh
  fresh="$(mktemp)"
  python3 "$top/resources/icon/make_icon.py" "$fresh" >/dev/null && cmp "$fresh" "$top/resources/Quenbrook.ico"
  local rc=$?
  rm -f "$fresh"
  return $rc
}

# The archive scripts/release.sh makes, made of this build's exe and checked; nothing is released.
release_archive_checks() {
  local out="$top/build/release-check" archive
  rm -rf "$out"
  archive="$(python3 "$here/make-release-zip.py" "$top/build/windows/Quenbrook.exe" "$top/README.md" check "$out")" &&
    python3 "$top/tests/release/check_zip.py" "$archive" "$top/build/windows/Quenbrook.exe"
}

# no_build_folders EXE: neither this tree's folder nor the build folder is written in EXE, in UTF-8
# or in UTF-16.
no_build_folders() {
  python3 - "$1" "$top" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
found = [p for p in (sys.argv[2], sys.argv[2] + "/build") for enc in ("utf-8", "utf-16-le") if p.encode(enc) in data]
print("  found: %s" % found if found else "  no build folder in %s" % sys.argv[1])
sys.exit(1 if found else 0)
PY
}

# --- windows and e2e tiers -----------------------------------------------------------------
# Where the machine runs 32-bit code both tiers run the shipped i686 build itself (but for the
# month's change, tests/e2e/month_change.sh), else its x86_64 stand-in (scripts/wine-env.sh); the
# summary names which.
case "$(bash "$here/windows-arch.sh")" in
  i686) ran_on="i686 product"; e2e_ran_on="i686 product, the month's change on the x86_64 stand-in" ;;
  *) ran_on="x86_64 stand-in"; e2e_ran_on="$ran_on" ;;
esac
step "icon matches resources/icon/make_icon.py" icon_is_current
if step "windows build" build "$top/build/windows" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake"; then
  step "resources of the shipped Quenbrook.exe" python3 "$top/tests/e2e/check_resources.py" \
    "$top/build/windows/Quenbrook.exe"
  step "release archive of it (scripts/make-release-zip.py)" release_archive_checks
  # The byte-for-byte comparison of two builds costs a third product build (about 3 minutes):
  # scripts/release.sh runs it. Here, what would make two builds differ: the folders they were
  # built in (the time stamp is checked with the resources).
  step "no build folder in the shipped Quenbrook.exe" no_build_folders "$top/build/windows/Quenbrook.exe"
  step "windows tests (Wine, $ran_on)" bash "$here/test-windows.sh"
  step "e2e tests (Wine + Xvfb, $e2e_ran_on)" bash "$top/tests/e2e/run.sh"
else
  skip "windows tests (Wine, $ran_on)" "build failed"
  skip "e2e tests (Wine + Xvfb, $e2e_ran_on)" "build failed"
fi

print_summary
exit $failed
