# Fails unless `nm -D --defined-only LIBRARY` lists exactly the ten exports.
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
list(SORT names)
set(expected CLUS_AddContent CLUS_AddFile CLUS_CleanData CLUS_Exit CLUS_GetLastErrMsg
  CLUS_GetLatestResult CLUS_Init CLUS_SetParameter strlwr strupr)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "exported: ${names}\nexpected: ${expected}")
endif()
