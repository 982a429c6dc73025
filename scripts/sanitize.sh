#!/usr/bin/env bash
# Builds the 64-bit tree under the address and undefined-behaviour
# sanitizers (build/asan) and under the thread sanitizer (build/tsan) and
# runs every test in each. `scripts/sanitize.sh asan` or `tsan` runs one.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
status=0
for kind in "${@:-asan tsan}"; do
  for k in $kind; do
    echo "== $k"
    cmake --preset "$k" >/dev/null
    cmake --build --preset "$k"
    ctest --preset "$k" -j "$(nproc)" || status=1
  done
done
exit $status
