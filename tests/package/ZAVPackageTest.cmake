# Installs the build into a prefix of its own, then configures, builds and
# runs the consumer project against it, with the build's compiler (and
# toolchain file and emulator, for Windows).
#   BUILD_DIR, WORK_DIR, CONSUMER_DIR, CONFIG, CXX_COMPILER, MAKE_PROGRAM,
#   TOOLCHAIN_FILE and EMULATOR (both empty for a native build)
set(prefix ${WORK_DIR}/prefix)
set(consumer ${WORK_DIR}/consumer)
file(REMOVE_RECURSE ${WORK_DIR})

function(step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command}\nfailed (${result}):\n${out}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

step(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --config ${CONFIG})

set(configure -G Ninja -S ${CONSUMER_DIR} -B ${consumer} -DCMAKE_BUILD_TYPE=${CONFIG}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
if(TOOLCHAIN_FILE)
  # The toolchain confines package searches to its root path: name the
  # package's folder.
  list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}
       -DZAVFmtToolsBase_DIR=${prefix}/lib/cmake/ZAVFmtToolsBase)
else()
  list(APPEND configure -DCMAKE_PREFIX_PATH=${prefix})
endif()
step(${CMAKE_COMMAND} ${configure})
step(${CMAKE_COMMAND} --build ${consumer})

if(EMULATOR)
  # The DLLs, the mingw-w64 runtime among them, are in the prefix's bin.
  string(REPLACE "/" "\\" bin "Z:${prefix}/bin")
  set(ENV{WINEPATH} "${bin}")
endif()
# Each program with the line that it must print.
foreach(run "zavfmt-package-consumer|1 message, converted, E = 210000 MPa"
            "zavfmt-package-test-client|testing part: a dictionary of its own, 0 components left")
  string(REPLACE "|" ";" run "${run}")
  list(GET run 0 name)
  list(GET run 1 expected)
  file(GLOB program ${consumer}/${name} ${consumer}/${name}.exe)
  step(${EMULATOR} ${program})
  message(STATUS "${name}: ${output}")
  if(NOT output MATCHES "${expected}")
    message(FATAL_ERROR "unexpected output of ${name}: ${output}")
  endif()
endforeach()
