# Tests of the demonstration program.
#
# demo_tests: the dialog logic and the platform layer's core without a
# display (a recording backend stands in for the window system). It links
# the KelvoCluster shared library, as the program does; the full runs use
# the build's default lexicon.
#
# demo_gui: the real program under Xvfb, driven with xdotool as a user
# would; skipped (77) when Xvfb, xdotool, ImageMagick or the program itself
# (no FLTK) are missing.
#
# Both use POSIX services (temporary folders, links, a stand-in opener
# script, Xvfb), so they are left out of Windows builds.
if(NOT TARGET kelvo_demo_logic OR WIN32)
  return()
endif()

file(GLOB demo_test_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*_test.cpp")
add_executable(demo_tests ${demo_test_sources}
  "${CMAKE_CURRENT_LIST_DIR}/support/RecordingBackend.cpp")
target_include_directories(demo_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(demo_tests PRIVATE kelvo_demo_logic kelvo_test_files GTest::gtest_main)
if(TARGET default_lexicon)
  add_dependencies(demo_tests default_lexicon)
endif()
gtest_discover_tests(demo_tests DISCOVERY_TIMEOUT 60 TEST_PREFIX "demo."
  PROPERTIES LABELS demo ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")

if(TARGET DemoKelvoCluster)
  set(demo_gui_program "$<TARGET_FILE:DemoKelvoCluster>")
else()
  set(demo_gui_program "")
endif()
add_test(NAME demo_gui
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/gui_run.sh" "${demo_gui_program}" "${KELVO_LEXICON_DIR}"
          "${PROJECT_SOURCE_DIR}/examples/sample" "${PROJECT_BINARY_DIR}/demo-run.png")
set_tests_properties(demo_gui PROPERTIES LABELS demo SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL ON
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")

# The real program answers --help on standard output and ends, with no
# display to open a window on.
if(TARGET DemoKelvoCluster)
  add_test(NAME demo_help_without_window
    COMMAND sh -c "out=$(env -u DISPLAY -u WAYLAND_DISPLAY \"$0\" --help) && echo \"$out\" | grep -q '^Usage: DemoKelvoCluster'"
            "$<TARGET_FILE:DemoKelvoCluster>")
  set_tests_properties(demo_help_without_window PROPERTIES LABELS demo)
endif()
