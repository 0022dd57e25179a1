#!/usr/bin/env bash
# Installs what is needed, builds Kalvena and runs every test:
#   0. formatting of every C++ file against .clang-format (scripts/check-format.sh);
#   1. AddressSanitizer + UndefinedBehaviorSanitizer build: every test but the long soak;
#   2. ThreadSanitizer build of what the threaded tests need: the tests labelled "threaded";
#   3. the Debian package (scripts/build-deb.sh, lintian without errors), installed on this
#      machine, checked by the end-to-end test against /usr, then purged and checked gone
#      (tests/package/check_package.py; needs root or sudo).
# Each stage configures, builds and tests through the CMake presets of its name
# (CMakePresets.json), so the flags are written once. KALVENA_TEST_STAGES picks stages
# ("format asan tsan package" by default; "normal" is the plain build running every test,
# soak included). The time of each stage is printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

stages=${KALVENA_TEST_STAGES:-"format asan tsan package"}
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
timings=()

build_preset() {
  local preset=$1; shift
  echo "=== ${preset}: configure and build ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs" "$@"
}

test_preset() {
  local preset=$1
  echo "=== ${preset}: tests ==="
  ctest --preset "$preset" -j "$jobs"
}

asan_environment() {
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
}

started=$SECONDS
for stage in $stages; do
  stage_started=$SECONDS
  case $stage in
    format) scripts/check-format.sh ;;
    normal) build_preset dev && test_preset dev-all ;;
    asan) build_preset asan && test_preset asan ;;
    tsan) build_preset tsan && test_preset tsan ;;
    package)
      # The end-to-end test comes from the asan tree (built already when that stage ran).
      asan_environment
      build_preset asan --target test_installed_program
      scripts/build-deb.sh
      echo "=== package: install, end-to-end test, purge ==="
      tests/package/check_package.py --build-dir build-asan ;;
    *) echo "unknown stage: $stage" >&2; exit 2 ;;
  esac
  timings+=("$(printf '%-8s %5d s' "$stage" $((SECONDS - stage_started)))")
done
echo "All test stages passed: $stages"
printf '  %s\n' "${timings[@]}" "$(printf '%-8s %5d s' total $((SECONDS - started)))"
