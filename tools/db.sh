#!/usr/bin/env bash
# Builds the suite's databases on a running private cluster.
#   tools/db.sh template SOCKDIR PORT          (re)create "suite_template" from db/schema
#   tools/db.sh demo     SOCKDIR PORT DBNAME   (re)create DBNAME from the template + db/demo
#   tools/db.sh load-demo SOCKDIR PORT DBNAME  load db/demo into an existing copy of the template
# Settings (role and demo passwords) come from tools/settings.env or the environment.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
. "$here/settings.env"

cmd=${1:?usage}
sock=${2:?socket folder}
port=${3:?port}
export PGOPTIONS="-c client_min_messages=warning"
psql_admin=(psql -X -q -v ON_ERROR_STOP=1 -h "$sock" -p "$port" -U postgres)

recreate() { # name [template]
    "${psql_admin[@]}" -d postgres -c "DROP DATABASE IF EXISTS \"$1\" WITH (FORCE)"
    if [ -n "${2:-}" ]; then
        "${psql_admin[@]}" -d postgres -c "CREATE DATABASE \"$1\" TEMPLATE \"$2\""
    else
        "${psql_admin[@]}" -d postgres -c "CREATE DATABASE \"$1\" TEMPLATE template0 ENCODING 'UTF8'"
    fi
}

case "$cmd" in
template)
    "${psql_admin[@]}" -d postgres -c "UPDATE pg_database SET datistemplate = false WHERE datname = 'suite_template'" >/dev/null
    recreate suite_template
    for f in "$root"/db/schema/*.sql; do
        "${psql_admin[@]}" -d suite_template -v role_password="$EXPEDICAO_ROLE_PASSWORD" -f "$f" \
            || { echo "db.sh: failed loading $f" >&2; exit 1; }
    done
    "${psql_admin[@]}" -d postgres -c "ALTER DATABASE suite_template IS_TEMPLATE true"
    ;;
demo|load-demo)
    name=${4:?database name}
    [ "$cmd" = demo ] && recreate "$name" suite_template
    for f in "$root"/db/demo/*.sql; do
        [ -e "$f" ] || continue
        "${psql_admin[@]}" -d "$name" -v demo_password="$EXPEDICAO_DEMO_PASSWORD" \
            -v estacao="$(hostname | tr a-z A-Z)" \
            -v webhook_port="$EXPEDICAO_WEBHOOK_PORT" -v webhook_password="$EXPEDICAO_WEBHOOK_PASSWORD" \
            -v nfe_port="$EXPEDICAO_NFE_PORT" -v nfe_password="$EXPEDICAO_NFE_PASSWORD" -f "$f" \
            || { echo "db.sh: failed loading $f" >&2; exit 1; }
    done
    ;;
*)
    echo "usage: db.sh template|demo|load-demo SOCKDIR PORT [DBNAME]" >&2; exit 2 ;;
esac
