# Script of ZAVApartFromTesting.<target> (ZAVTestingApart.cmake): REPORT.includes
# holds the target's include folders and REPORT.links its link libraries, as
# the build evaluates them; neither may name the stand-in's testing part,
# whose folder is FORBIDDEN_DIR.
file(READ ${REPORT}.includes includes)
file(READ ${REPORT}.links links)
foreach(dir IN LISTS includes)
  cmake_path(IS_PREFIX FORBIDDEN_DIR "${dir}" NORMALIZE inside)
  if(inside)
    message(FATAL_ERROR "includes the stand-in's testing part: ${dir}")
  endif()
endforeach()
foreach(library IN LISTS links)
  if(library MATCHES "ZAVPlatformStandIn(::Testing|Testing)")
    message(FATAL_ERROR "links the stand-in's testing part: ${library}")
  endif()
endforeach()
list(LENGTH includes count)
message(STATUS "none of ${count} include folders nor any link library is the stand-in's testing part")
