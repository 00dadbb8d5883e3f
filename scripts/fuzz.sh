#!/usr/bin/env bash
# Builds a libFuzzer target with clang, AddressSanitizer and UBSan in its own
# build folder and runs it for a given time, keeping every input that crashes.
#
#   scripts/fuzz.sh TARGET [SECONDS] [-- LIBFUZZER_OPTIONS...]
#   scripts/fuzz.sh --list            # the fuzz targets the build knows
#   scripts/fuzz.sh --build-only TARGET...
#
# TARGET is an lm_fuzzer() target (for example lm_fuzz_gif). SECONDS defaults
# to 600. The working corpus lives in $build/corpus/TARGET and is seeded from
# every folder named TARGET under a "fuzz-seeds" folder of tests/ (for
# example tests/vrml/media/data/fuzz-seeds/lm_fuzz_gif), with the dictionary
# TARGET.dict beside that folder when there is one. Crashing, leaking and
# slow inputs are written to $build/crashes/TARGET/; the script's exit status
# is the fuzzer's (0 when nothing was found).
#
# Environment: LM_FUZZ_BUILD_DIR (default build-fuzz beside the sources),
# LM_FUZZ_JOBS (parallel fuzzing processes, default 1), LM_FUZZ_RSS_MB
# (memory limit per process, default 2048).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${LM_FUZZ_BUILD_DIR:-$top/build-fuzz}

configure() {
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DLM_FUZZ=ON -DLM_SANITIZE=ON -DLM_BUILD_BENCH=OFF >/dev/null
  else
    cmake "$build" >/dev/null
  fi
}

# Builds the given targets; one build at a time in the folder, so fuzzers
# started side by side do not build over each other.
build_targets() {
  mkdir -p "$build"
  (
    flock 9
    configure
    for t in "$@"; do cmake --build "$build" --target "$t" -j "$(nproc)"; done
  ) 9>"$build/.fuzz-build.lock"
}

usage() {
  sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
}

[ $# -ge 1 ] || usage
case "$1" in
  -h|--help) usage ;;
  --list)
    build_targets
    cmake --build "$build" --target help | sed -n 's/^\.\.\. \(lm_fuzz[A-Za-z0-9_]*\).*/\1/p'
    exit 0 ;;
  --build-only)
    shift
    build_targets "$@"
    exit 0 ;;
esac

target=$1
shift
seconds=600
if [ $# -ge 1 ] && [ "$1" != "--" ]; then
  seconds=$1
  shift
fi
[ $# -ge 1 ] && [ "$1" = "--" ] && shift

build_targets "$target"
binary=$build/fuzz/$target
[ -x "$binary" ] || { echo "fuzz.sh: $target was not built (is it an lm_fuzzer target?)" >&2; exit 2; }

corpus=$build/corpus/$target
crashes=$build/crashes/$target
mkdir -p "$corpus" "$crashes"
seeds=()
while IFS= read -r d; do seeds+=("$d"); done < <(find "$top/tests" -type d -path "*fuzz-seeds/$target" 2>/dev/null)
# A dictionary of the format's tokens, when one sits beside the seeds.
dict=()
found_dict=$(find "$top/tests" -type f -path "*fuzz-seeds/$target.dict" 2>/dev/null | head -n 1)
[ -n "$found_dict" ] && dict=(-dict="$found_dict")

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The leaks of the window system's and the GL's own libraries are not ours.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/tests/lsan-third-party.supp}
jobs=${LM_FUZZ_JOBS:-1}
parallel=()
# libFuzzer forks workers (logging to fuzz-N.log) only when asked for more
# than one.
[ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")
echo "fuzz.sh: $target for ${seconds}s, corpus $corpus, crashes in $crashes"
status=0
"$binary" "$corpus" ${seeds[@]+"${seeds[@]}"} \
  -max_total_time="$seconds" -artifact_prefix="$crashes/" -rss_limit_mb="${LM_FUZZ_RSS_MB:-2048}" \
  -timeout=25 -print_final_stats=1 ${dict[@]+"${dict[@]}"} ${parallel[@]+"${parallel[@]}"} "$@" || status=$?
found=$(find "$crashes" -type f | wc -l)
echo "fuzz.sh: $target finished with status $status; $found input(s) kept in $crashes"
exit "$status"
