# The shared library's dynamic symbol table holds exactly the ten exports.
find_program(KELVO_NM nm)
# Sanitizer runtimes add symbols of their own, so the check runs in normal builds.
if(KELVO_NM AND NOT WIN32 AND NOT KELVO_SANITIZE)
  add_test(NAME exported_symbols
    COMMAND ${CMAKE_COMMAND} -DNM=${KELVO_NM} -DLIBRARY=$<TARGET_FILE:KelvoCluster>
            -P "${CMAKE_CURRENT_LIST_DIR}/check_exports.cmake")
endif()

# A C program that links the shared library and calls every export.
add_executable(c_api_smoke "${CMAKE_CURRENT_LIST_DIR}/c_api_smoke.c")
set_target_properties(c_api_smoke PROPERTIES C_STANDARD 99)
target_link_libraries(c_api_smoke PRIVATE KelvoCluster)
if(TARGET default_lexicon)
  add_dependencies(c_api_smoke default_lexicon)
endif()
add_test(NAME c_api_smoke COMMAND c_api_smoke "${KELVO_LEXICON_DIR}")
