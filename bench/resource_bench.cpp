// Resource program (not a timed benchmark): runs one hostile workload through
// the C interface in a private working directory with the default lexicon,
// checks that the result is right, and prints what it did. Peak memory and
// time are taken from outside, by running it under /usr/bin/time -v (see
// tests/fuzz/resource_table.sh and docs/ROBUSTNESS.md).
//
// Usage: resource_bench CASE
//   repeated-char   one text of 720000 bytes, a single GB2312 character repeated
//   random-gb2312   one text of 720000 bytes of random GB2312 characters
//   tokens-60m      60,000,000 tokens in documents of 999 bytes; the build that
//                   the main engine runs by itself past 50,000,000 tokens fires
//   long-signature  documents under a signature of 100,000 bytes
//   empty-docs      100,000 empty documents
// Exit status 0 when the workload ran and its result checked out.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "../tests/fuzz/ResultFileCheck.h"
#include "BenchWorkdir.h"
#include "KelvoCluster.h"
#include "interface/GlobalState.h"
#include "lexicon/CUnigram.h"
#include "lexicon/CWordList.h"
#include "lexicon/LexiconFiles.h"
#include "lexicon/SegmentText.h"

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& why) {
  std::fprintf(stderr, "resource_bench: %s\n", why.c_str());
  return 1;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Asks for the result and reads it back; the number of listed clusters, or
// -1 when the call fails or the file is not well formed.
long ResultClusters(kelvo_fuzz::ResultFile* result) {
  if (!CLUS_GetLatestResult("result.xml")) return -1;
  std::string error;
  if (!kelvo_fuzz::ParseResultFile(ReadAll("result.xml"), result, &error)) {
    std::fprintf(stderr, "result file: %s\n", error.c_str());
    return -1;
  }
  return static_cast<long>(result->clusters.size());
}

bool BlockFilesLeft() {
  for (const auto& entry : fs::directory_iterator("."))
    if (entry.path().filename().string().rfind("block.idx", 0) == 0) return true;
  return false;
}

// Two-character ordinary words of the default lexicon, in id order.
std::vector<std::string> OrdinaryWords(size_t wanted) {
  std::vector<std::string> words;
  kelvo::CWordList list;
  kelvo::CUnigram classes;
  std::FILE* file = std::fopen(kelvo::kWordListFileName, "rb");
  if (file == nullptr || !list.Load(file)) return words;
  file = std::fopen(kelvo::kClassFileName, "rb");
  if (file == nullptr || !classes.Load(file)) return words;
  for (int32_t id = 0; id < list.wordCount() && words.size() < wanted; ++id) {
    const std::string w = list.GetWord(id);
    if (w.size() == 4 && static_cast<unsigned char>(w[0]) >= 0xB0 &&
        static_cast<unsigned char>(w[2]) >= 0xB0 && classes.GetClass(id) == kelvo::kOrdinaryWord)
      words.push_back(w);
  }
  return words;
}

int LongText(const std::string& text) {
  if (!CLUS_AddContent(text.c_str(), "long")) return Fail("the 720000-byte text is refused");
  if (!CLUS_AddContent("\xD6\xD0\xB9\xFA", "short")) return Fail("a short text is refused");
  kelvo_fuzz::ResultFile result;
  const long clusters = ResultClusters(&result);
  if (clusters < 0) return Fail("no well-formed result");
  std::printf("bytes %zu, clusters %ld\n", text.size(), clusters);
  return 0;
}

int RepeatedCharacter() {
  std::string text;
  while (text.size() < 720000) text += "\xD6\xD0";
  return LongText(text);
}

int RandomGb2312() {
  std::mt19937 random(20240601);
  std::string text;
  while (text.size() < 720000) {
    text += static_cast<char>(0xB0 + random() % (0xD7 - 0xB0));
    text += static_cast<char>(0xA1 + random() % (0xFE - 0xA1 + 1));
  }
  return LongText(text);
}

// Documents on 100 topics, each topic with 12 phrases of two or three of its
// 30 words: a document strings phrases of one topic and common words
// together without spaces, with a full-width comma now and then, up to 999
// bytes, so that it goes to the main engine unchanged.
class DocumentMaker {
 public:
  explicit DocumentMaker(const std::vector<std::string>& words) : words_(words), phrases_(100) {
    for (size_t t = 0; t < 100; ++t) {
      for (int k = 0; k < 12; ++k) {
        std::string p;
        for (int n = 2 + static_cast<int>(random_() % 2); n > 0; --n)
          p += words_[t * 30 + random_() % 30];
        phrases_[t].push_back(p);
      }
    }
  }
  static constexpr size_t kWordsNeeded = 4000;

  const std::string& Next() {
    const size_t topic = random_() % 100;
    text_.clear();
    for (int item = 0;; ++item) {
      std::string piece =
          random_() % 10 < 7 ? phrases_[topic][random_() % 12] : words_[3000 + random_() % 1000];
      if (item % 8 == 7) piece += "\xA3\xAC";
      if (text_.size() + piece.size() > 999) break;
      text_ += piece;
    }
    return text_;
  }

 private:
  const std::vector<std::string>& words_;
  std::mt19937 random_{7};
  std::vector<std::vector<std::string>> phrases_;
  std::string text_;
};

int SixtyMillionTokens() {
  const std::vector<std::string> words = OrdinaryWords(DocumentMaker::kWordsNeeded);
  if (words.size() < DocumentMaker::kWordsNeeded)
    return Fail("the default lexicon has too few ordinary words");
  DocumentMaker maker(words);
  const int64_t target = 60000000;
  const kelvo::CPDAT& trie = *kelvo::Globals().mainEngine.trie();
  std::vector<int32_t> ids;
  std::vector<char> cut;
  long documents = 0, firstBatchDocuments = 0;
  int64_t tokens = 0;
  while (tokens < target) {
    const std::string& text = maker.Next();
    tokens += kelvo::SegmentText(trie, text.c_str(), &ids, &cut);
    const int32_t before = kelvo::Globals().mainEngine.tokenCount();
    ++documents;
    if (!CLUS_AddContent(text.c_str(), std::to_string(documents).c_str()))
      return Fail("document " + std::to_string(documents) + " is refused");
    if (kelvo::Globals().mainEngine.tokenCount() < before) {  // the batch ended: the build ran
      firstBatchDocuments = documents;
      std::printf("automatic build with document %ld at %lld tokens: %zu clusters kept\n",
                  documents, static_cast<long long>(tokens),
                  kelvo::Globals().mainEngine.clusters().size());
      if (kelvo::Globals().mainEngine.clusters().empty())
        return Fail("the automatic build made no cluster");
    }
  }
  if (firstBatchDocuments == 0) return Fail("the automatic build did not run");
  kelvo_fuzz::ResultFile result;
  const long clusters = ResultClusters(&result);
  if (clusters <= 0) return Fail("the result holds no cluster");
  if (BlockFilesLeft()) return Fail("block files are left after the result");
  long early = 0, late = 0;
  for (const auto& c : result.clusters) {
    for (const std::string& doc : c.docs) (std::stol(doc) <= firstBatchDocuments ? early : late)++;
  }
  std::printf(
      "documents %ld, tokens %lld, clusters listed %ld of %ld, listed documents "
      "%ld of the first batch and %ld of the second\n",
      documents, static_cast<long long>(tokens), clusters, result.clusnum, early, late);
  return 0;
}

int LongSignature() {
  const std::vector<std::string> words = OrdinaryWords(DocumentMaker::kWordsNeeded);
  if (words.size() < DocumentMaker::kWordsNeeded)
    return Fail("the default lexicon has too few ordinary words");
  DocumentMaker maker(words);
  // Every fourth of 2000 documents under the long signature.
  const std::string signature(100000, 's');
  for (int i = 0; i < 2000; ++i) {
    const std::string number = std::to_string(i + 1);
    if (!CLUS_AddContent(maker.Next().c_str(), i % 4 == 0 ? signature.c_str() : number.c_str()))
      return Fail("document " + number + " is refused");
  }
  if (CLUS_AddContent(std::string(720001, 'a').c_str(), signature.c_str()))
    return Fail("a text over 720000 bytes is taken");
  if (std::string(CLUS_GetLastErrMsg()).size() != 9999)
    return Fail("the too-huge message is not cut to 9999 bytes");
  kelvo_fuzz::ResultFile result;
  const long clusters = ResultClusters(&result);
  if (clusters <= 0) return Fail("the result holds no cluster");
  bool listed = false;
  for (const auto& c : result.clusters)
    for (const std::string& doc : c.docs) listed = listed || doc == signature;
  if (!listed) return Fail("the long signature is not listed");
  std::printf("clusters %ld, result file %zu bytes\n", clusters, ReadAll("result.xml").size());
  return 0;
}

int EmptyDocuments() {
  for (int i = 0; i < 100000; ++i) {
    if (!CLUS_AddContent("", std::to_string(i + 1).c_str()))
      return Fail("an empty text is refused");
  }
  kelvo_fuzz::ResultFile result;
  if (ResultClusters(&result) < 0) return Fail("no well-formed result");
  std::printf("clusnum %ld, clusters listed %zu\n", result.clusnum, result.clusters.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: resource_bench repeated-char|random-gb2312|tokens-60m|long-signature|"
                 "empty-docs\n");
    return 2;
  }
  const std::string which = argv[1];
  const kelvo_bench::BenchWorkdir dir(kelvo_bench::LexiconDir());
  if (!dir.ready()) return Fail("no working directory with the lexicon");

  const auto start = std::chrono::steady_clock::now();
  int status = 2;
  if (!CLUS_Init()) {
    status = Fail("CLUS_Init failed; is the default lexicon built?");
  } else if (which == "repeated-char") {
    status = RepeatedCharacter();
  } else if (which == "random-gb2312") {
    status = RandomGb2312();
  } else if (which == "tokens-60m") {
    status = SixtyMillionTokens();
  } else if (which == "long-signature") {
    status = LongSignature();
  } else if (which == "empty-docs") {
    status = EmptyDocuments();
  } else {
    status = Fail("unknown case " + which);
  }
  CLUS_Exit();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s: %s in %.2f s\n", which.c_str(), status == 0 ? "ok" : "FAILED", seconds);
  return status;
}
