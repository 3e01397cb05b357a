#!/usr/bin/env bash
# Installs what is missing and builds everything into build/ (Ninja, ccache).
# Warnings are errors here: a warning is a change to mend, not to carry.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Compiler cache entries name sources relative to the checkout, so every
# clone and work tree of the project shares them.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEXPEDICAO_WERROR=ON >/dev/null
cmake --build "$root/build" -j "$(nproc)"
