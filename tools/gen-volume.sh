#!/usr/bin/env bash
# Fills a database that holds the demo plant with benchmark volume
# (db/tools/generate_volume.sql).
#   tools/gen-volume.sh DBNAME [SOCKDIR PORT]
# Without SOCKDIR and PORT it uses the demo cluster (.run/pg).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
. "$here/settings.env"

name=${1:?usage: gen-volume.sh DBNAME [SOCKDIR PORT]}
sock=${2:-$root/.run/pg/sock}
port=${3:-$EXPEDICAO_PGPORT}

export PGOPTIONS="-c client_min_messages=warning"
psql -X -q -v ON_ERROR_STOP=1 -h "$sock" -p "$port" -U postgres -d "$name" \
     -f "$root/db/tools/generate_volume.sql"
