#!/usr/bin/env bash
# Runs every test: installs what is missing, builds, and lets CTest start the
# test run's own PostgreSQL, run the suites and stop it again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build.sh"
cd "$root/build"
ctest --output-on-failure -j "$(nproc)" "$@"
