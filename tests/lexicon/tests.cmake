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
# The default recipe's sources, which the builder's warnings name.
if(TARGET lexicon_tests AND TARGET kelvo-lexicon)
  include("${PROJECT_SOURCE_DIR}/cmake/DefaultLexiconRecipe.cmake")
  target_compile_definitions(lexicon_tests PRIVATE
    KELVO_RECIPE_STOPWORDS="${KELVO_LEXICON_STOPWORDS}" KELVO_RECIPE_GENRE="${KELVO_LEXICON_GENRE}"
    KELVO_RECIPE_IDF="${KELVO_LEXICON_IDF}")
endif()
