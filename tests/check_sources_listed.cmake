# Fails when a source file in the tree is missing from the CMake lists that
# build it (sources are listed, not globbed, so a new file must be added by
# hand; this catches the file that was not). Run by ctest as sources_listed
# with ROOT (the source tree) and LISTED (every listed file, absolute, joined
# by "|").
cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)
string(REPLACE "|" ";" listed "${LISTED}")
file(GLOB present
  "${ROOT}/library/*/*.cpp" "${ROOT}/host/src/*.cpp"
  "${ROOT}/tests/lexicon/*_test.cpp" "${ROOT}/tests/engine/*_test.cpp"
  "${ROOT}/tests/interface/*_test.cpp" "${ROOT}/bench/*_bench.cpp")
set(missing "")
foreach(f ${present})
  if(NOT f IN_LIST listed)
    list(APPEND missing "${f}")
  endif()
endforeach()
if(missing)
  string(REPLACE ";" "\n  " shown "${missing}")
  message(FATAL_ERROR "not in any CMake source list:\n  ${shown}")
endif()
