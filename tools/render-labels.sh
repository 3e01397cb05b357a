#!/usr/bin/env bash
# Draws Zebra labels to PNG offline (tools/zpl-render, under Node.js).
#   tools/render-labels.sh
#       the demo plant's labels: a weighed unit, a hook rack and the client
#       labels at 203 and 300 dpi, made by the module on a fresh copy of the
#       demo plant, into .run/etiquetas/ (label .zpl and drawing .png)
#   tools/render-labels.sh [--dpmm 8|12|24] OUT_DIR FILE...
#       the labels in FILEs, e.g. .run/etiquetas.prn (what the demo station
#       printed: tools/run.sh maps its printer there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
if [ $# -gt 0 ]; then
    exec node "$root/tools/zpl-render/render.cjs" "$@"
fi
out="$root/.run/etiquetas"
mkdir -p "$out"
if [ ! -f "$root/build/build.ninja" ]; then
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEXPEDICAO_WERROR=ON >/dev/null
fi
cmake --build "$root/build" --target db_label_render
(cd "$root/build" && EXPEDICAO_LABEL_PNG_DIR="$out" ctest -R 'db_label_render|cluster' --output-on-failure >/dev/null) || {
    echo "render-labels: the demo labels were not made (ctest -R db_label_render in build/ tells why)" >&2
    exit 1
}
ls "$out"/*.png
