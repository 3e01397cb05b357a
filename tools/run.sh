#!/usr/bin/env bash
# Opens the shipping screen on the demo plant:
# installs what is missing, builds, starts a private PostgreSQL under .run/,
# (re)loads the suite schema and the demo plant when db/ changed (or with
# --reset-demo), and starts the host as the demo shipping clerk.
# Other arguments go to the host (e.g. --modeless, --screenshot shot.png).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/settings.env"

reset=0
args=()
for a in "$@"; do
    if [ "$a" = "--reset-demo" ]; then reset=1; else args+=("$a"); fi
done

"$root/tools/build.sh"

cluster="$root/.run/pg"
"$root/tools/pg.sh" start "$cluster" "$EXPEDICAO_PGPORT"
# The demo's dates are relative to the day it is loaded: reload it each day.
stamp=$( (cat "$root"/db/schema/*.sql "$root"/db/demo/*.sql "$root/tools/settings.env"; date +%F) | sha256sum | cut -d' ' -f1)
if [ "$reset" = 1 ] || [ "$(cat "$cluster/demo.stamp" 2>/dev/null)" != "$stamp" ] ||
   ! psql -X -h "$cluster/sock" -p "$EXPEDICAO_PGPORT" -U postgres -d "$EXPEDICAO_DATABASE" -c 'select 1' >/dev/null 2>&1; then
    echo "Loading the suite schema and the demo plant into $EXPEDICAO_DATABASE..."
    "$root/tools/db.sh" template "$cluster/sock" "$EXPEDICAO_PGPORT"
    "$root/tools/db.sh" demo "$cluster/sock" "$EXPEDICAO_PGPORT" "$EXPEDICAO_DATABASE"
    echo "$stamp" > "$cluster/demo.stamp"
fi

# The demo station prints on the port "ZEBRA-DOCA": here that name leads to a
# capture file (tools/render-labels.sh OUT .run/etiquetas.prn draws it).
if [ -z "${EXPEDICAO_PRINTER_MAP:-}" ]; then
    touch "$root/.run/etiquetas.prn"
    printf '[PORTAS]\nZEBRA-DOCA=%s\n' "$root/.run/etiquetas.prn" > "$root/.run/impressoras.ini"
    export EXPEDICAO_PRINTER_MAP="$root/.run/impressoras.ini"
fi

host=("$root/build/bin/expedicao-host" --host "$cluster/sock" --port "$EXPEDICAO_PGPORT"
      --database "$EXPEDICAO_DATABASE" --user "$EXPEDICAO_USER" "${args[@]}")
export EXPEDICAO_PASSWORD="$EXPEDICAO_DEMO_PASSWORD" EXPEDICAO_ROLE_PASSWORD
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display: running the host on a virtual X server (xvfb-run)."
    exec xvfb-run -a "${host[@]}"
fi
exec "${host[@]}"
