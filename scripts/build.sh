#!/usr/bin/env bash
# Configures (once) and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache, when there, serves objects already compiled in another clone of the tree.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$(dirname "$PWD")" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros
fi
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
# Qt's code generators keep a cache of which files they saw; when sources come or go (a merge),
# start them afresh so no new form or class is missed.
sources=$(find src -type f | sort | md5sum)
if [ "$sources" != "$(cat build/.sources 2>/dev/null)" ]; then
  rm -rf build/src/*_autogen
  printf '%s\n' "$sources" > build/.sources
fi
cmake --build build -j "$(nproc)"
