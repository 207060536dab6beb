#!/usr/bin/env bash
# Installs the dependencies, builds, and runs every test: the whole suite in the normal build (with the sample
# world's headless session and its soak, ten game minutes with the memory watched), the unit suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer, the suites that start threads under ThreadSanitizer,
# and the fuzz targets in a clang build.
# Exits non-zero on any failure and ends with a one-line summary.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

bash scripts/deps.sh || { echo "test.sh: FAILED (dependencies)"; exit 1; }

results=()
failed=0
step() {  # step NAME COMMAND...
  local name=$1; shift
  echo "== $name"
  if "$@"; then results+=("$name ok"); else results+=("$name FAILED"); failed=1; fi
}

configure_and_build() {  # DIR [--target NAME] CMAKE-ARGS...
  local dir=$1 target=all; shift
  if [[ ${1-} == --target ]]; then target=$2; shift 2; fi
  cmake -S "$root" -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "$jobs" --target "$target"
}

mkdir -p build
step build configure_and_build build/main -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [[ $failed -eq 0 ]]; then
  step tests ctest --test-dir build/main -j "$jobs" --output-on-failure --no-tests=error -LE fuzz
fi

step sanitize-build configure_and_build build/asan -DCMAKE_BUILD_TYPE=Debug -DZENTHARA_SANITIZE=ON -DZENTHARA_BENCH=OFF
if [[ ${results[-1]} == "sanitize-build ok" ]]; then
  step sanitize-tests env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/asan -j "$jobs" --output-on-failure --no-tests=error -L unit
fi

# Only the programs whose suites start threads; a report ends the test at once and fails it.
step threads-build configure_and_build build/tsan --target zenthara_thread_tests \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTHARA_TSAN=ON -DZENTHARA_BENCH=OFF
if [[ ${results[-1]} == "threads-build ok" ]]; then
  step threads-tests env \
    TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$root/tests/tsan_suppressions.txt" \
    ctest --test-dir build/tsan -j "$jobs" --output-on-failure --no-tests=error -L threads
fi

if [[ -f tests/fuzz/CMakeLists.txt ]]; then
  step fuzz-build configure_and_build build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTHARA_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  if [[ ${results[-1]} == "fuzz-build ok" ]]; then
    step fuzz ctest --test-dir build/fuzz -j "$jobs" --output-on-failure --no-tests=error -L fuzz
  fi
fi

summary=$(printf '%s, ' "${results[@]}"); summary=${summary%, }
if [[ $failed -eq 0 ]]; then echo "test.sh: PASSED ($summary)"; else echo "test.sh: FAILED ($summary)"; fi
exit $failed
