#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer over the
# library code too) in build/fuzz and runs each for N seconds (first argument, default 30).
# Fails on the first crash, sanitizer report or broken round trip; the input that caused it is
# left in build/fuzz/artifacts.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(dirname "$here")"
seconds="${1:-30}"
build="$top/build/fuzz"

cmake -S "$top" -B "$build" -G Ninja \
  -DQUENBROOK_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" >/dev/null

fuzzers=()
for src in "$top"/tests/fuzz/*.cpp; do
  fuzzers+=("$(basename "$src" .cpp)")
done
cmake --build "$build" -j2 --target "${fuzzers[@]}"

# A few well-formed settings files to start from, in the encodings the detector tells apart.
seed() {
  local dir="$1"
  mkdir -p "$dir"
  [ -n "$(ls -A "$dir")" ] && return 0
  local ini='[Main]\r\nVer=1.0\r\ncurWxID=wxid_abc\r\nYearMonthOrd=0x3\r\nReadOnly=1\r\nArchive=-1\r\n\r\n'
  printf '\xEF\xBB\xBF'"$ini" >"$dir/utf8-bom"
  printf "$ini"'; comment\r\n[MAIN]\r\nFlag\r\n' >"$dir/ascii"
  printf '[Main]\ncurWxID=\xD6\xD0\xCE\xC4\n' >"$dir/ansi"
  printf "$ini" | iconv -f UTF-8 -t UTF-16 >"$dir/utf16"
  printf "$ini" | iconv -f UTF-8 -t UTF-16BE >"$dir/utf16be"
}

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
mkdir -p "$build/artifacts"
for name in "${fuzzers[@]}"; do
  corpus="$build/corpus/$name"
  seed "$corpus"
  echo "== $name for ${seconds}s"
  if ! "$build/$name" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$name-" "$corpus" >"$build/$name.log" 2>&1; then
    tail -n 60 "$build/$name.log" >&2
    echo "$name found a fault; see $build/$name.log and $build/artifacts" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_runs|^Done' "$build/$name.log" || true
done
echo "no findings"
