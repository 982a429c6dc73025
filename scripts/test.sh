#!/usr/bin/env bash
# Builds both architectures and runs every test on every level this
# processor has.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
status=0
for arch in x86_64 i386; do
  echo "== $arch"
  cmake --preset "$arch" >/dev/null
  cmake --build "build/$arch"
  ctest --preset "$arch" -j "$(nproc)" || status=1
done
exit $status
