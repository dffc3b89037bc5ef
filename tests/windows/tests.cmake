# Tests of the Windows build (docs/WINDOWS.md): the cross build's programs
# run under Wine through tests/windows/wine-run.sh.

# Clusters a list of files through the C interface as the demonstration
# program does. Built in every build: the native one is the reference that
# the Windows one is compared with.
add_executable(cluster_files "${CMAKE_CURRENT_LIST_DIR}/cluster_files.c")
set_target_properties(cluster_files PROPERTIES C_STANDARD 99)
target_link_libraries(cluster_files PRIVATE KelvoCluster)

if(WIN32 AND CMAKE_CROSSCOMPILING)
  # Tests of the C interface that need what Windows lacks: symbolic links
  # without a privilege, fmemopen (the replay of the fuzz inputs).
  set(KELVO_POSIX_ONLY_TESTS interface_hostile_test.cpp)
  if(TARGET interface_tests)
    get_target_property(sources interface_tests SOURCES)
    foreach(name ${KELVO_POSIX_ONLY_TESTS})
      list(FILTER sources EXCLUDE REGEX "/${name}$")
    endforeach()
    set_property(TARGET interface_tests PROPERTY SOURCES ${sources})
  endif()

  # What runs under Wine (scripts/windows-test.sh): the tests of the C
  # interface (label "interface") and the ones below (label "windows").
  if(TEST c_api_smoke)
    set_tests_properties(c_api_smoke PROPERTIES LABELS interface)
  endif()
  # KelvoCluster.dll exports exactly the ten names and needs no run-time
  # DLL of the compiler.
  add_test(NAME windows_dll_exports
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DLIBRARY=$<TARGET_FILE:KelvoCluster>
            -P "${CMAKE_CURRENT_LIST_DIR}/check_dll.cmake")
  set_tests_properties(windows_dll_exports PROPERTIES LABELS windows)

  set(KELVO_NATIVE_BUILD_DIR "" CACHE PATH
    "A native build of the same sources: its default lexicon and its cluster_files")
  if(KELVO_NATIVE_BUILD_DIR)
    # The default lexicon is made by the native kelvo-lexicon; its bytes
    # serve Windows unchanged.
    set(lexicon_files)
    foreach(name Dict.pdat Dict.wordlist stop.ung)
      list(APPEND lexicon_files "${KELVO_NATIVE_BUILD_DIR}/lexicon/${name}")
    endforeach()
    add_custom_target(native_lexicon ALL
      COMMAND ${CMAKE_COMMAND} -E make_directory "${KELVO_LEXICON_DIR}"
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${lexicon_files} "${KELVO_LEXICON_DIR}"
      COMMENT "Default lexicon from ${KELVO_NATIVE_BUILD_DIR}")

    # The DLL under Wine writes the same result, byte for byte, as the Linux
    # library for the same documents.
    add_test(NAME windows_result_matches_linux
      COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/result_matches_linux.sh"
              "${KELVO_NATIVE_BUILD_DIR}/bin/cluster_files" "$<TARGET_FILE:cluster_files>"
              "${KELVO_LEXICON_DIR}" "${PROJECT_SOURCE_DIR}/examples/sample"
              "${KELVO_SHARED_DIR}/corpora/sogou_tiny/docs"
              "joined-lines=${KELVO_SHARED_DIR}/corpora/thucnews_titles/lines.txt")
    set_tests_properties(windows_result_matches_linux PROPERTIES LABELS windows TIMEOUT 900)

    # The overview DLL under Wine makes the same topics as on Linux.
    add_test(NAME windows_overview_matches_linux
      COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/overview_matches_linux.sh"
              "${KELVO_NATIVE_BUILD_DIR}/bin/overview_files" "$<TARGET_FILE:overview_files>"
              "${KELVO_LEXICON_DIR}" "${PROJECT_SOURCE_DIR}/examples/sample"
              "${KELVO_SHARED_DIR}/corpora/sogou_tiny/docs")
    set_tests_properties(windows_overview_matches_linux PROPERTIES LABELS windows TIMEOUT 900)
  endif()

  # The resource script says what the program's resource tables say.
  if(TARGET kelvo_demo_logic)
    add_executable(demo_resources_test "${CMAKE_CURRENT_LIST_DIR}/demo_resources_test.cpp"
      "${PROJECT_SOURCE_DIR}/demo/win32/DemoKelvoCluster.rc")
    target_include_directories(demo_resources_test PRIVATE "${PROJECT_SOURCE_DIR}/demo/win32")
    target_link_libraries(demo_resources_test PRIVATE kelvo_demo_logic GTest::gtest_main)
    gtest_discover_tests(demo_resources_test DISCOVERY_TIMEOUT 60 PROPERTIES LABELS windows)
    # The UTF-8 conversion of corpus files through the Win32 code pages.
    add_executable(demo_conversion_test "${CMAKE_CURRENT_LIST_DIR}/demo_conversion_test.cpp")
    target_link_libraries(demo_conversion_test PRIVATE kelvo_demo_logic GTest::gtest_main)
    gtest_discover_tests(demo_conversion_test DISCOVERY_TIMEOUT 60 PROPERTIES LABELS windows)
  endif()

  # The demonstration program under Xvfb and Wine, driven as a user would.
  if(TARGET DemoKelvoCluster AND KELVO_NATIVE_BUILD_DIR)
    add_test(NAME windows_demo_under_wine
      COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/demo_under_wine.sh"
              "$<TARGET_FILE:DemoKelvoCluster>" "${KELVO_LEXICON_DIR}"
              "${PROJECT_SOURCE_DIR}/examples/sample" "${PROJECT_BINARY_DIR}/demo-under-wine")
    set_tests_properties(windows_demo_under_wine PROPERTIES LABELS windows TIMEOUT 600
      RUN_SERIAL TRUE)
  endif()
endif()
