#!/usr/bin/env bash
# The private PostgreSQL of one test run (started and stopped by CTest).
#   tools/test-cluster.sh start DIR   start the cluster, (re)build the template, create the test login
#   tools/test-cluster.sh stop  DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/settings.env"
: "${EXPEDICAO_TEST_PASSWORD:=expedicao-teste}"

cmd=${1:?usage: test-cluster.sh start|stop DIR}
dir=$(realpath -m "${2:?folder}")
port=$EXPEDICAO_TEST_PGPORT

case "$cmd" in
start)
    "$here/pg.sh" start "$dir" "$port"
    echo "$port" > "$dir/port"
    "$here/db.sh" template "$dir/sock" "$port"
    psql -X -q -v ON_ERROR_STOP=1 -h "$dir/sock" -p "$port" -U postgres -d postgres \
         -v pw="$EXPEDICAO_TEST_PASSWORD" <<'SQL'
SELECT 'CREATE ROLE teste LOGIN IN ROLE zarlo_user'
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'teste') \gexec
ALTER ROLE teste PASSWORD :'pw';
-- databases left behind by an interrupted run
SELECT format('DROP DATABASE %I WITH (FORCE)', datname) FROM pg_database WHERE datname LIKE 't\_%' \gexec
SQL
    ;;
stop)
    "$here/pg.sh" stop "$dir"
    ;;
*)
    echo "usage: test-cluster.sh start|stop DIR" >&2; exit 2 ;;
esac
