#!/usr/bin/env bash
# A tessary-server cluster on 127.0.0.1, all in one folder: PostgreSQL 15
# (initdb in DIR/pg), optionally pgbouncer in transaction mode, several
# tessary-server processes on that database and HAProxy in front of them.
#
#   scripts/cluster.sh start DIR      start everything (DIR is made if needed)
#   scripts/cluster.sh stop DIR       stop everything; DIR (logs, data) stays
#   scripts/cluster.sh status DIR     what runs, and HAProxy's view of the servers
#   scripts/cluster.sh restart-db DIR           PostgreSQL stopped and started again
#   scripts/cluster.sh restart-server DIR N     server N (1, 2 ...) started again
#   scripts/cluster.sh backup DIR FILE          pg_dump of the database (custom format)
#   scripts/cluster.sh restore DIR FILE         the servers stopped, the copy put back, the servers started
#
# Settings (environment):
#   TESSARY_SERVER_BIN       the server program (build/server/tessary-server)
#   TESSARY_API_KEY          the app's key (else one is made in DIR/api-key)
#   TESSARY_CLUSTER_SERVERS  number of servers (3)
#   TESSARY_CLUSTER_PORT     HAProxy's port (0: a free one); DIR/cluster.env tells
#   TESSARY_CLUSTER_STORE    postgresql (the default) or sqlite: the servers then share
#                            DIR/store/tessary.db, for several processes on one machine
#   TESSARY_CLUSTER_PGBOUNCER  1: the servers reach PostgreSQL through pgbouncer (it halved
#                            the throughput of three servers here: worth it only when
#                            servers x connections would pass max_connections)
#   TESSARY_CLUSTER_DB_CONNECTIONS  store connections per server (16)
#   TESSARY_CLUSTER_FAST     1: PostgreSQL without fsync (tests; data lost on a machine crash)
#   TESSARY_CLUSTER_SERVER_ARGS  more options for every server
#   TESSARY_CLUSTER_CPUS_PER_SERVER  K: server n runs on CPUs (n-1)K .. nK-1 only, as
#                            if each had a small machine of its own (benchmarks)
#   TESSARY_CLUSTER_WATCH_PID  a process (a test) whose end stops the cluster too,
#                            however it ends
#
# PostgreSQL takes TCP logins on 127.0.0.1 with a password made at start
# (DIR/pgpass, the servers read it through PGPASSFILE, never on a command
# line); its Unix socket is in DIR/pg, reachable by its owner only.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
server_bin="${TESSARY_SERVER_BIN:-$root/build/server/tessary-server}"
count="${TESSARY_CLUSTER_SERVERS:-3}"
pg_owner=postgres

usage() {
  sed -n '2,34p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
}

die() {
  echo "cluster: $*" >&2
  exit 1
}

pg_bin() {
  local found
  found=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
  [ -n "$found" ] || die "PostgreSQL is not installed (scripts/install-deps.sh)"
  echo "$found"
}

# initdb, postgres and pgbouncer refuse to run as root: under root they run as
# the "postgres" user of Debian's package.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    /usr/sbin/runuser -u "$pg_owner" -- "$@"
  else
    "$@"
  fi
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

alive() {
  [ -f "$1" ] && kill -0 "$(cat "$1" 2>/dev/null)" 2>/dev/null
}

# Waits for a file to appear, or for the process of pid file $2 to end.
wait_for_file() {
  local file=$1 pid_file=$2 tries=0
  while [ ! -s "$file" ]; do
    alive "$pid_file" || return 1
    tries=$((tries + 1))
    [ "$tries" -lt 600 ] || return 1
    sleep 0.05
  done
}

load_env() {
  [ -f "$dir/cluster.env" ] || die "no cluster in $dir"
  # shellcheck disable=SC1091
  . "$dir/cluster.env"
}

start_postgres() {
  local bin data options
  bin=$(pg_bin)
  data="$dir/pg/data"
  options="-c listen_addresses=127.0.0.1 -p $PG_PORT -k $dir/pg -c max_connections=300"
  [ "${TESSARY_CLUSTER_FAST:-0}" = 1 ] && options="$options -c fsync=off -c synchronous_commit=off"
  as_owner "$bin/pg_ctl" -D "$data" -l "$dir/pg/postgres.log" -o "$options" -w -s start >/dev/null
}

init_postgres() {
  local bin password
  bin=$(pg_bin)
  mkdir -p "$dir/pg"
  chmod 700 "$dir/pg"
  [ "$(id -u)" -eq 0 ] && chown "$pg_owner:" "$dir/pg"
  password=$(od -An -N24 -tx1 /dev/urandom | tr -d ' \n')
  (umask 077 && printf '127.0.0.1:*:*:tessary:%s\n' "$password" > "$dir/pgpass")
  as_owner "$bin/initdb" -D "$dir/pg/data" -U "$pg_owner" -E UTF8 --auth-local=trust \
    --auth-host=scram-sha-256 >"$dir/pg/initdb.log"
  start_postgres
  # The password goes through standard input, never an argument.
  as_owner "$bin/psql" -q -h "$dir/pg" -p "$PG_PORT" -U "$pg_owner" -d postgres -v ON_ERROR_STOP=1 >/dev/null <<SQL
CREATE ROLE tessary LOGIN PASSWORD '$password';
CREATE DATABASE tessary OWNER tessary;
SQL
  echo "$password"
}

start_pgbouncer() {
  local password=$1 folder="$dir/pgbouncer"
  mkdir -p "$folder"
  chmod 700 "$folder"
  (umask 077 && printf '"tessary" "%s"\n' "$password" > "$folder/userlist.txt")
  cat > "$folder/pgbouncer.ini" <<INI
[databases]
tessary = host=127.0.0.1 port=$PG_PORT dbname=tessary

[pgbouncer]
listen_addr = 127.0.0.1
listen_port = $PGBOUNCER_PORT
unix_socket_dir =
auth_type = scram-sha-256
auth_file = $folder/userlist.txt
pool_mode = transaction
default_pool_size = ${TESSARY_CLUSTER_POOL_SIZE:-24}
max_client_conn = 1000
server_reset_query =
logfile = $folder/pgbouncer.log
pidfile = $folder/pgbouncer.pid
INI
  [ "$(id -u)" -eq 0 ] && chown -R "$pg_owner:" "$folder"
  as_owner pgbouncer -d -q "$folder/pgbouncer.ini"
  local tries=0
  until alive "$folder/pgbouncer.pid"; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || die "pgbouncer did not start: $(tail -5 "$folder/pgbouncer.log" 2>/dev/null)"
    sleep 0.05
  done
}

start_server() {
  local n=$1 folder="$dir/server$1" port_var="SERVER${1}_PORT"
  mkdir -p "$folder"
  chmod 700 "$folder"
  rm -f "$folder/port"
  local pin=()
  local cpus=${TESSARY_CLUSTER_CPUS_PER_SERVER:-0}
  if [ "$cpus" -gt 0 ]; then
    pin=(taskset -c "$(((n - 1) * cpus))-$((n * cpus - 1))")
  fi
  # shellcheck disable=SC2086
  TESSARY_API_KEY="$api_key" PGPASSFILE="$dir/pgpass" TESSARY_DATABASE_URL="$DATABASE_URL" \
    setsid "${pin[@]}" "$server_bin" --listen 127.0.0.1 --port "${!port_var}" --port-file "$folder/port" --data "$folder" \
    --db-connections "${TESSARY_CLUSTER_DB_CONNECTIONS:-16}" --trusted-proxy 127.0.0.1 ${TESSARY_CLUSTER_SERVER_ARGS:-} \
    >>"$folder/server.log" 2>&1 </dev/null &
  echo $! > "$folder/pid"
  wait_for_file "$folder/port" "$folder/pid" || die "server $n did not start: $(tail -5 "$folder/server.log")"
}

write_haproxy_config() {
  {
    cat <<CFG
global
  log stdout format raw local0
  maxconn 4096
  stats socket $dir/haproxy.sock mode 600 level admin

defaults
  mode http
  log global
  option httplog
  timeout connect 2s
  timeout client 60s
  timeout server 60s
  timeout http-keep-alive 10s
  timeout check 2s

frontend api
  bind 127.0.0.1:$HTTP_PORT
  # The servers may take the client's address from here, and from nobody else.
  http-request set-header X-Forwarded-For %[src]
  default_backend servers

backend servers
  balance leastconn
  # A server is in while it says it is ready (its store answers, it is not
  # draining).
  option httpchk
  http-check send meth GET uri /readyz
  http-check expect status 200
  default-server check inter 1s fall 2 rise 2 maxconn 48
  # A request that never reached a server goes to another one. Only reads are
  # sent again after a server took them: a chain may have been applied, and
  # the app sends it again itself with its requestId, which the store remembers.
  retries 3
  option redispatch 1
  retry-on conn-failure empty-response response-timeout 503
  http-request disable-l7-retry unless METH_GET
  http-response set-header X-Tessary-Server %s
CFG
    for n in $(seq 1 "$count"); do
      local port_var="SERVER${n}_PORT"
      echo "  server s$n 127.0.0.1:${!port_var}"
    done
  } > "$dir/haproxy.cfg"
}

start_haproxy() {
  haproxy -c -q -f "$dir/haproxy.cfg" || die "HAProxy refuses $dir/haproxy.cfg"
  setsid haproxy -db -f "$dir/haproxy.cfg" >>"$dir/haproxy.log" 2>&1 </dev/null &
  echo $! > "$dir/haproxy.pid"
  local tries=0
  until python3 -c "import socket,sys; socket.create_connection(('127.0.0.1', $HTTP_PORT), 1)" 2>/dev/null; do
    alive "$dir/haproxy.pid" || die "HAProxy did not start: $(tail -5 "$dir/haproxy.log")"
    tries=$((tries + 1))
    [ "$tries" -lt 200 ] || die "HAProxy does not listen on $HTTP_PORT"
    sleep 0.05
  done
}

# Waits until HAProxy sees every server up.
wait_for_servers() {
  local tries=0
  while [ "$(haproxy_command "show stat" | grep -c '^servers,s[0-9]*,.*,UP,')" -lt "$count" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 200 ] || die "HAProxy does not see every server up"
    sleep 0.1
  done
}

haproxy_command() {
  python3 - "$dir/haproxy.sock" "$1" <<'PY'
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
s.sendall((sys.argv[2] + "\n").encode())
out = b""
while True:
    chunk = s.recv(65536)
    if not chunk:
        break
    out += chunk
sys.stdout.write(out.decode(errors="replace"))
PY
}

start() {
  [ -x "$server_bin" ] || die "no server program at $server_bin (build first, or set TESSARY_SERVER_BIN)"
  command -v haproxy >/dev/null || die "haproxy is not installed (scripts/install-deps.sh)"
  mkdir -p "$dir"
  [ ! -f "$dir/cluster.env" ] || die "$dir holds a cluster already: stop it, or take another folder"
  # The cluster's owner reaches its folders; PostgreSQL's own user too.
  chmod 711 "$dir"
  if [ -n "${TESSARY_API_KEY:-}" ]; then
    api_key=$TESSARY_API_KEY
  else
    (umask 077 && od -An -N16 -tx1 /dev/urandom | tr -d ' \n' > "$dir/api-key")
    api_key=$(cat "$dir/api-key")
  fi
  HTTP_PORT=${TESSARY_CLUSTER_PORT:-0}
  [ "$HTTP_PORT" != 0 ] || HTTP_PORT=$(free_port)
  STORE=${TESSARY_CLUSTER_STORE:-postgresql}
  PG_PORT=
  PGBOUNCER_PORT=
  if [ "$STORE" = sqlite ]; then
    mkdir -p "$dir/store"
    chmod 700 "$dir/store"
    DATABASE_URL="sqlite:$dir/store/tessary.db"
  elif [ "$STORE" = postgresql ]; then
    PG_PORT=$(free_port)
    local password
    password=$(init_postgres)
    DATABASE_URL="postgresql://tessary@127.0.0.1:$PG_PORT/tessary"
  else
    die "TESSARY_CLUSTER_STORE takes postgresql or sqlite"
  fi
  if [ "${TESSARY_CLUSTER_PGBOUNCER:-0}" = 1 ] && [ "$STORE" = postgresql ]; then
    command -v pgbouncer >/dev/null || die "pgbouncer is not installed (scripts/install-deps.sh)"
    PGBOUNCER_PORT=$(free_port)
    start_pgbouncer "$password"
    DATABASE_URL="postgresql://tessary@127.0.0.1:$PGBOUNCER_PORT/tessary"
  fi
  {
    echo "SERVERS=$count"
    echo "STORE=$STORE"
    echo "PG_PORT=$PG_PORT"
    echo "PGBOUNCER_PORT=$PGBOUNCER_PORT"
    echo "HTTP_PORT=$HTTP_PORT"
    echo "DATABASE_URL=$DATABASE_URL"
    for n in $(seq 1 "$count"); do
      eval "SERVER${n}_PORT=$(free_port)"
      local port_var="SERVER${n}_PORT"
      echo "SERVER${n}_PORT=${!port_var}"
    done
  } > "$dir/cluster.env"
  # The first server applies the schema alone; the others find it done.
  for n in $(seq 1 "$count"); do start_server "$n"; done
  write_haproxy_config
  start_haproxy
  wait_for_servers
  watch_owner
  if [ "$STORE" = sqlite ]; then
    echo "cluster: http://127.0.0.1:$HTTP_PORT ($count servers on $dir/store/tessary.db)"
  else
    echo "cluster: http://127.0.0.1:$HTTP_PORT ($count servers on PostgreSQL 127.0.0.1:$PG_PORT${PGBOUNCER_PORT:+, pgbouncer :$PGBOUNCER_PORT})"
  fi
}

# A killed test runs no clean-up of its own: the cluster must not outlive it.
watch_owner() {
  local owner=${TESSARY_CLUSTER_WATCH_PID:-}
  [ -n "$owner" ] || return 0
  setsid bash -c 'while kill -0 "$1" 2>/dev/null && [ -f "$3/cluster.env" ]; do sleep 1; done
    [ -f "$3/cluster.env" ] && "$2" stop "$3"' watch "$owner" "$root/scripts/cluster.sh" "$dir" >/dev/null 2>&1 </dev/null &
}

stop_pid_file() {
  local file=$1 tries=0
  alive "$file" || return 0
  kill -TERM "$(cat "$file")" 2>/dev/null || true
  while alive "$file"; do
    tries=$((tries + 1))
    if [ "$tries" -ge 100 ]; then
      kill -KILL "$(cat "$file")" 2>/dev/null || true
      break
    fi
    sleep 0.1
  done
}

stop() {
  load_env
  stop_pid_file "$dir/haproxy.pid"
  for n in $(seq 1 "$SERVERS"); do stop_pid_file "$dir/server$n/pid"; done
  [ -z "$PGBOUNCER_PORT" ] || stop_pid_file "$dir/pgbouncer/pgbouncer.pid"
  if [ -f "$dir/pg/data/postmaster.pid" ]; then
    as_owner "$(pg_bin)/pg_ctl" -D "$dir/pg/data" -m fast -w -s stop >/dev/null || true
  fi
  rm -f "$dir/cluster.env.stopped"
  mv "$dir/cluster.env" "$dir/cluster.env.stopped"
  echo "cluster: stopped (logs and data stay in $dir)"
}

status() {
  load_env
  local state
  report() { if alive "$2"; then state="running (pid $(cat "$2"))"; else state="stopped"; fi; echo "$1: $state"; }
  if [ "$STORE" = sqlite ]; then
    echo "sqlite $dir/store/tessary.db"
  elif as_owner "$(pg_bin)/pg_ctl" -D "$dir/pg/data" -s status >/dev/null 2>&1; then
    echo "postgresql 127.0.0.1:$PG_PORT: running"
  else
    echo "postgresql 127.0.0.1:$PG_PORT: stopped"
  fi
  [ -z "$PGBOUNCER_PORT" ] || report "pgbouncer 127.0.0.1:$PGBOUNCER_PORT" "$dir/pgbouncer/pgbouncer.pid"
  for n in $(seq 1 "$SERVERS"); do
    local port_var="SERVER${n}_PORT"
    report "server s$n 127.0.0.1:${!port_var}" "$dir/server$n/pid"
  done
  report "haproxy http://127.0.0.1:$HTTP_PORT" "$dir/haproxy.pid"
  if alive "$dir/haproxy.pid"; then
    # name, state, requests served, retries and redispatches, as HAProxy counts them.
    haproxy_command "show stat" | awk -F, '$1 == "servers" && $2 != "BACKEND" {
      printf "  %s %s served=%s retries=%s redispatched=%s\n", $2, $18, $49, $16, $17 }'
  fi
}

restart_db() {
  load_env
  [ "$STORE" = postgresql ] || die "the cluster runs on SQLite"
  as_owner "$(pg_bin)/pg_ctl" -D "$dir/pg/data" -m fast -w -s stop >/dev/null
  start_postgres
}

restart_server() {
  load_env
  local n=$1
  [ -n "$n" ] && [ "$n" -ge 1 ] && [ "$n" -le "$SERVERS" ] || die "no server $n"
  read_api_key
  stop_pid_file "$dir/server$n/pid"
  start_server "$n"
  count=$SERVERS
  if alive "$dir/haproxy.pid"; then wait_for_servers; fi
}

read_api_key() {
  api_key=${TESSARY_API_KEY:-$(cat "$dir/api-key" 2>/dev/null || true)}
  [ -n "$api_key" ] || die "TESSARY_API_KEY is needed (the cluster was started with it)"
}

# The database through TCP as the servers reach it: the same password file.
# On SQLite, the server's own online backup.
backup() {
  load_env
  local file=$1
  if [ "$STORE" = sqlite ]; then
    "$server_bin" backup "$file" --database "$DATABASE_URL"
    return
  fi
  (umask 077 && PGPASSFILE="$dir/pgpass" pg_dump --format=custom --no-owner \
    --dbname="postgresql://tessary@127.0.0.1:$PG_PORT/tessary" --file="$file")
  echo "cluster: database copied to $file"
}

restore() {
  load_env
  local file=$1
  [ -f "$file" ] || die "no file $file"
  read_api_key
  # No server may write while the store is replaced.
  for n in $(seq 1 "$SERVERS"); do stop_pid_file "$dir/server$n/pid"; done
  if [ "$STORE" = sqlite ]; then
    # The old write-ahead log belongs to the old file: it must not be replayed on the copy.
    rm -f "$dir/store/tessary.db-wal" "$dir/store/tessary.db-shm"
    (umask 077 && cp "$file" "$dir/store/tessary.db")
  else
    PGPASSFILE="$dir/pgpass" pg_restore --clean --if-exists --no-owner --single-transaction --exit-on-error \
      --dbname="postgresql://tessary@127.0.0.1:$PG_PORT/tessary" "$file"
  fi
  for n in $(seq 1 "$SERVERS"); do start_server "$n"; done
  count=$SERVERS
  wait_for_servers
  echo "cluster: restored from $file, servers started again"
}

[ $# -ge 2 ] || usage
command=$1
dir=$(realpath -m "$2")
case "$command" in
  start) start ;;
  stop) stop ;;
  status) status ;;
  restart-db) restart_db ;;
  restart-server) [ $# -eq 3 ] || usage; restart_server "$3" ;;
  backup) [ $# -eq 3 ] || usage; backup "$3" ;;
  restore) [ $# -eq 3 ] || usage; restore "$3" ;;
  *) usage ;;
esac
