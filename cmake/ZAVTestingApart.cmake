# The stand-in's testing part (ZAVPlatformStandIn::Testing) is for tests: what
# ships builds against the platform alone, as it would against the real one.
#
# zav_apart_from_testing(target ...) checks that: each target's include
# folders, its own and those it gets from what it links, as the build
# evaluates them, leave out the testing part's folder, and it links nothing of
# the testing part. The check is the test ZAVApartFromTesting.<target>
# (label build-check), registered when tests are built.
#
# zav_lend_testing(target) gives a target the testing part for a while and
# leaves it out of the check; each use is a debt, marked where it is made.
set(ZAV_TESTING_INCLUDE_DIR ${CMAKE_CURRENT_LIST_DIR}/../platform-standin/testing)
cmake_path(NORMAL_PATH ZAV_TESTING_INCLUDE_DIR)

function(zav_lend_testing target)
  target_link_libraries(${target} PRIVATE ZAVPlatformStandIn::Testing)
  set_property(TARGET ${target} PROPERTY ZAV_TESTING_LENT ON)
endfunction()

function(zav_apart_from_testing)
  foreach(target IN LISTS ARGN)
    # Deferred to the end of the configure, so that uses made after this call
    # (zav_lend_testing among them) are seen.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL _zav_apart_from_testing ${target})")
  endforeach()
endfunction()

function(_zav_apart_from_testing target)
  get_target_property(lent ${target} ZAV_TESTING_LENT)
  if(lent)
    message(STATUS "${target} is lent the stand-in's testing part for now: not checked apart from it")
    return()
  endif()
  set(report ${CMAKE_BINARY_DIR}/apart-from-testing/${target})
  file(GENERATE OUTPUT ${report}.includes CONTENT "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
  file(GENERATE OUTPUT ${report}.links CONTENT "$<TARGET_PROPERTY:${target},LINK_LIBRARIES>")
  if(BUILD_TESTING)
    add_test(NAME ZAVApartFromTesting.${target} COMMAND ${CMAKE_COMMAND} -DREPORT=${report}
      -DFORBIDDEN_DIR=${ZAV_TESTING_INCLUDE_DIR} -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ZAVCheckApartFromTesting.cmake)
    set_tests_properties(ZAVApartFromTesting.${target} PROPERTIES LABELS build-check)
  endif()
endfunction()
