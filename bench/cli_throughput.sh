#!/usr/bin/env bash
# A million everyday formulas through `valdron-calc -` in each output format, on one core,
# beside the in-process rate of reading with mass percent rows from engine_bench on the same
# formulas. Usage: bench/cli_throughput.sh [BUILD_DIR] [FORMULAS]
set -euo pipefail
build=${1:-build/default}
count=${2:-1000000}
# Both sides run on the same core: CORE, or 2, where the project's figures were measured (0 on a
# machine of two cores or fewer).
core=${CORE:-$(( $(nproc) > 2 ? 2 : 0 ))}
calc=$build/cli/valdron-calc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The formulas of engine_bench's everyday set, in turn.
formulas=("H2O" "NaCl" "CuSO4*5H2O" "C6H12O6" "H2SO4" "Ca(OH)2" "C2H5OH" "Na2SO4*10aq"
          "K4[Fe(CN)6]*3H2O" "C6H5COOH" "Al2(SO4)3" "[V{N(SiMe3)2}3]" "PhCH2Cl" "Fe2O3" "KMnO4")
printf '%s\n' "${formulas[@]}" >"$work/set.txt"
awk -v n="$count" '{ f[NR] = $0 } END { for (i = 0; i < n; ++i) print f[i % NR + 1] }' \
  "$work/set.txt" >"$work/input.txt"

taskset -c "$core" "$build/bench/engine_bench" --benchmark_filter=Reading --benchmark_repetitions=10 \
  --benchmark_out="$work/bench.json" \
  --benchmark_out_format=json >/dev/null
inprocess=$(python3 -c 'import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
print(int(max(r["items_per_second"] for r in runs if r["run_type"] == "iteration")))' \
  "$work/bench.json")
echo "in process: $inprocess formulas/s"

# CPU time of the process (user and system), the best of five, against the best repetition in
# process: a machine shared with other work slows both unevenly, the best runs least.
python3 - "$calc" "$work/input.txt" "$count" "$inprocess" "$core" <<'PYTHON'
import os, resource, subprocess, sys
calc, input_path, count, inprocess, core = (sys.argv[1], sys.argv[2], int(sys.argv[3]),
                                            int(sys.argv[4]), sys.argv[5])
for fmt in ("text", "tsv", "json"):
    best = 0.0
    for _ in range(5):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        with open(input_path, "rb") as stdin, open(os.devnull, "wb") as stdout:
            subprocess.run(["taskset", "-c", core, calc, "--format", fmt, "-"],
                           stdin=stdin, stdout=stdout, check=False)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        seconds = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
        best = max(best, count / seconds)
    # The time each format takes beyond the work in process, and the bytes it writes.
    written = 0
    with open(input_path, "rb") as stdin, subprocess.Popen([calc, "--format", fmt, "-"],
                                                           stdin=stdin,
                                                           stdout=subprocess.PIPE) as run:
        while block := run.stdout.read(1 << 20):
            written += len(block)
    beyond = 1e9 / best - 1e9 / inprocess
    print(f"{fmt:5} {best:10.0f} formulas/s per core  {100 * best / inprocess:5.1f} % of in process"
          f"  {beyond:5.0f} ns more per formula  {written / count:4.0f} bytes per formula")
PYTHON
