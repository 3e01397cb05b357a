#!/usr/bin/env bash
# Installs what is missing and builds into build/ (Ninja, ccache): everything,
# or only the targets named (tools/build.sh expedicao expedicao-host).
# Warnings are errors here: a warning is a change to mend, not to carry.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEXPEDICAO_WERROR=ON >/dev/null
if [ $# -gt 0 ]; then
    cmake --build "$root/build" -j "$(nproc)" --target "$@"
else
    cmake --build "$root/build" -j "$(nproc)"
fi
