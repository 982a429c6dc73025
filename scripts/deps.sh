#!/usr/bin/env bash
# Installs the Debian packages the build needs (when run as root), or says
# exactly which ones to install.
set -euo pipefail
need=(cmake ninja-build clang-19 lld-19 g++ g++-multilib googletest libgtest-dev libbenchmark-dev binutils python3 clang-format-14)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    echo "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}"
  else
    echo "missing Debian packages; run as root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi
