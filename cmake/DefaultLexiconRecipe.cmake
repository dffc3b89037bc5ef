# The sources of the default lexicon (data/README.md), said once: data/
# builds the default lexicon from them with kelvo-lexicon --default-recipe,
# into which tools/kelvo-lexicon compiles them. The word list and idf table
# of the Debian package python3-jieba, the stop words of friso-dict and the
# genre words of data/.
include_guard(GLOBAL)
set(KELVO_LEXICON_WORDS "/usr/lib/python3/dist-packages/jieba/dict.txt"
  CACHE FILEPATH "Word list of the default lexicon (word frequency part-of-speech, UTF-8)")
set(KELVO_LEXICON_STOPWORDS "/usr/share/friso/dict/UTF-8/lex-stopword.lex"
  CACHE FILEPATH "Stop-word list of the default lexicon (one per line, UTF-8)")
set(KELVO_LEXICON_IDF "/usr/lib/python3/dist-packages/jieba/analyse/idf.txt"
  CACHE FILEPATH "Idf table of the default lexicon (word idf, UTF-8)")
set(KELVO_LEXICON_GENRE "${PROJECT_SOURCE_DIR}/data/genre-stop-words.txt"
  CACHE FILEPATH "Second stop-word list of the default lexicon: genre words of news (UTF-8)")
