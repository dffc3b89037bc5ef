# The batch steps against the library's own automatic builds, in one
# process through the internal archives; and the Dask module's tests
# (python/kelvocluster/distributed), skipped when Dask is missing.
find_package(GTest REQUIRED)
include(GoogleTest)
add_executable(batch_tests "${CMAKE_CURRENT_LIST_DIR}/batch_fold_test.cpp")
target_link_libraries(batch_tests PRIVATE kelvo_batch_core kelvo_test_support GTest::gtest_main)
if(TARGET default_lexicon)
  add_dependencies(batch_tests default_lexicon)
endif()
gtest_discover_tests(batch_tests DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1" LABELS batch)


# The library with a small automatic build, for the Dask module's tests.
add_executable(batch_reference "${CMAKE_CURRENT_LIST_DIR}/batch_reference.cpp")
target_link_libraries(batch_reference PRIVATE kelvo_test_support)

# The Dask module against the tool and the library, run by Debian's Python.
if(TARGET KelvoBatch AND TARGET batch_reference AND TARGET kelvocluster AND TARGET default_lexicon AND NOT WIN32
   AND NOT KELVO_SANITIZE AND NOT KELVO_SANITIZE_THREAD)
  add_test(NAME python_distributed
    COMMAND sh -c "[ -x \"$0\" ] && \"$0\" -c 'import pytest, distributed' 2>/dev/null || exit 77; exec \"$0\" -m pytest -q -p no:cacheprovider tests/batch/python"
            /usr/bin/python3
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
  set_tests_properties(python_distributed PROPERTIES
    ENVIRONMENT "KELVO_BUILD_DIR=${PROJECT_BINARY_DIR};PYTHONDONTWRITEBYTECODE=1;PYTHONPATH=${PROJECT_SOURCE_DIR}/python"
    SKIP_RETURN_CODE 77 TIMEOUT 900 LABELS batch)
endif()
