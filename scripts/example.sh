#!/usr/bin/env bash
# Builds the 64-bit library and runs the example host.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset x86_64 >/dev/null
cmake --build build/x86_64 --target tavn tavn_example
build/x86_64/tavn_example
