# The lexicon tests also run the lexicon builder program on small fixtures.
if(TARGET lexicon_tests AND TARGET kelvo-lexicon)
  target_compile_definitions(lexicon_tests PRIVATE
    KELVO_LEXICON_TOOL="$<TARGET_FILE:kelvo-lexicon>")
  add_dependencies(lexicon_tests kelvo-lexicon)
endif()
