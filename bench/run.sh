#!/usr/bin/env bash
# Builds the benchmarks and the decode floor, runs them at 1k, 10k, 100k and (where a row takes
# under a minute: check, export, the register print, the tool) 1M certificates (eight income and
# eight deduction lines each) and prints every figure with its ratio to the floor of the same
# size and its growth from 10k to 100k to 1M; the export and the check once more on one and on
# two processors (taskset). Not run by CI: it takes several minutes and wants an otherwise quiet
# machine.
#
#   bench/run.sh                 everything
#   BUILD=dir bench/run.sh       another build folder (default: build)
#   ONLY="engine app" bench/run.sh   some of the benchmark programs (engine check export print app)
#   SIZES="1000 10000 100000"    other sizes (default: 1000 10000 100000 1000000)
#   NOBUILD=1                    run what BUILD holds as it is (to measure an older build)
#   JOBS=6                       parallel build jobs
#   IMPORT=0                     without the tool's import (10k, 100k and 1M: about a minute)
#   ONE_CORE=3 TWO_CORES=3,4     the processors of the pinned rows (default 0 and 0,1): on a shared
#                                machine, idle ones
#
# Results (Google Benchmark JSON and text, the tool's timings) go to $BUILD/bench-results.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$ROOT/build}
OUT=$BUILD/bench-results
ONLY=${ONLY:-engine check export print app}
JOBS=${JOBS:-6}
export DORVESTA_BENCH_SIZES=${SIZES:-1000 10000 100000 1000000}

FLOOR_SRC=${FLOOR_SRC:-}
for candidate in "$ROOT/../shared/bench/dbf_floor.c" /work/shared/bench/dbf_floor.c; do
    if [[ -z "$FLOOR_SRC" && -f "$candidate" ]]; then
        FLOOR_SRC=$candidate
    fi
done
if [[ -z "$FLOOR_SRC" ]]; then
    echo "run.sh: the decode floor's source (dbf_floor.c) is not found; set FLOOR_SRC" >&2
    exit 2
fi

if [[ -z "${NOBUILD:-}" ]]; then
    echo "== building (in $BUILD)"
    if [[ ! -f "$BUILD/CMakeCache.txt" ]]; then
        cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    targets=(dorvesta-tool)
    for b in $ONLY; do targets+=("bench_$b"); done
    cmake --build "$BUILD" -j"$JOBS" --target "${targets[@]}" >/dev/null
fi
cc -O2 -o "$BUILD/dbf_floor" "$FLOOR_SRC"
export DORVESTA_FLOOR=$BUILD/dbf_floor
export QT_QPA_PLATFORM=offscreen

mkdir -p "$OUT"
for b in $ONLY; do
    echo "== bench_$b"
    "$BUILD/bin/bench_$b" --benchmark_out="$OUT/$b.json" --benchmark_out_format=json >"$OUT/$b.txt" 2>&1 || {
        echo "bench_$b failed; see $OUT/$b.txt" >&2
        exit 1
    }
done

# The export and the check on one and on two processors: the program's threads follow the
# processors it may use, and the floor (a child) runs on the same ones.
export DORVESTA_ONE_CORE=${ONE_CORE:-0} DORVESTA_TWO_CORES=${TWO_CORES:-0,1}
for cores in "$DORVESTA_ONE_CORE" "$DORVESTA_TWO_CORES"; do
    name=$([[ $cores == "$DORVESTA_ONE_CORE" ]] && echo 1core || echo 2cores)
    for b in export check; do
        [[ " $ONLY " == *" $b "* ]] || continue
        echo "== bench_$b on $name"
        taskset -c "$cores" "$BUILD/bin/bench_$b" --benchmark_filter='DecodeFloor|ExportFile/.*threads:0|rules:1/.*threads:0' \
            --benchmark_out="$OUT/$b-$name.json" --benchmark_out_format=json >"$OUT/$b-$name.txt" 2>&1 || {
            echo "bench_$b on $name failed; see $OUT/$b-$name.txt" >&2
            exit 1
        }
    done
done

echo "== the command-line tool"
python3 "$ROOT/bench/report.py" tool "$BUILD" "$OUT"
if [[ "${IMPORT:-1}" != 0 ]]; then
    echo "== the import (10k, 100k, 1M certificates)"
    python3 "$ROOT/bench/report.py" import "$BUILD" "$OUT"
fi
echo
python3 "$ROOT/bench/report.py" report "$BUILD" "$OUT" | tee "$OUT/report.txt"
