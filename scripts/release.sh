#!/usr/bin/env bash
# Makes a release: dist/Quenbrook-<version>.zip with Quenbrook.exe, 使用说明.txt and SHA256SUMS.
#   1. builds the product (the i686 Quenbrook.exe) afresh in build/release;
#   2. checks its resources and size (tests/e2e/check_resources.py);
#   3. builds it once more from a copy of the sources elsewhere and compares the bytes
#      (scripts/check-reproducible.sh): what is released can be rebuilt by anyone;
#   4. runs that very exe (scripts/smoke-i686.sh): natively, or emulated where 32-bit code
#      cannot run; a failed smoke run makes no release;
#   5. writes the archive and checks it (tests/release/check_zip.py).
# The version is the project's VERSION in CMakeLists.txt, which the version record takes too.
# Works from any directory; stops at the first step that fails.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(dirname "$here")"
started=$(date +%s)

step() { printf '\n==== release: %s\n' "$1"; }

version="$(sed -n 's/^project(Quenbrook VERSION \([0-9][0-9.]*\).*/\1/p' "$top/CMakeLists.txt")"
[ -n "$version" ] || { echo "release: no project VERSION in CMakeLists.txt" >&2; exit 1; }
echo "release: Quenbrook $version"

step "setup"
bash "$here/setup.sh"

step "build the product (build/release)"
rm -rf "$top/build/release"
cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$top/build/release" -j2 --target Quenbrook
exe="$top/build/release/Quenbrook.exe"

step "resources and size"
python3 "$top/tests/e2e/check_resources.py" "$exe"

step "reproducible"
bash "$here/check-reproducible.sh" "$exe"

step "smoke run of the i686 exe"
if ! bash "$here/smoke-i686.sh" "$exe"; then
  echo "release: the smoke run failed; no release made (log: build/smoke-i686.log)" >&2
  exit 1
fi

step "archive"
dist="$top/dist"
rm -f "$dist/Quenbrook-$version.zip"
archive="$(python3 "$here/make-release-zip.py" "$exe" "$top/README.md" "$version" "$dist")"
python3 "$top/tests/release/check_zip.py" "$archive" "$exe"

echo
echo "release: $archive ($(( $(date +%s) - started )) s)"
sed 's/^/  /' <(unzip -p "$archive" SHA256SUMS)
