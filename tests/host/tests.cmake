# The host layer through its C interface, as a client outside C++ uses it,
# on the sample corpus with the real library, overview and lexicon.
find_package(nlohmann_json QUIET)
if(TARGET KelvoHost AND nlohmann_json_FOUND)
  add_executable(host_tests
    "${CMAKE_CURRENT_LIST_DIR}/host_c_api_test.cpp")
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(OPENCC REQUIRED IMPORTED_TARGET opencc)
  target_link_libraries(host_tests PRIVATE
    KelvoHost kelvo_test_support GTest::gtest_main nlohmann_json::nlohmann_json PkgConfig::OPENCC)
  target_compile_definitions(host_tests PRIVATE
    KELVO_SAMPLE_DIR="${PROJECT_SOURCE_DIR}/examples/sample")
  if(TARGET default_lexicon)
    add_dependencies(host_tests default_lexicon)
  endif()
  gtest_discover_tests(host_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1" LABELS host)
endif()

# The installed layout: the installed tool and library take the installed lexicon.
if(TARGET kelvocluster AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME host_installed_lexicon
    COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/installed_lexicon.sh" "${PROJECT_BINARY_DIR}"
            "${PROJECT_SOURCE_DIR}/examples/sample")
  set_tests_properties(host_installed_lexicon PROPERTIES LABELS host)
endif()

# The C interface compiled as C, the way a client outside C++ uses it.
if(TARGET KelvoHost)
  add_executable(host_c_smoke "${CMAKE_CURRENT_LIST_DIR}/host_c_smoke.c")
  set_target_properties(host_c_smoke PROPERTIES C_STANDARD 99)
  target_link_libraries(host_c_smoke PRIVATE KelvoHost)
  if(TARGET default_lexicon)
    add_dependencies(host_c_smoke default_lexicon)
  endif()
  add_test(NAME host_c_smoke COMMAND host_c_smoke "${KELVO_LEXICON_DIR}"
           "${PROJECT_SOURCE_DIR}/examples/sample")
  set_tests_properties(host_c_smoke PROPERTIES LABELS host)
endif()
