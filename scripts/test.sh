#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite twice:
# once as built normally and once under AddressSanitizer and
# UndefinedBehaviorSanitizer. Warnings are errors in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)

build_and_test() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOLVANE_WERROR=ON "$@"
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
}

build_and_test build/ci
build_and_test build/ci-sanitize -DFOLVANE_SANITIZE=ON -DFOLVANE_BUILD_BENCH=OFF
echo "All tests passed, normal and sanitized."
