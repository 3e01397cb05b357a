#!/usr/bin/env bash
# Opens the shipping screen on the demo plant:
# installs what is missing, builds what the demo runs (the module, the host
# and the stand-in peers; not the tests), starts a private PostgreSQL under
# .run/, (re)loads the suite schema and the demo plant when db/ changed (or
# with --reset-demo), starts the demo's peers beside it and the host as the
# demo shipping clerk.
#
# The peers, on 127.0.0.1, stop when the host ends:
#   the company's NF-e gateway (port EXPEDICAO_NFE_PORT), answering the
#     taxpayer check from db/demo/registro-sefaz.tsv; its requests go to
#     .run/nfe-gateway.log;
#   the integration API's outside system (port EXPEDICAO_WEBHOOK_PORT), which
#     takes the shipping documents into .run/integracao.log and refuses them
#     while .run/integracao-recusar exists (its first line is the reason);
#   with --scale, a simulated scale on the pseudo-terminal .run/balanca, where
#     the demo station's serial scale (COM2) is read.
# The database keeps running for the next time: tools/run.sh --stop stops it
# (and any peer a killed run left behind).
#
# Other arguments go to the host (e.g. --modeless, --screenshot shot.png).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/settings.env"

reset=0
scale=0
stop=0
args=()
for a in "$@"; do
    case "$a" in
    --reset-demo) reset=1 ;;
    --scale) scale=1 ;;
    --stop) stop=1 ;;
    *) args+=("$a") ;;
    esac
done

run="$root/.run"
cluster="$run/pg"
bin="$root/build/bin"
mkdir -p "$run"

# A peer that a killed run left behind: its pid file names it, and it is ours
# only while that process still runs our program.
stop_peer_file() { # pidfile
    local pid
    pid=$(cat "$1" 2>/dev/null || true)
    if [ -n "$pid" ] && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q "^$bin/expedicao-"; then
        kill "$pid" 2>/dev/null || true
    fi
    rm -f "$1"
}

if [ "$stop" = 1 ]; then
    for f in "$run"/*.pid; do
        [ -e "$f" ] && stop_peer_file "$f"
    done
    "$root/tools/pg.sh" stop "$cluster"
    echo "The demo database and its peers are stopped."
    exit 0
fi

"$root/tools/build.sh" expedicao expedicao-host expedicao-nfe-gateway expedicao-integration-peer expedicao-scale-sim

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

# The peers of this run, stopped when it ends however it ends.
peers=()
stop_peers() {
    local pid
    for pid in "${peers[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${peers[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -f "$run"/*.pid
    # The scale simulator's link to its pseudo-terminal, which ends with it.
    if [ "$scale" = 1 ]; then rm -f "$run/balanca"; fi
}
trap stop_peers EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Starts a peer in the background and waits for its "READY" line; a peer that
# cannot start is said, and the demo goes on without it.
start_peer() { # name what-is-missing-without-it command...
    local name=$1 without=$2
    shift 2
    local log="$run/$name.log"
    [ -e "$run/$name.pid" ] && stop_peer_file "$run/$name.pid"
    "$@" >"$log" 2>&1 &
    local pid=$!
    for _ in $(seq 100); do
        if grep -q '^READY ' "$log" 2>/dev/null; then
            peers+=("$pid")
            echo "$pid" > "$run/$name.pid"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    echo "run.sh: $name did not start ($(tail -n 1 "$log")): $without" >&2
    return 0
}

start_peer nfe-gateway "the taxpayer check will find every client not consulted" \
    "$bin/expedicao-nfe-gateway" --port "$EXPEDICAO_NFE_PORT" --registry "$root/db/demo/registro-sefaz.tsv"
start_peer integration-peer "closing a load will find its integration API off line" \
    "$bin/expedicao-integration-peer" --port "$EXPEDICAO_WEBHOOK_PORT" \
    --log "$run/integracao.log" --refuse-file "$run/integracao-recusar"
if [ "$scale" = 1 ]; then
    # A box on the bench scale, again and again: empty, loading, settling,
    # stable for a few seconds, taken off.
    start_peer balanca "the serial scale stays silent" \
        "$bin/expedicao-scale-sim" --pty "$run/balanca" --loop \
        "zero 20; ramp 0 24.85 10; moving 24.9 5; stable 24.85 60; ramp 24.85 0 5"
    export EXPEDICAO_SERIAL_PORTS="${EXPEDICAO_SERIAL_PORTS:+$EXPEDICAO_SERIAL_PORTS;}COM2=$run/balanca"
fi

# The demo station prints on the port "ZEBRA-DOCA": here that name leads to a
# capture file (tools/render-labels.sh OUT .run/etiquetas.prn draws it).
if [ -z "${EXPEDICAO_PRINTER_MAP:-}" ]; then
    touch "$run/etiquetas.prn"
    printf '[PORTAS]\nZEBRA-DOCA=%s\n' "$run/etiquetas.prn" > "$run/impressoras.ini"
    export EXPEDICAO_PRINTER_MAP="$run/impressoras.ini"
fi

# Qt wants a private runtime folder; without one it warns on every start.
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ]; then
    export XDG_RUNTIME_DIR="$run/xdg"
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
fi

host=("$bin/expedicao-host" --host "$cluster/sock" --port "$EXPEDICAO_PGPORT"
      --database "$EXPEDICAO_DATABASE" --user "$EXPEDICAO_USER" "${args[@]}")
export EXPEDICAO_PASSWORD="$EXPEDICAO_DEMO_PASSWORD" EXPEDICAO_ROLE_PASSWORD
rc=0
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display: running the host on a virtual X server (xvfb-run)."
    xvfb-run -a "${host[@]}" || rc=$?
else
    "${host[@]}" || rc=$?
fi
echo "The demo database keeps running (bash tools/run.sh --stop stops it)."
exit "$rc"
