#!/usr/bin/env bash
# Builds the result digest for both architectures and prints both digests:
# of the build's own libraries, or of the two given library files. Two
# libraries give the same output exactly when every result is the same:
#
#     scripts/digest.sh > mine.txt
#     scripts/digest.sh old/x86_64/libtavn.so old/i386/libtavn.so > old.txt
#     diff old.txt mine.txt
#
# Build output goes to standard error, the digests to standard output.
set -euo pipefail
if [ $# -ne 0 ] && [ $# -ne 2 ]; then
  echo "usage: $0 [LIB64 LIB32]" >&2
  exit 2
fi
libs=()
for lib in "$@"; do
  [ -f "$lib" ] || { echo "no such library: $lib" >&2; exit 2; }
  libs+=("$(realpath "$lib")")
done
cd "$(dirname "$0")/.."
scripts/deps.sh >&2
archs=(x86_64 i386)
for i in 0 1; do
  arch=${archs[$i]}
  cmake --preset "$arch" >/dev/null
  cmake --build "build/$arch" --target tavn_digest >&2
  if [ ${#libs[@]} -eq 2 ]; then
    TAVN_LIBRARY="${libs[$i]}" "build/$arch/tests/tavn_digest"
  else
    "build/$arch/tests/tavn_digest"
  fi
done
