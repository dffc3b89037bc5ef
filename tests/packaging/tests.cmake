# The installed programs call the library through the shared library (the
# package libkelvocluster1), never through a copy of its exports linked in
# with an internal archive such as the lexicon recipe's.
find_program(KELVO_PROGRAM_NM NAMES nm)
foreach(program kelvocluster kelvocluster-server kelvo-lexicon)
  if(TARGET ${program} AND KELVO_PROGRAM_NM AND NOT CMAKE_CROSSCOMPILING)
    add_test(NAME shared_library_exports_${program} COMMAND ${CMAKE_COMMAND}
      -DNM=${KELVO_PROGRAM_NM} -DPROGRAM=$<TARGET_FILE:${program}>
      -P "${CMAKE_CURRENT_SOURCE_DIR}/packaging/check_no_export_copy.cmake")
    set_tests_properties(shared_library_exports_${program} PROPERTIES LABELS packaging)
  endif()
endforeach()
