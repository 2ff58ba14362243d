# Compares the ABI of a shared library (its exported functions and variables,
# the layout of every type they reach, vtables included) with a baseline that
# libabigail wrote, and fails on any difference.
#   cmake -DABIDW=<abidw> -DABIDIFF=<abidiff> -DLIBRARY=<file> -DBASELINE=<abi file>
#         -DCURRENT=<abi file to write> [-DUPDATE=ON] -P ...
# The description leaves out what depends on where the sources and the build
# lie (paths, source locations), so that a clone anywhere compares equal; the
# library's debug information names its sources relative to the source folder.
cmake_minimum_required(VERSION 3.25)

if(NOT ABIDW OR NOT ABIDIFF)
  message(FATAL_ERROR "abidw or abidiff not found: install Debian's abigail-tools (scripts/setup.sh)")
endif()

set(options --exported-interfaces-only --no-corpus-path --no-comp-dir-path --no-show-locs --type-id-style hash)
execute_process(COMMAND ${ABIDW} ${options} --out-file ${CURRENT} ${LIBRARY}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${ABIDW} failed on ${LIBRARY} (${rc}):\n${out}")
endif()

if(UPDATE)
  configure_file(${CURRENT} ${BASELINE} COPYONLY)
  message(STATUS "wrote ${BASELINE}")
  return()
endif()

execute_process(COMMAND ${ABIDIFF} ${BASELINE} ${CURRENT} RESULT_VARIABLE rc OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "The ABI of ${LIBRARY} differs from ${BASELINE} (abidiff status ${rc}):\n${report}\n"
                      "After a deliberate change, rebuild the target zav-update-abi and review the difference.")
endif()
message(STATUS "ABI matches ${BASELINE}")
