# The benchmark programs, each built from <name>.cpp; a new one is added here.
set(KELVO_BENCHMARKS
  build_bench posting_bench report_bench resource_bench segment_bench trie_build_bench)
