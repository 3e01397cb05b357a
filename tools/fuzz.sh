#!/usr/bin/env bash
# Longer fuzz runs by hand, with clang's libFuzzer and the sanitizers:
#   tools/fuzz.sh [SECONDS] [TARGET...]
# Builds the fuzz targets in build-fuzz/ (clang, libFuzzer, ASan and UBSan),
# starts a private PostgreSQL for the targets that read the plant's tables,
# and runs each target for SECONDS (60 unless given) on a working copy of
# its seed corpus (fuzz/corpus/<target>), which grows as the run finds new
# paths; crashes are left in build-fuzz/findings/<target>/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/settings.env"
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_label_decoder fuzz_registry_reply fuzz_scale_frames fuzz_integration_reply)

build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DEXPEDICAO_FUZZ_LIBFUZZER=ON -DEXPEDICAO_SANITIZE=ON -DEXPEDICAO_TESTS=OFF -DEXPEDICAO_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

# The cluster of the targets that read tables: the tests' own scripts, on a
# port of its own (EXPEDICAO_FUZZ_PGPORT).
export EXPEDICAO_TEST_PGPORT=${EXPEDICAO_FUZZ_PGPORT:-54398}
cluster="$build/testpg"
"$root/tools/test-cluster.sh" start "$cluster" >/dev/null
trap '"$root/tools/test-cluster.sh" stop "$cluster"' EXIT
export EXPEDICAO_TEST_PGHOST="$cluster/sock" EXPEDICAO_TEST_PGPORT_FILE="$cluster/port" QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

for t in "${targets[@]}"; do
    corpus="$build/corpus/$t"
    findings="$build/findings/$t"
    mkdir -p "$corpus" "$findings"
    [ -d "$root/fuzz/corpus/$t" ] && cp -n "$root/fuzz/corpus/$t"/* "$corpus"/ 2>/dev/null || true
    echo "== $t: $seconds s"
    "$build/fuzz/$t" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" 2>&1 |
        grep -E '^(#[0-9]+ +DONE|Done|stat::|==[0-9]+==ERROR|SUMMARY|property broken)' || true
done
