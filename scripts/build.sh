#!/usr/bin/env bash
# Configures (once) and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Qt's code generators keep a cache of which files they saw; when sources come or go (a merge),
# start them afresh so no new form or class is missed.
sources=$(find src -type f | sort | md5sum)
if [ "$sources" != "$(cat build/.sources 2>/dev/null)" ]; then
  rm -rf build/src/*_autogen
  printf '%s\n' "$sources" > build/.sources
fi
cmake --build build -j "$(nproc)"
