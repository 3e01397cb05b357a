#!/usr/bin/env bash
# The private print spooler (CUPS) of one test run, started and stopped by
# CTest like the test cluster. It listens only on a Unix socket in DIR; the
# tests add their own raw queues to it (lpadmin -h DIR/cups.sock ...).
#   tools/test-cups.sh start DIR
#   tools/test-cups.sh stop  DIR
# As root the spooler runs its backends as the system user "lp" that the
# Debian package creates; otherwise as the user running the tests.
set -euo pipefail

cmd=${1:?usage: test-cups.sh start|stop DIR}
dir=$(realpath -m "${2:?folder}")

stop() {
    if [ -f "$dir/cupsd.pid" ]; then
        pid=$(cat "$dir/cupsd.pid")
        if kill "$pid" 2>/dev/null; then
            for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        fi
        rm -f "$dir/cupsd.pid"
    fi
}

case "$cmd" in
start)
    command -v cupsd >/dev/null || { echo "cupsd is not installed (tools/install-deps.sh)" >&2; exit 1; }
    stop
    rm -rf "$dir"
    mkdir -p "$dir"/{spool,cache,state,log,tmp,ppd}
    if [ "$(id -u)" -eq 0 ]; then
        user=lp; group=lp; system_group=root
        chgrp lp "$dir"
        # the backends (user lp) must be able to reach the folder
        p=$dir
        while [ "$p" != "/" ]; do p=$(dirname "$p"); chmod o+x "$p" 2>/dev/null || true; done
    else
        user=$(id -un); group=$(id -gn); system_group=$group
    fi
    cat > "$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
User $user
Group $group
SystemGroup $system_group
FileDevice No
CONF
    cat > "$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
    cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
    echo $! > "$dir/cupsd.pid"
    for _ in $(seq 100); do
        if [ -S "$dir/cups.sock" ] && CUPS_SERVER="$dir/cups.sock" lpstat -r >/dev/null 2>&1; then
            exit 0
        fi
        kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null || break
        sleep 0.1
    done
    echo "the test spooler did not start:" >&2
    cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
    stop
    exit 1
    ;;
stop)
    stop
    ;;
*)
    echo "usage: test-cups.sh start|stop DIR" >&2; exit 2 ;;
esac
