# Applied per target so that third-party code is not held to our warning level.
function(kalvena_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
                                           -Wnon-virtual-dtor -Wformat=2)
  if(KALVENA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
