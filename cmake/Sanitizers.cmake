if(KALVENA_SANITIZE)
  string(REPLACE ";" "," _kalvena_san "${KALVENA_SANITIZE}")
  add_compile_options(-fsanitize=${_kalvena_san} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${_kalvena_san})
  message(STATUS "Sanitizers: ${_kalvena_san}")
  # These trees exist to run the tests (docs/benchmarks.md has the figures): -O1 with line
  # tables compiles in about half the time of -O2 -g, is the level the sanitizers' makers
  # advise, and their reports need no more than the line tables. The tests' own code, which
  # mostly waits, is not optimised at all: a third of the time again.
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
    set(KALVENA_TEST_CODE_OPTIONS -O0)
  endif()
endif()
