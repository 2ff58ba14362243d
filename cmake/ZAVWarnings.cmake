option(ZAV_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

function(zav_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(ZAV_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
