option(ZAV_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

# The warning set of every target of the project, tests and tools included.
set(ZAV_WARNING_FLAGS
  -Wall -Wextra -Wpedantic
  -Wshadow -Wconversion -Wsign-conversion -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual
  -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)

function(zav_set_warnings target)
  target_compile_options(${target} PRIVATE ${ZAV_WARNING_FLAGS})
  if(ZAV_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
