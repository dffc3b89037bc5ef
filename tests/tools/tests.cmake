# The command-line program, run as a child process the way a user runs it.
if(TARGET kelvocluster)
  find_package(nlohmann_json REQUIRED)
  find_package(pugixml REQUIRED)
  add_executable(tools_tests
    "${CMAKE_CURRENT_LIST_DIR}/kelvocluster_test.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/hostile_output_test.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/result_encoding_test.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/ChildProcess.cpp")
  target_include_directories(tools_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}")
  target_link_libraries(tools_tests PRIVATE kelvo_test_support GTest::gtest_main
    nlohmann_json::nlohmann_json pugixml::pugixml)
  target_compile_definitions(tools_tests PRIVATE
    KELVOCLUSTER_BIN="$<TARGET_FILE:kelvocluster>")
  add_dependencies(tools_tests kelvocluster)
  if(TARGET default_lexicon)
    add_dependencies(tools_tests default_lexicon)
  endif()
  gtest_discover_tests(tools_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")

  # The program's own classes, linked in, where a child process could not
  # show what they do (the order threads finish in, the window ahead).
  add_executable(tools_unit_tests
    "${CMAKE_CURRENT_LIST_DIR}/input_collector_test.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/read_ahead_test.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/signature_set_test.cpp")
  target_link_libraries(tools_unit_tests PRIVATE kelvocluster_common kelvo_test_support
    GTest::gtest_main)
  gtest_discover_tests(tools_unit_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1" LABELS tools)
endif()
