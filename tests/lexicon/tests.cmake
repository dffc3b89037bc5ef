# The lexicon tests also run the lexicon builder program on small fixtures.
if(TARGET lexicon_tests AND TARGET kelvo-lexicon)
  target_compile_definitions(lexicon_tests PRIVATE
    KELVO_LEXICON_TOOL="$<TARGET_FILE:kelvo-lexicon>")
  add_dependencies(lexicon_tests kelvo-lexicon)
endif()
# The derived lexicon of own words, and the labels kelvocluster gives with it.
if(TARGET lexicon_tests AND TARGET kelvo_lexicon_recipe)
  target_link_libraries(lexicon_tests PRIVATE kelvo_lexicon_recipe)
  target_compile_definitions(lexicon_tests PRIVATE KELVO_LEXICON_RECIPE)
  if(TARGET kelvocluster)
    target_compile_definitions(lexicon_tests PRIVATE KELVO_CLUSTER_TOOL="$<TARGET_FILE:kelvocluster>")
    add_dependencies(lexicon_tests kelvocluster)
  endif()
endif()
