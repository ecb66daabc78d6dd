#!/usr/bin/env bash
# Builds PCRE2 with 16-bit code units as a static library for the i686 mingw toolchain (or the
# architecture given as $1, e.g. x86_64), from Debian's own pcre2 source package.
# Result: build/deps/pcre2-<arch> (include/, lib/).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(dirname "$here")"
arch="${1:-i686}"
prefix="$top/build/deps/pcre2-$arch"
# Built as the product is: for size, each function in a section of its own so that the linker
# drops what the program never calls. No unwind tables: the library calls nothing that throws, so
# no exception ever passes through its frames. A library built with other flags is built again.
flags="-Os -ffunction-sections -fdata-sections -fno-asynchronous-unwind-tables -fno-unwind-tables"
stamp="$prefix/build-flags"
mkdir -p "$top/build/deps"
# One build at a time: scripts started together share build/deps.
exec 9>"$top/build/deps/.pcre2-$arch.lock"
flock 9
[ -f "$prefix/lib/libpcre2-16.a" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$flags" ] && exit 0

work="$top/build/deps/pcre2-src-$arch"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
# The newest source version first; a security update's source may be missing from the mirror.
fetched=0
for version in $(apt-cache showsrc pcre2 | sed -n 's/^Version: //p' | sort -rV); do
  if apt-get source --download-only "pcre2=$version" >/dev/null 2>&1; then fetched=1; break; fi
done
[ $fetched -eq 1 ] || { echo "could not fetch the pcre2 source package" >&2; exit 1; }
dpkg-source -x --no-check ./pcre2_*.dsc src >/dev/null
cd src
CFLAGS="$flags" ./configure --host="$arch-w64-mingw32" --prefix="$prefix" \
  --disable-shared --enable-static --enable-pcre2-16 --disable-pcre2-8 \
  --enable-unicode --disable-pcre2grep-jit --disable-jit >/dev/null
make -j2 >/dev/null
make install >/dev/null
echo "$flags" >"$stamp"
cd "$top"
rm -rf "$work"
