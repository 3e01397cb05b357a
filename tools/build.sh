#!/usr/bin/env bash
# Installs what is missing and builds everything into build/ (Ninja, ccache).
# Warnings are errors here: a warning is a change to mend, not to carry.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEXPEDICAO_WERROR=ON >/dev/null
cmake --build "$root/build" -j "$(nproc)"
