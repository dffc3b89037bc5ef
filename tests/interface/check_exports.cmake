# Fails unless `nm -D --defined-only LIBRARY` lists exactly the ten exports.
include("${CMAKE_CURRENT_LIST_DIR}/../support/ExportedNames.cmake")

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[A-Za-z] [A-Za-z_][A-Za-z0-9_@.]*" entries "${out}")
set(names)
foreach(e ${entries})
  string(REGEX REPLACE "^[A-Za-z] " "" name "${e}")
  string(REGEX REPLACE "@.*$" "" name "${name}")
  # The version node of the version script is an absolute symbol, not code.
  if(NOT name STREQUAL "KELVOCLUSTER_1")
    list(APPEND names ${name})
  endif()
endforeach()
kelvo_expect_exported_names("${names}")
