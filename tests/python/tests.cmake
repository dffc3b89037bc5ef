# The Python binding's tests (python/tests), run by Debian's interpreter and
# pytest against this build's shared library and default lexicon. Skipped
# when /usr/bin/python3 or its pytest is missing.
set(KELVO_SYSTEM_PYTHON /usr/bin/python3)
if(TARGET KelvoCluster AND TARGET default_lexicon AND NOT WIN32)
  set(kelvo_python_env
    "KELVO_BUILD_DIR=${PROJECT_BINARY_DIR}"
    "PYTHONDONTWRITEBYTECODE=1"
    "PYTHONPATH=${PROJECT_SOURCE_DIR}/python")
  if(KELVO_SANITIZE)
    # The instrumented library needs the sanitizer run times loaded first;
    # the interpreter's own allocations are not leak-checked.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
      OUTPUT_VARIABLE kelvo_libasan OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so
      OUTPUT_VARIABLE kelvo_libubsan OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND kelvo_python_env
      "LD_PRELOAD=${kelvo_libasan}:${kelvo_libubsan}"
      "ASAN_OPTIONS=detect_leaks=0")
  endif()
  add_test(NAME python_binding
    COMMAND sh -c "[ -x \"$0\" ] && \"$0\" -c 'import pytest' 2>/dev/null || exit 77; exec \"$0\" -m pytest -q python/tests"
            ${KELVO_SYSTEM_PYTHON}
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
  set_tests_properties(python_binding PROPERTIES
    ENVIRONMENT "${kelvo_python_env}"
    SKIP_RETURN_CODE 77
    TIMEOUT 600)
endif()
