# The library's ten exports, for the scripts that read a built library's
# export table (interface/check_exports.cmake, windows/check_dll.cmake).
set(KELVO_EXPORTED_NAMES CLUS_AddContent CLUS_AddFile CLUS_CleanData CLUS_Exit CLUS_GetLastErrMsg
  CLUS_GetLatestResult CLUS_Init CLUS_SetParameter strlwr strupr)

# Fails, naming both lists, unless `names` holds exactly the ten exports, in
# any order.
function(kelvo_expect_exported_names names)
  list(SORT names)
  if(NOT names STREQUAL KELVO_EXPORTED_NAMES)
    message(FATAL_ERROR "exported: ${names}\nexpected: ${KELVO_EXPORTED_NAMES}")
  endif()
endfunction()
