#!/usr/bin/env bash
# Installs what is missing and builds into build/ (Ninja, ccache): everything,
# or only the targets named (tools/build.sh expedicao expedicao-host).
# Warnings are errors here: a warning is a change to mend, not to carry.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Compiler cache entries name sources relative to the checkout, so every
# clone and work tree of the project shares them.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEXPEDICAO_WERROR=ON >/dev/null
if [ $# -gt 0 ]; then
    cmake --build "$root/build" -j "$(nproc)" --target "$@"
else
    cmake --build "$root/build" -j "$(nproc)"
fi
