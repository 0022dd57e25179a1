#!/usr/bin/env bash
# Installs what is needed, builds Kalvena and runs every test:
#   1. AddressSanitizer + UndefinedBehaviorSanitizer build: every test but the long soak;
#   2. ThreadSanitizer build of what the threaded tests need: the tests labelled "threaded";
#   3. the Debian package (scripts/build-deb.sh, lintian without errors), installed on this
#      machine, checked by the end-to-end test against /usr, then purged and checked gone
#      (tests/package/check_package.py; needs root or sudo).
# KALVENA_TEST_STAGES picks stages ("asan tsan package" by default; "normal" is a plain build
# running every test, soak included).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

stages=${KALVENA_TEST_STAGES:-"asan tsan package"}
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

build_tree() {
  local name=$1 dir=$2 sanitize=$3 target=$4
  echo "=== ${name}: configure and build (${dir}) ==="
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVENA_BUILD_BENCH=OFF \
        -DKALVENA_WERROR=ON "-DKALVENA_SANITIZE=${sanitize}" >/dev/null
  cmake --build "$dir" -j "$jobs" --target "$target"
}

run_stage() {
  local name=$1 dir=$2 sanitize=$3 target=$4; shift 4
  build_tree "$name" "$dir" "$sanitize" "$target"
  echo "=== ${name}: tests ==="
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600 "$@")
}

asan_environment() {
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
}

for stage in $stages; do
  case $stage in
    normal) run_stage normal build-test "" all ;;
    asan)
      asan_environment
      run_stage asan build-asan "address;undefined" all -LE soak ;;
    tsan)
      export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/support/tsan.supp
      run_stage tsan build-tsan "thread" kalvena_threaded_tests -L threaded -LE soak ;;
    package)
      # The end-to-end test comes from the asan tree (built already when that stage ran).
      asan_environment
      build_tree package build-asan "address;undefined" test_installed_program
      scripts/build-deb.sh
      echo "=== package: install, end-to-end test, purge ==="
      tests/package/check_package.py --build-dir build-asan ;;
    *) echo "unknown stage: $stage" >&2; exit 2 ;;
  esac
done
echo "All test stages passed: $stages"
