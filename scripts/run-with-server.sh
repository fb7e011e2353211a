#!/usr/bin/env bash
# Starts the app. When no server origin is configured (TESSARY_SERVER_PROD or
# server_prod in tessary.conf), a tessary-server is started first on 127.0.0.1
# with SQLite in the user's data folder, the app is pointed at it, and the
# server stops when the app quits: login, sync and feedback work with no set-up.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
app="$root/build/src/tessary"
server="$root/build/server/tessary-server"
conf="${XDG_CONFIG_HOME:-$HOME/.config}/tessary/tessary.conf"

configured() {
  [ -n "${TESSARY_SERVER_PROD:-}" ] && return 0
  [ -f "$conf" ] && grep -Eq '^[[:space:]]*server_prod[[:space:]]*=[[:space:]]*[^[:space:]]' "$conf"
}

if configured; then
  exec "$app" "$@"
fi

data="${TESSARY_SERVER_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/tessary-server}"
mkdir -p "$data"
chmod 700 "$data"

# The app and its own server share one key, made once and kept for the user alone.
if [ -z "${TESSARY_API_KEY:-}" ]; then
  key_file="$data/api-key"
  if [ ! -s "$key_file" ]; then
    (umask 077 && od -An -N16 -tx1 /dev/urandom | tr -d ' \n' > "$key_file")
  fi
  TESSARY_API_KEY=$(cat "$key_file")
  export TESSARY_API_KEY
fi

port_file="$data/port.$$"
rm -f "$port_file"
"$server" --listen 127.0.0.1 --port 0 --port-file "$port_file" --data "$data" 2>>"$data/server.log" &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; rm -f "$port_file"' EXIT

for _ in $(seq 400); do
  [ -s "$port_file" ] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "make run: tessary-server did not start; see $data/server.log" >&2
    exit 1
  fi
  sleep 0.05
done
[ -s "$port_file" ] || { echo "make run: tessary-server did not start; see $data/server.log" >&2; exit 1; }

TESSARY_SERVER_PROD="http://127.0.0.1:$(cat "$port_file")"
TESSARY_SERVER_STAGING="$TESSARY_SERVER_PROD"
export TESSARY_SERVER_PROD TESSARY_SERVER_STAGING
echo "make run: the app talks to its own tessary-server at $TESSARY_SERVER_PROD (data in $data)"
"$app" "$@"
