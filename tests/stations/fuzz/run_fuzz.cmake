# Builds the fuzz target with clang in its own folder and fuzzes the station list loader
# for a bounded time:
#   cmake [-DSECONDS=n] [-DBUILD_DIR=dir] -P tests/stations/fuzz/run_fuzz.cmake
# New inputs that reach new code are kept in <BUILD_DIR>/corpus; a failing input is saved
# in <BUILD_DIR> as crash-*, leak-* or timeout-* and the script fails.
cmake_minimum_required(VERSION 3.25)
get_filename_component(_here "${CMAKE_CURRENT_LIST_DIR}" ABSOLUTE)
get_filename_component(_root "${_here}/../../.." ABSOLUTE)
if(NOT SECONDS)
  set(SECONDS 60)
endif()
if(NOT BUILD_DIR)
  set(BUILD_DIR "${_root}/build-fuzz")
endif()

find_program(CLANGXX NAMES clang++ clang++-14)
if(NOT CLANGXX)
  message(FATAL_ERROR "clang++ is missing; scripts/install-deps.sh installs clang")
endif()
find_program(NINJA NAMES ninja)
set(_generator)
if(NINJA)
  set(_generator -G Ninja)
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -S "${_here}" -B "${BUILD_DIR}" ${_generator}
                        -DCMAKE_CXX_COMPILER=${CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
                OUTPUT_QUIET RESULT_VARIABLE _rc)
if(_rc)
  message(FATAL_ERROR "configuring the fuzz build failed (${_rc})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build "${BUILD_DIR}" -j 2 RESULT_VARIABLE _rc)
if(_rc)
  message(FATAL_ERROR "building the fuzz target failed (${_rc})")
endif()

file(MAKE_DIRECTORY "${BUILD_DIR}/corpus")
message(STATUS "Fuzzing the station list loader for ${SECONDS} s")
execute_process(COMMAND "${BUILD_DIR}/fuzz_isr_load" "${BUILD_DIR}/corpus" "${_here}/../data"
                        -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=4096
                        -dict=${_here}/isr.dict -print_final_stats=1
                        -artifact_prefix=${BUILD_DIR}/
                WORKING_DIRECTORY "${BUILD_DIR}" RESULT_VARIABLE _rc)
if(_rc)
  message(FATAL_ERROR "the fuzzer found a failing input (exit ${_rc}); see ${BUILD_DIR}")
endif()
