#!/usr/bin/env bash
# Runs every test: installs what is missing, checks the formatting, builds,
# and lets CTest start the test run's own PostgreSQL, run the suites and stop
# it again. Then the same suites once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ (the benchmarks are not built
# there). Arguments go to both CTest runs (e.g. -R box_reading).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Compiler cache entries name sources relative to the checkout, so every
# clone and work tree of the project shares them.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
"$root/tools/install-deps.sh"
"$root/tools/format.sh" --check

elapsed() { echo "== $1: $(( $(date +%s) - $2 ))s"; }

start=$(date +%s)
"$root/tools/build.sh"
elapsed "build" "$start"
start=$(date +%s)
(cd "$root/build" && ctest --output-on-failure -j "$(nproc)" "$@")
elapsed "tests" "$start"

echo "== The same tests with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan)"
start=$(date +%s)
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEXPEDICAO_WERROR=ON \
      -DEXPEDICAO_SANITIZE=ON -DEXPEDICAO_BENCH=OFF >/dev/null
cmake --build "$root/build-asan" -j "$(nproc)"
elapsed "sanitizer build" "$start"
start=$(date +%s)
# Any finding fails its test, leaks included.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
(cd "$root/build-asan" && ctest --output-on-failure -j "$(nproc)" "$@")
elapsed "sanitizer tests" "$start"
