# The overview component: its C++ and C interfaces on the sample corpus run
# through the real library, and its report page in a real browser.
find_package(nlohmann_json QUIET)
if(nlohmann_json_FOUND)
  add_executable(overview_tests
    "${CMAKE_CURRENT_LIST_DIR}/overview_test.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/overview_c_api_test.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/report_test.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/topic_model_test.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/SampleCorpus.cpp")
  target_include_directories(overview_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}")
  target_link_libraries(overview_tests PRIVATE
    KelvoOverview kelvo_test_support GTest::gtest_main nlohmann_json::nlohmann_json)
  if(TARGET default_lexicon)
    add_dependencies(overview_tests default_lexicon)
  endif()
  gtest_discover_tests(overview_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1" LABELS overview)
endif()

# The overview's parallel steps and the results that must not depend on how
# they share out the work, through its internal archive.
if(TARGET kelvo_overview_core)
  add_executable(overview_parallel_tests
    "${CMAKE_CURRENT_LIST_DIR}/parallel_build_test.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/whole_phrases_test.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/topic_model_file_test.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/SampleCorpus.cpp")
  target_include_directories(overview_parallel_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}")
  target_link_libraries(overview_parallel_tests PRIVATE
    kelvo_overview_core kelvo_test_support GTest::gtest_main)
  if(TARGET default_lexicon)
    add_dependencies(overview_parallel_tests default_lexicon)
  endif()
  # Its own label too, for the ThreadSanitizer stage of scripts/test.sh.
  gtest_discover_tests(overview_parallel_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1" LABELS "overview;overview_threads")
endif()

# The tool's overview options, run as a child process.
if(TARGET kelvocluster AND nlohmann_json_FOUND)
  add_executable(overview_tool_tests
    "${CMAKE_CURRENT_LIST_DIR}/overview_tool_test.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/../tools/ChildProcess.cpp")
  target_include_directories(overview_tool_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}/../tools")
  target_link_libraries(overview_tool_tests PRIVATE
    kelvo_test_support GTest::gtest_main nlohmann_json::nlohmann_json)
  target_compile_definitions(overview_tool_tests PRIVATE
    KELVOCLUSTER_BIN="$<TARGET_FILE:kelvocluster>")
  add_dependencies(overview_tool_tests kelvocluster)
  if(TARGET default_lexicon)
    add_dependencies(overview_tool_tests default_lexicon)
  endif()
  gtest_discover_tests(overview_tool_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1" LABELS overview)
endif()

# The header and library from C.
add_executable(overview_c_smoke "${CMAKE_CURRENT_LIST_DIR}/overview_c_smoke.c")
set_target_properties(overview_c_smoke PROPERTIES C_STANDARD 99)
target_link_libraries(overview_c_smoke PRIVATE KelvoOverview)
if(TARGET default_lexicon)
  add_dependencies(overview_c_smoke default_lexicon)
endif()
add_test(NAME overview_c_smoke COMMAND overview_c_smoke "${KELVO_LEXICON_DIR}")
set_tests_properties(overview_c_smoke PROPERTIES LABELS overview)

# Clusters a list of files and writes their topics; built for Linux and
# Windows so that tests/windows compares the two.
add_executable(overview_files "${CMAKE_CURRENT_LIST_DIR}/overview_files.c")
set_target_properties(overview_files PROPERTIES C_STANDARD 99)
target_link_libraries(overview_files PRIVATE KelvoCluster KelvoOverview)
