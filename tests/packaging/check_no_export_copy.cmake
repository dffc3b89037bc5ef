# Fails when PROGRAM defines one of the library's exported functions itself
# (CLUS_*, the functions of include/KelvoCluster.h) instead of taking them
# from the shared library. Run as cmake -DNM=... -DPROGRAM=... -P this file.
execute_process(COMMAND "${NM}" --defined-only "${PROGRAM}" OUTPUT_VARIABLE symbols
  RESULT_VARIABLE status ERROR_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "[0-9a-f]+ [TtWw] CLUS_[A-Za-z]+" copies "${symbols}")
if(copies)
  string(REPLACE ";" "\n  " shown "${copies}")
  message(FATAL_ERROR "${PROGRAM} holds its own copy of the library's exports (an internal "
    "archive with the interface objects is linked in; link kelvo_lexicon_recipe, whose archive "
    "has only the base and lexicon layers):\n  ${shown}")
endif()
