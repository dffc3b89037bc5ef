# Fails unless the DLL's export table (x86_64-w64-mingw32-objdump -p) names
# exactly the ten exports, undecorated, and the DLL needs no DLL but the
# system's own (the compiler's run times are linked in).
#   cmake -DOBJDUMP=... -DLIBRARY=KelvoCluster.dll -P check_dll.cmake
include("${CMAKE_CURRENT_LIST_DIR}/../support/ExportedNames.cmake")

execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${LIBRARY}")
endif()

# The name table: lines "[   n] NAME" after "[Ordinal/Name Pointer] Table".
string(FIND "${out}" "[Ordinal/Name Pointer] Table" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${LIBRARY} has no export name table")
endif()
string(SUBSTRING "${out}" ${start} -1 table)
string(REGEX REPLACE "\n[ \t]*\n.*$" "" table "${table}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" entries "${table}")
set(names)
foreach(e ${entries})
  string(REGEX REPLACE "^\\[ *[0-9]+\\] " "" name "${e}")
  list(APPEND names "${name}")
endforeach()
kelvo_expect_exported_names("${names}")

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${out}")
foreach(i ${imports})
  string(REGEX REPLACE "^DLL Name: " "" dll "${i}")
  string(TOLOWER "${dll}" dll)
  if(NOT dll MATCHES "^(kernel32|msvcrt|user32|advapi32)\\.dll$")
    message(FATAL_ERROR "${LIBRARY} needs ${dll}, which Windows does not have")
  endif()
endforeach()
message(STATUS "${LIBRARY}: the ten exports; imports ${imports}")
