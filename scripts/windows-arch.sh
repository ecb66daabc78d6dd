#!/usr/bin/env bash
# Prints the architecture of the Windows programs this machine's Wine can run: i686 (the shipped
# product itself) where the machine runs 32-bit code, else x86_64 (a build of the same sources
# that stands in for it). Some virtual machines cannot execute 32-bit code at all: every i386 ELF,
# Wine's 32-bit loader among them, fails there with "Exec format error".
if [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1; then
  echo i686
else
  echo x86_64
fi
