# Each program's manual page names exactly the long options its --help prints.
foreach(program kelvocluster kelvo-lexicon kelvocluster-server)
  if(TARGET ${program} AND NOT CMAKE_CROSSCOMPILING)
    add_test(NAME man_page_${program} COMMAND ${CMAKE_COMMAND}
      -DPROGRAM=$<TARGET_FILE:${program}> -DMAN_PAGE=${PROJECT_SOURCE_DIR}/man/${program}.1
      -P "${CMAKE_CURRENT_SOURCE_DIR}/man/check_man_page.cmake")
    set_tests_properties(man_page_${program} PROPERTIES LABELS man)
  endif()
endforeach()
