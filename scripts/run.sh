#!/usr/bin/env bash
# Installs the Debian packages that are missing, builds Folvane and starts it.
# Arguments are passed on to the program; FOLVANE_JOBS limits the build's
# parallel jobs (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DFOLVANE_BUILD_TESTS=OFF -DFOLVANE_BUILD_BENCH=OFF
cmake --build "$build" -j "${FOLVANE_JOBS:-$(nproc)}" --target folvane

program="$build/app/folvane"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    cat >&2 <<MESSAGE
Folvane is built ($program), but there is no display to show it on.
Start it under a virtual X server (the package xvfb, installed above):

    xvfb-run -a -s "-screen 0 1280x1024x24" $program

or start a server of its own and point the program at it:

    Xvfb :99 -screen 0 1280x1024x24 &
    DISPLAY=:99 $program
MESSAGE
    # The build succeeded; only the start needs a display.
    exit 0
fi
exec "$program" "$@"
