#!/usr/bin/env bash
# Runs every tessary-server load benchmark in one go (bench_server_load: the
# trivial-route ceiling, fetch, chain and the mix on SQLite and PostgreSQL,
# one process and three behind HAProxy) and prints one table, with each row's
# share of its deployment's ceiling and the gain of three processes over one.
#
#   bench/server-bench.sh [BUILD_DIR] [more bench_server_load options]
#   TESSARY_BENCH_CLIENTS=64 TESSARY_BENCH_SECONDS=5 (the defaults)
set -euo pipefail

build=${1:-build}
[ $# -gt 0 ] && shift
program="$build/bench/bench_server_load"
[ -x "$program" ] || { echo "server-bench: build $program first (cmake --build $build --target bench_server_load)" >&2; exit 1; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$program" --benchmark_out="$out" --benchmark_out_format=json "$@" >&2

python3 - "$out" <<'PY'
import json, sys

runs = json.load(open(sys.argv[1]))
rows = {}
for b in runs["benchmarks"]:
    name = b["name"].split("/iterations")[0]
    if b.get("error_occurred"):
        print(f"{name}: skipped ({b.get('error_message', '')})")
        continue
    _, store, deployment, workload = name.split("/")
    rows[(store + "/" + deployment, workload)] = b

ctx = runs["context"]
print(f"\n{ctx.get('date', '')}  {ctx.get('host_name', '')}  {ctx.get('num_cpus', '?')} CPUs"
      f"  load average {', '.join(f'{x:.1f}' for x in ctx.get('load_avg', []))}")
header = f"{'deployment':22} {'workload':8} {'req/s':>8} {'of ceil':>8} {'p50 ms':>8} {'p99 ms':>8} {'errors':>7} {'no ans':>7} {'rss MiB':>8} {'peak MiB':>9} {'CPUs':>5} {'client':>6}"
print(header)
print("-" * len(header))
for (deployment, workload), b in rows.items():
    ceiling = rows.get((deployment, "ceiling"))
    share = f"{100 * b['req_per_s'] / ceiling['req_per_s']:.0f}%" if ceiling and workload != "ceiling" else ""
    print(f"{deployment:22} {workload:8} {b['req_per_s']:8.0f} {share:>8} {b['p50_ms']:8.1f} {b['p99_ms']:8.1f}"
          f" {b['errors']:7.0f} {b['no_answer']:7.0f} {b['server_rss_MiB']:8.0f} {b['server_peak_MiB']:9.0f}"
          f" {b.get('server_cpus', 0):5.1f} {b.get('client_cpus', 0):6.1f}")
    if workload == "mix":
        print(f"{'':22} {'':8} p99 of fetch {b.get('fetch_p99_ms', 0):.1f} ms, chain {b.get('chain_p99_ms', 0):.1f} ms,"
              f" login {b.get('enter_p99_ms', 0):.1f} ms")

print()
for store in ("postgresql", "sqlite"):
    for workload in ("ceiling", "fetch", "chain", "mix"):
        three = rows.get((store + "/3+haproxy", workload))
        one = rows.get((store + "/1+haproxy", workload)) or rows.get((store + "/1", workload))
        if three and one:
            print(f"{store} {workload}: three processes give {three['req_per_s'] / one['req_per_s']:.2f}x one")
PY
