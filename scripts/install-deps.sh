#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running need,
# non-interactively, and only those that are missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev
    libqpdf-dev qpdf
    libmupdf-dev libmujs-dev libgumbo-dev libopenjp2-7-dev libjbig2dec0-dev
    libharfbuzz-dev libfreetype-dev libjpeg-dev zlib1g-dev
    libspdlog-dev libfmt-dev
    libgtest-dev libgmock-dev
    fonts-dejavu-core
    # The end-to-end test drives the real program on a virtual X server
    # with real input events and takes screenshots.
    xvfb xauth xdotool x11-utils imagemagick
)
if [[ "${FOLVANE_BENCH_DEPS:-0}" == 1 ]]; then
    # Only the benchmarks compare against these.
    packages+=(poppler-utils mupdf-tools libbenchmark-dev)
fi

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [[ "$status" == installed ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
