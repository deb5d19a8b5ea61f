#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the sanitizers into build-fuzz/ (as
# tests/fuzz/README.md sets it up) and replays every seed corpus through them.
set -euo pipefail
source "$(dirname "$0")/build-setup.sh"
CC=clang CXX=clang++ cmake -S . -B build-fuzz "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEMRA_FUZZ=ON \
  -DCMAKE_C_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined" >/dev/null
targets=$(cmake --build build-fuzz --target help | grep -oE '(^|\.\.\. )fuzz_[a-z]+' | sed 's/^\.\.\. //' | sort -u)
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1
cmake --build build-fuzz -j "$jobs" --target $targets
cd build-fuzz
ctest -j "$jobs" -L fuzz --output-on-failure
