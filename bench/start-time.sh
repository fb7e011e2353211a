#!/usr/bin/env bash
# Time from the process's start to the first frame of the intro and to the
# first frame of the home screen, in a real window (Xvfb) on the real clock.
# "cold": the page cache dropped (where the machine allows it) and a fresh
# data folder; "warm": the same program again right after.
#
#   bench/start-time.sh [PROGRAM] (default build/src/tessary; RUNS=3 warm runs;
#   DATA_FROM=DIR starts from a copy of that data folder, a library of drawings,
#   instead of a fresh one)
set -euo pipefail

app=${1:-build/src/tessary}
runs=${RUNS:-3}
work=$(mktemp -d)
export XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=dummy TESSARY_START_TIMES=1

Xvfb :97 -screen 0 1600x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=:97
sleep 1
if [ -n "${DATA_FROM:-}" ]; then
    cp -r "$DATA_FROM" "$work/data"
    folder="a copy of $DATA_FROM"
else
    folder="fresh data folder"
fi

# One start: prints the milliseconds to the intro's and the home screen's first frames.
measure() {
    local data=$1 options=$2 log=$work/log
    local t0 app_pid
    t0=$(date +%s.%N)
    "$app" --data "$data" $options >"$log" 2>&1 &
    app_pid=$!
    for _ in $(seq 1 300); do
        grep -q "first frame of main" "$log" && break
        sleep 0.1
    done
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    awk -v t0="$t0" '/Start times: first frame of/ {
        for (i = 1; i <= NF; i++) if ($i == "at") at = $(i + 1);
        name = $7; printf "%s %.0f ms  ", name, (at - t0) * 1000 }
        END { print "" }' "$log"
}

if sync && echo 3 >/proc/sys/vm/drop_caches 2>/dev/null; then
    cache="page cache dropped"
else
    cache="page cache could not be dropped here"
fi
echo "cold ($cache, $folder):"
echo "  with the intro:    $(measure "$work/data" --intro)"
for i in $(seq 1 "$runs"); do
    echo "warm $i:"
    echo "  with the intro:    $(measure "$work/data" --intro)"
    echo "  without the intro: $(measure "$work/data" --no-intro)"
done
