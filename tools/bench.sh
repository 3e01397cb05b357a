#!/usr/bin/env bash
# Runs the benchmarks on a database with a large volume: builds, starts the
# demo cluster, makes "bench_volume" (schema, demo plant and the volume of
# db/tools/generate_volume.sql: 50,000 manifests, over a million boxes) unless
# it exists with that volume, and prints each benchmark's figures. --fresh
# rebuilds the database.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/settings.env"
"$root/tools/build.sh"
cluster="$root/.run/pg"
"$root/tools/pg.sh" start "$cluster" "$EXPEDICAO_PGPORT"
db=bench_volume
boxes=$(psql -X -At -h "$cluster/sock" -p "$EXPEDICAO_PGPORT" -U postgres -d "$db" \
             -c 'select count(*) from zarlo_pcp.lote_entrada' 2>/dev/null || echo 0)
if [ "${1:-}" = "--fresh" ] || [ "$boxes" -lt 1000000 ]; then
    echo "Building $db (schema, demo plant, 50,000 manifests, a million boxes)..."
    "$root/tools/db.sh" template "$cluster/sock" "$EXPEDICAO_PGPORT"
    "$root/tools/db.sh" demo "$cluster/sock" "$EXPEDICAO_PGPORT" "$db"
    "$root/tools/gen-volume.sh" "$db" "$cluster/sock" "$EXPEDICAO_PGPORT" >/dev/null
fi
export EXPEDICAO_PASSWORD="$EXPEDICAO_DEMO_PASSWORD" EXPEDICAO_ROLE_PASSWORD QT_QPA_PLATFORM=offscreen
"$root/build/bench/bench_manifest_list" "$cluster/sock" "$EXPEDICAO_PGPORT" "$db" "$EXPEDICAO_USER" 30
echo
"$root/build/bench/bench_box_reading" "$cluster/sock" "$EXPEDICAO_PGPORT" "$db" "$EXPEDICAO_USER" 2000
echo
"$root/build/bench/bench_stations" "$cluster/sock" "$EXPEDICAO_PGPORT" "$db" "$EXPEDICAO_USER" 1000 8
echo
"$root/build/bench/bench_shipping_report" "$cluster/sock" "$EXPEDICAO_PGPORT" "$db" "$EXPEDICAO_USER" 10
echo
"$root/build/bench/bench_scale_frames"
