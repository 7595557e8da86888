#!/usr/bin/env bash
# scripts/run.sh's exit status: a copy of it runs in a scratch tree where the
# dependency installer, cmake and the program are stand-ins, so each case
# decides whether the build succeeds and whether there is a display.
set -uo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

mkdir -p "$scratch/tree/scripts" "$scratch/tree/build/release/app" "$scratch/bin"
cp "$source_dir/scripts/run.sh" "$scratch/tree/scripts/run.sh"
printf '#!/bin/sh\nexit 0\n' > "$scratch/tree/scripts/install-deps.sh"
# cmake exits with FAKE_CMAKE_STATUS, as a failed configure or build would.
printf '#!/bin/sh\nexit "${FAKE_CMAKE_STATUS:-0}"\n' > "$scratch/bin/cmake"
printf '#!/bin/sh\necho "started with: $*"\n' > "$scratch/tree/build/release/app/folvane"
chmod +x "$scratch/tree/scripts/"*.sh "$scratch/bin/cmake" "$scratch/tree/build/release/app/folvane"

failures=0
# case name | cmake status | display | expected exit | text expected in the output
while IFS='|' read -r name cmake_status display expected text; do
    [[ -z "$name" ]] && continue
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY PATH="$scratch/bin:$PATH" \
              FAKE_CMAKE_STATUS="$cmake_status" ${display:+DISPLAY=$display} \
              "$scratch/tree/scripts/run.sh" -tester 2>&1)
    status=$?
    if [[ "$status" != "$expected" ]]; then
        echo "FAIL $name: exit $status, expected $expected"; echo "$out"; failures=$((failures + 1))
    elif [[ -n "$text" && "$out" != *"$text"* ]]; then
        echo "FAIL $name: output lacks '$text'"; echo "$out"; failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
done <<'CASES'
built, no display|0||0|xvfb-run
build failed, no display|1||1|
built, with a display|0|:99|0|started with: -tester
build failed, with a display|2|:99|2|
CASES
exit $failures
