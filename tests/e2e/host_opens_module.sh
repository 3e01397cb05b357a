#!/usr/bin/env bash
# The host and the module together, on the demo plant in the test cluster:
# the library exports exactly its three entry points; the host opens the
# suite session, the module consumes the session rows and shows the shipping
# screen (modal and modeless), whose picture is written; a wrong password
# ends the host with a clear message.
set -euo pipefail
root=${1:?source folder}
bin=${2:?binary folder}
sock=${EXPEDICAO_TEST_PGHOST:?}
port=$(cat "${EXPEDICAO_TEST_PGPORT_FILE:?}")
. "$root/tools/settings.env"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# 1. Exactly three exported entry points, with C names.
exports=$(nm -D --defined-only "$bin/libexpedicao.so" | awk '{print $3}' | sort | tr '\n' ' ')
[ "$exports" = "DBSync Ex_F_ExpedicaoNovo LibExit " ] || fail "exports are: $exports"

# 2. The demo plant.
# The demo's roles belong to the whole cluster: loads take turns with the
# other test programs that load it.
flock "$sock/demo-load.lock" "$root/tools/db.sh" demo "$sock" "$port" e2e_demo >/dev/null
host=("$bin/expedicao-host" --host "$sock" --port "$port" --database e2e_demo --user "$EXPEDICAO_USER"
      --screenshot-delay 300)
export EXPEDICAO_ROLE_PASSWORD QT_QPA_PLATFORM=offscreen

for mode in modal modeless; do
    extra=()
    [ "$mode" = modeless ] && extra=(--modeless)
    EXPEDICAO_PASSWORD="$EXPEDICAO_DEMO_PASSWORD" "${host[@]}" "${extra[@]}" --screenshot "$work/$mode.png" \
        >"$work/$mode.log" 2>&1 || { cat "$work/$mode.log"; fail "$mode host exited with $?"; }
    grep -q 'screenshot of "Expedição"' "$work/$mode.log" || { cat "$work/$mode.log"; fail "$mode: no picture of the screen"; }
    [ "$(head -c 8 "$work/$mode.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$mode: not a PNG"
done

# 3. The module consumed the session rows the host left, and none held a password.
left=$(psql -X -At -h "$sock" -p "$port" -U postgres -d e2e_demo -c "select count(*) from zarlo.zarlo_session_linha")
[ "$left" = 0 ] || fail "$left session rows left behind"

# 4. A wrong password: the host stops with the server's reason.
if EXPEDICAO_PASSWORD=wrong "${host[@]}" >"$work/wrong.log" 2>&1; then fail "wrong password accepted"; fi
grep -q 'password authentication failed' "$work/wrong.log" || { cat "$work/wrong.log"; fail "no reason given"; }

psql -X -q -h "$sock" -p "$port" -U postgres -d postgres -c "DROP DATABASE e2e_demo WITH (FORCE)"
echo "host and module: OK"
