# GoogleTest for a cross build to Windows. The build machine's GoogleTest
# libraries are for the build machine only, so GoogleTest is compiled here
# with the cross compiler from the sources that Debian's package googletest
# installs, and offers the same targets as find_package(GTest).
set(KELVO_GOOGLETEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH
  "GoogleTest sources, compiled for the target when cross-compiling")
if(NOT EXISTS "${KELVO_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt")
  message(FATAL_ERROR "No GoogleTest sources in ${KELVO_GOOGLETEST_SOURCE_DIR} "
    "(Debian: apt-get install googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_SHARED_LIBS OFF)
add_subdirectory("${KELVO_GOOGLETEST_SOURCE_DIR}" "${PROJECT_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
foreach(t gtest gtest_main gmock gmock_main)
  if(TARGET ${t})
    # Not our code: its warnings are not our errors, and its headers are
    # system headers to the tests that include them.
    target_compile_options(${t} PRIVATE -Wno-error)
    get_target_property(dirs ${t} INTERFACE_INCLUDE_DIRECTORIES)
    if(dirs)
      set_property(TARGET ${t} APPEND PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${dirs})
    endif()
  endif()
endforeach()
