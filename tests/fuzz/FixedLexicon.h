// The dictionaries the lexicon fuzz targets walk: a small fixed trie built
// at start-up from a few dozen words (Chinese words sharing prefixes, Latin
// words, delimiters, numbers, bytes that are not GB2312), and the build's
// default lexicon when it is present.
#ifndef KELVO_TESTS_FUZZ_FIXEDLEXICON_H_
#define KELVO_TESTS_FUZZ_FIXEDLEXICON_H_

#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "lexicon/CPDAT.h"
#include "lexicon/LexiconFiles.h"
#include "support/TempWorkdir.h"

namespace kelvo_fuzz {

// The fixed word list, one word per entry, numbered in this order.
inline const std::vector<std::string>& FixedWords() {
  static const std::vector<std::string> words = {
      "\xD6\xD0",                  // zhong
      "\xD6\xD0\xB9\xFA",          // zhongguo: a word that continues a word
      "\xD6\xD0\xB9\xFA\xC8\xCB",  // zhongguoren
      "\xC8\xCB\xC3\xF1",          // renmin
      "\xC8\xCB",                  // ren
      "\xB9\xFA\xBC\xD2",          // guojia
      "\xB5\xDA\xD2\xBB",          // diyi
      "\xC4\xEA",                  // nian
      "\xCA\xC0\xBD\xE7\xB1\xAD",  // shijiebei: its prefixes are no words
      "\xA3\xB1\xA3\xB2",          // full-width 12
      "\xA1\xA1",                  // ideographic space
      "a",
      "ab",
      "abcd",  // abc is a prefix but no word
      "x-y",   // a delimiter inside a word
      "-",
      "--",
      ".",
      "3.14",
      "100%",
      "2010",
      "(",
      "#include",
      "a\xD6\xD0",  // Latin then Chinese
      "\xD6\xD0z",  // Chinese then Latin
      "\x80\x80",   // lead bytes outside GB2312
      "\xFF\xFE\xFF",
      "\xA1",    // a lone lead byte: a one-byte character at a text's end
      "ab\x81",  // ends in a lone lead byte
      "\x7F\x01",
      "~",
      "_x_",
  };
  return words;
}

// The trie of FixedWords(), built once with CPDAT::BuildFromWordList.
inline const kelvo::CPDAT& FixedTrie() {
  static const std::unique_ptr<kelvo::CPDAT> trie = [] {
    std::string list;
    for (const std::string& w : FixedWords()) list += w + "\n";
    const std::string path = ScratchPath("fixed-words.txt");
    kelvo_test::WriteFile(path, list);
    auto built = std::make_unique<kelvo::CPDAT>();
    if (built->BuildFromWordList(path.c_str()) != static_cast<int32_t>(FixedWords().size()))
      CheckFailed("the fixed trie does not build", __FILE__, __LINE__);
    return built;
  }();
  return *trie;
}

// The default lexicon's trie, or nullptr when the build has not made it.
inline const kelvo::CPDAT* DefaultTrie() {
  static const std::unique_ptr<kelvo::CPDAT> trie = [] {
    auto loaded = std::make_unique<kelvo::CPDAT>();
    const std::string path = kelvo_test::DefaultLexiconDir() + "/" + kelvo::kTrieFileName;
    if (!loaded->Load(path.c_str())) loaded.reset();
    return loaded;
  }();
  return trie.get();
}

}  // namespace kelvo_fuzz

#endif  // KELVO_TESTS_FUZZ_FIXEDLEXICON_H_
