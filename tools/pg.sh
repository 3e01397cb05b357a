#!/usr/bin/env bash
# A private PostgreSQL cluster in a folder of our own.
#   tools/pg.sh start DIR PORT   create (first time) and start the cluster
#   tools/pg.sh stop  DIR        stop it
# The cluster listens only on a Unix socket in DIR/sock. The administrator
# role "postgres" is trusted on that socket, which only the cluster's owner
# and root can open; every other role logs in with its password.
# PostgreSQL refuses to run as root, so as root the cluster runs as the
# system user "postgres" that the Debian package creates.
set -euo pipefail

cmd=${1:?usage: pg.sh start|stop DIR [PORT]}
dir=$(realpath -m "${2:?cluster folder}")
port=${3:-5432}
bindir=$(pg_config --bindir 2>/dev/null || true)
[ -x "$bindir/pg_ctl" ] || bindir=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

case "$cmd" in
start)
    mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres: "$dir"
        # the owner must be able to reach the folder
        p=$dir
        while [ "$p" != "/" ]; do p=$(dirname "$p"); chmod o+x "$p" 2>/dev/null || true; done
    fi
    if [ ! -f "$dir/data/PG_VERSION" ]; then
        as_owner mkdir -p "$dir/data" "$dir/sock"
        as_owner "$bindir/initdb" -D "$dir/data" -U postgres -E UTF8 --locale=C.UTF-8 \
            --auth=trust >"$dir/initdb.log"
        as_owner sh -c "cat > '$dir/data/pg_hba.conf'" <<HBA
local   all   postgres                 trust
local   all   all                      scram-sha-256
HBA
        as_owner sh -c "cat >> '$dir/data/postgresql.conf'" <<CONF
listen_addresses = ''
unix_socket_directories = '$dir/sock'
unix_socket_permissions = 0770
port = $port
lc_messages = 'C'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 200
jit = off
shared_buffers = 128MB
CONF
    fi
    if as_owner "$bindir/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
        exit 0
    fi
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null
    ;;
stop)
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
    fi
    ;;
*)
    echo "usage: pg.sh start|stop DIR [PORT]" >&2; exit 2 ;;
esac
