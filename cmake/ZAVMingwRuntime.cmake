# Copies the mingw-w64 runtime DLLs beside the executables, so that the
# library and its clients load one and the same C++ runtime under Wine.
set(ZAV_MINGW_RUNTIME_DLLS)
foreach(name libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                  OUTPUT_VARIABLE dll OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${dll}" OR NOT EXISTS "${dll}")
    message(FATAL_ERROR "mingw-w64 runtime DLL not found: ${name}")
  endif()
  file(COPY ${dll} DESTINATION ${CMAKE_BINARY_DIR}/bin)
  list(APPEND ZAV_MINGW_RUNTIME_DLLS ${dll})
endforeach()

# g++ refers to the pure-call handler __cxa_pure_virtual weakly from the
# vtables of abstract classes, and a weak reference alone does not bring in an
# imported name: the pure slots of every DLL would stay null and a pure call
# during construction or destruction would jump to address 0. Asking for the
# name binds those slots to the runtime's handler, as on ELF.
add_link_options(LINKER:--undefined=__cxa_pure_virtual)
