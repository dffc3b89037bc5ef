# kelvocluster-server as a real process: its HTTP API through python3-requests
# (answers validated against its openapi.json with python3-jsonschema), and
# its page in headless Chromium through chromedriver and python3-selenium.
# Each is skipped when its Debian packages are missing.
set(KELVO_SYSTEM_PYTHON /usr/bin/python3)
if(TARGET kelvocluster-server AND NOT WIN32)
  set(kelvo_server_env
    "KELVO_SERVER_BIN=$<TARGET_FILE:kelvocluster-server>"
    "KELVO_TOOL_BIN=$<TARGET_FILE:kelvocluster>"
    "KELVO_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "KELVO_LEXICON=${KELVO_LEXICON_DIR}"
    "PYTHONDONTWRITEBYTECODE=1")
  add_test(NAME server_api
    COMMAND sh -c "\"$0\" -c 'import pytest, requests, jsonschema' 2>/dev/null || exit 77; exec \"$0\" -m pytest -q -p no:cacheprovider \"$1\""
            ${KELVO_SYSTEM_PYTHON} "${CMAKE_CURRENT_LIST_DIR}/test_api.py"
    WORKING_DIRECTORY "${CMAKE_CURRENT_LIST_DIR}")
  add_test(NAME server_hostile_clients
    COMMAND sh -c "\"$0\" -c 'import pytest, requests, jsonschema' 2>/dev/null || exit 77; exec \"$0\" -m pytest -q -p no:cacheprovider \"$1\""
            ${KELVO_SYSTEM_PYTHON} "${CMAKE_CURRENT_LIST_DIR}/test_hostile_clients.py"
    WORKING_DIRECTORY "${CMAKE_CURRENT_LIST_DIR}")
  # Its figures (connections held, times) are printed, for docs/ROBUSTNESS.md.
  add_test(NAME server_slow_client_load
    COMMAND sh -c "\"$0\" -c 'import pytest, requests, jsonschema' 2>/dev/null || exit 77; exec \"$0\" -m pytest -q -p no:cacheprovider \"$1\""
            ${KELVO_SYSTEM_PYTHON} "${CMAKE_CURRENT_LIST_DIR}/test_slow_client_load.py"
    WORKING_DIRECTORY "${CMAKE_CURRENT_LIST_DIR}")
  add_test(NAME server_page
    COMMAND sh -c "\"$0\" -c 'import pytest, requests, selenium' 2>/dev/null && command -v chromedriver >/dev/null && command -v chromium >/dev/null || exit 77; exec \"$0\" -m pytest -q -p no:cacheprovider \"$1\""
            ${KELVO_SYSTEM_PYTHON} "${CMAKE_CURRENT_LIST_DIR}/test_page.py"
    WORKING_DIRECTORY "${CMAKE_CURRENT_LIST_DIR}")
  set_tests_properties(server_api server_hostile_clients server_slow_client_load server_page
    PROPERTIES
    ENVIRONMENT "${kelvo_server_env}"
    SKIP_RETURN_CODE 77
    TIMEOUT 600
    LABELS server)
  if(TARGET default_lexicon)
    add_dependencies(kelvocluster-server default_lexicon)
  endif()
endif()
