#!/usr/bin/env bash
# A private Firebird 3 server on loopback for the multi-register tests.
#
#   fbserver.sh start   creates build/fbserver (configuration, security database, SYSDBA),
#                       starts the server on the first free port from 3052 and waits for it
#   fbserver.sh env     prints the export lines the tests read
#   fbserver.sh stop    ends the server and removes build/fbserver
#
# The system's Firebird configuration, security database, log and SYSDBA password are left
# alone: the server reads its own firebird.conf through FIREBIRD, keeps its lock files in its own
# folder (FIREBIRD_LOCK), so it never meets an embedded engine of the tests (they keep the
# system's lock folder), and, run as root, writes its log into its own folder (see serve).
# The SYSDBA password is ABARRIX_TEST_SERVER_PASSWORD when given, otherwise a new random one
# per start.
set -euo pipefail

FB_LIB=/usr/lib/x86_64-linux-gnu/firebird/3.0
FB_SERVER=/usr/sbin/firebird
FB_LOG_DIR=/var/log/firebird
FIRST_PORT=3052
LAST_PORT=3099

SELF="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
ROOT="$(dirname "$(dirname "$SELF")")/build/fbserver"
STATE="$ROOT/state"
PID_FILE="$ROOT/firebird.pid"

die() { echo "fbserver: $*" >&2; exit 1; }

# Inodes of the sockets listening on a TCP port (IPv4 and IPv6), from /proc.
listening_inodes() {
    local hex
    hex=$(printf '%04X' "$1")
    awk -v port=":$hex" '$4 == "0A" && substr($2, length($2) - 4) == port { print $10 }' \
        /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

port_is_free() { [ -z "$(listening_inodes "$1")" ]; }

# True when the process itself listens on the port (not some other server that took it).
process_listens_on() {
    local pid=$1 port=$2 inode
    for inode in $(listening_inodes "$port"); do
        ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "socket:\[$inode\]" && return 0
    done
    return 1
}

is_our_server() {
    local pid=$1
    [ -n "$pid" ] && [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$FB_SERVER" ]
}

random_password() {
    local p
    p=$(head -c 64 /dev/urandom | base64 -w0 | tr -dc 'A-Za-z0-9')
    echo "${p:0:24}"
}

write_config() {
    local port=$1
    cat >"$ROOT/firebird.conf" <<EOF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $ROOT/security3.fdb
AuthServer = Srp256, Srp
UserManager = Srp
WireCrypt = Enabled
ServerMode = Super
EOF
}

# Runs isql on the embedded engine with this server's configuration.
private_isql() {
    FIREBIRD="$ROOT" FIREBIRD_LOCK="$ROOT/lock" isql-fb -q -bail "$@"
}

create_security_database() {
    local password=$1
    # The statements go through stdin so the password never shows in a process list.
    printf "create database '%s';\ncreate user SYSDBA password '%s' using plugin Srp;\ncommit;\n" \
        "$ROOT/security3.fdb" "${password//\'/\'\'}" | private_isql -user SYSDBA >/dev/null
}

# Starts the server on the port; true once it is the process listening there.
launch_on() {
    local port=$1 pid i
    write_config "$port"
    if [ "$(id -u)" -eq 0 ] && [ -d "$FB_LOG_DIR" ]; then
        # As root the server would write (and create, owned by root) the system's firebird
        # log; in a mount namespace of its own it writes that folder's log into ours instead.
        setsid unshare --mount --propagation private "$SELF" serve </dev/null >"$ROOT/server.out" 2>&1 &
    else
        setsid "$SELF" serve </dev/null >"$ROOT/server.out" 2>&1 &
    fi
    pid=$!
    echo "$pid" >"$PID_FILE"
    for i in $(seq 150); do
        process_listens_on "$pid" "$port" && return 0
        kill -0 "$pid" 2>/dev/null || break
        if ! port_is_free "$port"; then
            # Listening now, or another program took the port meanwhile.
            process_listens_on "$pid" "$port" && return 0
            break
        fi
        sleep 0.2
    done
    end_server
    return 1
}

end_server() {
    local pid i
    pid=$(cat "$PID_FILE" 2>/dev/null || true)
    if is_our_server "$pid"; then
        kill -TERM "$pid" 2>/dev/null || true
        for i in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.2
        done
        if kill -0 "$pid" 2>/dev/null; then
            kill -KILL "$pid" 2>/dev/null || true
        fi
    fi
    rm -f "$PID_FILE"
}

# Runs in place of the script (same process): the server with this folder's configuration.
serve() {
    if [ "$(id -u)" -eq 0 ] && [ -d "$FB_LOG_DIR" ]; then
        mount --bind "$ROOT/log" "$FB_LOG_DIR" 2>/dev/null || echo "fbserver: sin registro propio" >&2
    fi
    FIREBIRD="$ROOT" FIREBIRD_LOCK="$ROOT/lock" exec "$FB_SERVER"
}

start() {
    [ -x "$FB_SERVER" ] || die "falta $FB_SERVER (paquete firebird3.0-server)"
    stop
    local password port
    password=${ABARRIX_TEST_SERVER_PASSWORD:-$(random_password)}
    umask 077
    mkdir -p "$ROOT/lock" "$ROOT/data" "$ROOT/log"
    for link in plugins intl UDF firebird.msg; do
        ln -s "$FB_LIB/$link" "$ROOT/$link"
    done
    write_config "$FIRST_PORT"
    create_security_database "$password" || { stop; die "no se pudo crear la base de seguridad"; }

    for port in $(seq "$FIRST_PORT" "$LAST_PORT"); do
        port_is_free "$port" || continue
        if launch_on "$port"; then
            printf 'ABARRIX_TEST_SERVER=127.0.0.1/%s\nABARRIX_TEST_SERVER_PASSWORD=%s\nABARRIX_TEST_SERVER_DATA=%s\n' \
                "$port" "$password" "$ROOT/data" >"$STATE"
            echo "fbserver: Firebird en 127.0.0.1/$port (pid $(cat "$PID_FILE"))" >&2
            return 0
        fi
    done
    cat "$ROOT/server.out" "$ROOT"/log/* >&2 2>/dev/null || true
    stop
    die "el servidor no quedo escuchando en ningun puerto $FIRST_PORT-$LAST_PORT"
}

stop() {
    [ -d "$ROOT" ] || return 0
    end_server
    rm -rf "$ROOT"
}

print_env() {
    [ -f "$STATE" ] && is_our_server "$(cat "$PID_FILE" 2>/dev/null)" || die "el servidor no esta iniciado"
    local line
    while IFS= read -r line; do
        printf 'export %s=%q\n' "${line%%=*}" "${line#*=}"
    done <"$STATE"
}

case "${1:-}" in
    start) start ;;
    stop) stop ;;
    env) print_env ;;
    serve) serve ;;
    *) echo "uso: $0 start|stop|env" >&2; exit 2 ;;
esac
