#!/usr/bin/env bash
# Installs the dependencies, builds, and runs every test: the whole suite in the normal build (with the sample
# world's headless session and its soak, ten game minutes with the memory watched), the unit suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer, the suites that start threads under ThreadSanitizer,
# and the fuzz targets in a clang build.
#
# Once the normal build stands, four lanes run at once: its suite; the sanitizer build and its suite; the
# thread build and its suite; the fuzz build and its targets. The sanitizer, thread and fuzz lanes run at a low
# priority, so they take the cores the suite leaves idle (above all while the session and its soak run side
# by side, after the rest of the suite) and never slow the sessions' screens. Each lane writes its own log,
# printed whole when all are done. The sanitizer build builds only the programs of the unit suite it runs.
# Exits non-zero on any failure and ends with the time of each step and a one-line summary.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)
logs=$root/build/test-logs
begun=$(date +%s)

mkdir -p build
rm -rf "$logs"
mkdir -p "$logs"

# step LANE NAME COMMAND...: runs the command and records "NAME ok|FAILED SECONDS" in the lane's results.
step() {
  local lane=$1 name=$2; shift 2
  local t0 result
  t0=$(date +%s)
  echo "== $name"
  if "$@"; then result=ok; else result=FAILED; fi
  echo "$name $result $(($(date +%s) - t0))" >>"$logs/$lane.results"
  [[ $result == ok ]]
}

configure_and_build() {  # DIR [--target NAME] CMAKE-ARGS...
  local dir=$1 target=all; shift
  if [[ ${1-} == --target ]]; then target=$2; shift 2; fi
  cmake -S "$root" -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "$jobs" --target "$target"
}
# The low-priority lanes run it under nice, in a shell of its own.
export -f configure_and_build
export root jobs

main_suite() {
  step main tests ctest --test-dir build/main -j "$jobs" --output-on-failure --no-tests=error -LE fuzz
}

sanitizer_lane() {
  step asan sanitize-build nice -n 15 bash -c 'configure_and_build build/asan --target zenthara_unit_tests \
    -DCMAKE_BUILD_TYPE=Debug \
    -DZENTHARA_SANITIZE=ON -DZENTHARA_BENCH=OFF' || return
  step asan sanitize-tests nice -n 5 env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/asan -j "$jobs" --output-on-failure --no-tests=error -L unit
}

# Only the programs whose suites start threads; a report ends the test at once and fails it.
thread_lane() {
  step threads threads-build nice -n 15 bash -c 'configure_and_build build/tsan --target zenthara_thread_tests \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTHARA_TSAN=ON -DZENTHARA_BENCH=OFF' || return
  step threads threads-tests nice -n 5 env \
    TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$root/tests/tsan_suppressions.txt" \
    ctest --test-dir build/tsan -j "$jobs" --output-on-failure --no-tests=error -L threads
}

# The fuzz targets, about a minute each; single-threaded, so they run beside the other lanes' work.
fuzz_lane() {
  [[ -f tests/fuzz/CMakeLists.txt ]] || return 0
  step fuzz fuzz-build nice -n 15 bash -c 'configure_and_build build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZENTHARA_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++' || return
  step fuzz fuzz nice -n 5 ctest --test-dir build/fuzz -j "$jobs" --output-on-failure --no-tests=error -L fuzz
}

step setup dependencies bash scripts/deps.sh
if [[ $(cut -d' ' -f2 "$logs/setup.results") == ok ]]; then
  step setup build configure_and_build build/main -DCMAKE_BUILD_TYPE=RelWithDebInfo
  lanes=(main asan threads fuzz)
  [[ $(tail -n 1 "$logs/setup.results" | cut -d' ' -f2) == ok ]] || lanes=(asan threads fuzz)
  for lane in "${lanes[@]}"; do
    case $lane in
      main) main_suite >"$logs/main.log" 2>&1 & ;;
      asan) sanitizer_lane >"$logs/asan.log" 2>&1 & ;;
      threads) thread_lane >"$logs/threads.log" 2>&1 & ;;
      fuzz) fuzz_lane >"$logs/fuzz.log" 2>&1 & ;;
    esac
  done
  wait
  for lane in "${lanes[@]}"; do cat "$logs/$lane.log"; done
fi

failed=0
summary=""
echo "== time of each step (seconds)"
for lane in setup main asan threads fuzz; do
  [[ -f $logs/$lane.results ]] || continue
  while read -r name result seconds; do
    printf '  %-16s %5s  %s\n' "$name" "$seconds" "$result"
    summary+="$name $result, "
    [[ $result == ok ]] || failed=1
  done <"$logs/$lane.results"
done
printf '  %-16s %5s\n' "whole run" "$(($(date +%s) - begun))"
summary=${summary%, }
if [[ $failed -eq 0 ]]; then echo "test.sh: PASSED ($summary)"; else echo "test.sh: FAILED ($summary)"; fi
exit $failed
