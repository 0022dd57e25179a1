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
# soak included).
#
# The tests mostly wait (on servers, on the sound card's clock), so while a stage's tests run,
# the next stage is built beside them at a lower priority: the tests keep the processor
# they ask for, and the build takes what they leave. The time of each stage is printed at the
# end (docs/benchmarks.md has the figures).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

read -r -a stages <<<"${KALVENA_TEST_STAGES:-format asan tsan package}"
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
timings=()
logs=$(mktemp -d)
ahead_pid=""
# A stage that fails ends the build running beside it too.
trap '[[ -z $ahead_pid ]] || kill -- -"$ahead_pid" 2>/dev/null || true; rm -rf "$logs"' EXIT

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

# What a stage builds before its tests can run; nothing for a stage without a build.
build_stage() {
  case $1 in
    format) ;;
    normal) build_preset dev ;;
    asan) build_preset asan ;;
    tsan) build_preset tsan ;;
    # The end-to-end test comes from the asan tree.
    package) build_preset asan --target test_installed_program && scripts/build-deb.sh ;;
    *) echo "unknown stage: $1" >&2; return 2 ;;
  esac
}

test_stage() {
  case $1 in
    format) scripts/check-format.sh ;;
    normal) test_preset dev-all ;;
    asan) test_preset asan ;;
    tsan) test_preset tsan ;;
    package)
      asan_environment
      echo "=== package: install, end-to-end test, purge ==="
      tests/package/check_package.py --build-dir build-asan ;;
  esac
}

# The next stage's build, started beside this stage's tests; waited for before its tests.
ahead_stage=""
wait_for_ahead() {
  [[ -n $ahead_pid ]] || return 0
  local status=0
  wait "$ahead_pid" || status=$?
  echo "=== ${ahead_stage}: built beside the tests before it ($(wc -l <"$logs/$ahead_stage.log") lines of output) ==="
  if [[ $status -ne 0 ]]; then
    tail -n 80 "$logs/$ahead_stage.log" >&2
    echo "the build of stage ${ahead_stage} failed (status ${status})" >&2
    exit "$status"
  fi
  ahead_pid=""
}

started=$SECONDS
for i in "${!stages[@]}"; do
  stage=${stages[$i]}
  stage_started=$SECONDS
  if [[ $ahead_stage == "$stage" ]]; then
    wait_for_ahead
  else
    build_stage "$stage"
  fi
  next=${stages[$((i + 1))]:-}
  ahead_stage=""
  if [[ -n $next && $next != format ]]; then
    ahead_stage=$next
    setsid nice -n 19 bash -c "$(declare -f build_preset build_stage); jobs=$jobs; build_stage $next" \
      >"$logs/$next.log" 2>&1 &
    ahead_pid=$!
  fi
  test_stage "$stage"
  timings+=("$(printf '%-8s %5d s (ended at %5d s)' "$stage" $((SECONDS - stage_started)) \
    $((SECONDS - started)))")
done
wait_for_ahead
echo "All test stages passed: ${stages[*]}"
printf '  %s\n' "${timings[@]}" "$(printf '%-8s %5d s' total $((SECONDS - started)))"
