#!/usr/bin/env bash
# Builds the product (i686 Quenbrook.exe) from a copy of the sources in another folder, into
# another build folder, and compares its bytes with a first build: the same commit must give the
# same file wherever it is built.
#   check-reproducible.sh             builds twice: build/repro/a from this tree, build/repro/b
#                                     from the copy (both fresh; what scripts/release.sh runs)
#   check-reproducible.sh EXE         builds once, from the copy, and compares with EXE, a product
#                                     built from this tree already (what scripts/test.sh runs)
# Exits non-zero when the two differ, and tells where.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(dirname "$here")"
work="$top/build/repro"

bash "$here/build-pcre2-mingw.sh" i686

build_product() { # SOURCE-DIR BUILD-DIR
  rm -rf "$2"
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$1/cmake/mingw-i686.cmake" \
    -DPCRE2_PREFIX="$top/build/deps/pcre2-i686" >/dev/null
  cmake --build "$2" -j2 --target Quenbrook >/dev/null
}

mkdir -p "$work"
if [ $# -ge 1 ]; then
  first="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
else
  build_product "$top" "$work/a"
  first="$work/a/Quenbrook.exe"
fi

# The copy: the files of the working tree that git tracks or would track, so that what is being
# changed is built too. Its folder's name has another length than this tree's.
copy="$work/source-copy-elsewhere"
rm -rf "$copy"
mkdir -p "$copy"
(cd "$top" && git ls-files -z --cached --others --exclude-standard | xargs -0 tar -cf - --) | tar -xf - -C "$copy"
build_product "$copy" "$work/b"
second="$work/b/Quenbrook.exe"

if cmp -s "$first" "$second"; then
  echo "reproducible: $first and $second are the same $(stat -c %s "$first") bytes, sha256 $(sha256sum <"$first" | cut -d' ' -f1)"
  exit 0
fi
echo "NOT reproducible: $first and $second differ" >&2
cmp -l "$first" "$second" | head -5 >&2 || true
echo "differing bytes: $(cmp -l "$first" "$second" | wc -l); the sections of each:" >&2
diff <(i686-w64-mingw32-objdump -h "$first" | tail -n +5) <(i686-w64-mingw32-objdump -h "$second" | tail -n +5) >&2 || true
exit 1
