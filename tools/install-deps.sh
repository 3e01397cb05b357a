#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Safe to run again: apt skips what is already there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-psql qt6-serialport-dev
    qt6-multimedia-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    qt6-translations-l10n libgl-dev libpq-dev libcups2-dev
    libgtest-dev libgmock-dev googletest
    postgresql postgresql-contrib
    socat xvfb xauth fonts-dejavu-core fonts-dejavu-extra util-linux
    clang-format
    # longer fuzz runs by hand (tools/fuzz.sh): clang with libFuzzer
    clang libclang-rt-14-dev
    openssl
    # label printing: the spooler the tests run privately, the barcode
    # decoder that reads rendered labels back
    cups cups-daemon cups-client zbar-tools
    # reports: the PDF of a report read back as text and as pictures
    poppler-utils
)
# The offline label renderer (tools/zpl-render) runs under Node.js; a machine
# that already has Node.js with its own npm keeps it.
if ! command -v npm >/dev/null 2>&1; then
    packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
    $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The offline label renderer: exactly the npm packages its lock file names,
# checked against the hashes recorded there, no install scripts run.
renderer="$(cd "$(dirname "$0")" && pwd)/zpl-render"
if [ ! -d "$renderer/node_modules/zpl-renderer-js" ]; then
    npm ci --prefix "$renderer" --ignore-scripts --no-audit --no-fund --loglevel=error
fi
