#!/bin/sh
# Builds a fuzz target with clang (libFuzzer, ASan, UBSan) and runs it for a while.
# Usage: bench/fuzz.sh [SECONDS] [CORPUS_FOLDER] [TARGET]
# TARGET is fuzz_session (the default: whole sessions, seeds from the end-to-end case tables)
# or fuzz_zip_reader (the archive reader, seeds from tests/fuzz/make_zip_seeds.py).
# The corpus folder keeps what the fuzzer learnt between runs. A crash or a broken invariant
# stops the run with a reproducer (crash-*) saved in the current folder and a nonzero status.
set -eu
seconds=${1:-60}
top=$(cd "$(dirname "$0")/.." && pwd)
target=${3:-fuzz_session}
case $target in
  fuzz_session) make_seeds=make_seeds.py rss_mb=2048 ;;
  # The reader must stay in bounded memory whatever the archive claims: a smaller limit.
  fuzz_zip_reader) make_seeds=make_zip_seeds.py rss_mb=512 ;;
  *) echo "unknown fuzz target: $target" >&2; exit 64 ;;
esac
corpus=${2:-$top/build-fuzz/corpus-$target}
CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-fuzz" -DOVELAN_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build-fuzz" -j2 --target "$target"
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
/usr/bin/python3 "$top/tests/fuzz/$make_seeds" "$seeds"
mkdir -p "$corpus"
# Each run's folder on a memory file system when there is one: no disk work, no fsync cost.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
# The fuzzer's own status is the script's: a pipe into the filter below would lose it.
log="$seeds.log"
trap 'rm -rf "$seeds" "$log"' EXIT
status=0
"$top/build-fuzz/tests/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -rss_limit_mb="$rss_mb" -print_final_stats=1 "$corpus" "$seeds" >"$log" 2>&1 || status=$?
grep -v '^#[0-9]*[[:space:]]*\(NEW\|REDUCE\|pulse\)' "$log" || true
exit "$status"
