#!/bin/sh
# Builds the session fuzz target with clang (libFuzzer, ASan, UBSan) and runs it for a while.
# Usage: bench/fuzz.sh [SECONDS] [CORPUS_FOLDER]
# The corpus folder keeps what the fuzzer learnt between runs; seeds come from the end-to-end
# case tables. A crash or a broken invariant stops the run with a reproducer (crash-*) saved in
# the current folder and a nonzero status.
set -eu
seconds=${1:-60}
top=$(cd "$(dirname "$0")/.." && pwd)
corpus=${2:-$top/build-fuzz/corpus}
CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-fuzz" -DOVELAN_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build-fuzz" -j2 --target fuzz_session
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
/usr/bin/python3 "$top/tests/fuzz/make_seeds.py" "$seeds"
mkdir -p "$corpus"
# Each run's folder on a memory file system when there is one: no disk work, no fsync cost.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
"$top/build-fuzz/tests/fuzz/fuzz_session" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 "$corpus" "$seeds" 2>&1 | grep -v '^#[0-9]*[[:space:]]*\(NEW\|REDUCE\|pulse\)'
