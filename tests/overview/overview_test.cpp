// The overview through its C++ interface, on the sample corpus clustered by
// the real library with the real lexicon.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "KelvoOverview.h"
#include "SampleCorpus.h"
#include "support/TempWorkdir.h"

namespace {

using kelvo_overview::Document;
using kelvo_overview::Options;
using kelvo_overview::Overview;
using kelvo_overview::PhraseCluster;
using kelvo_overview::Result;
using kelvo_test::Sample;

// Opens the lexicon again on each call, so two calls give two independent objects. EXPECT_NE
// records a failure but still returns the null pointer, which is why the tests that keep the
// pointer assert on it before use.
std::unique_ptr<Overview> OpenDefault() {
  std::string error;
  std::unique_ptr<Overview> overview = Overview::Open(kelvo_test::DefaultLexiconDir(), &error);
  EXPECT_NE(overview, nullptr) << error;
  return overview;
}

// The check has to be an EXPECT, since a fatal gtest assertion can only stand in a function
// returning void. After a failed build the caller still goes on with whatever the result holds.
Result BuildOrFail(const Overview& overview, const std::vector<Document>& documents,
                   const std::vector<PhraseCluster>& clusters, const Options& options) {
  Result result;
  std::string error;
  EXPECT_TRUE(overview.Build(documents, clusters, options, &result, &error)) << error;
  return result;
}

// Every document is in exactly one topic or in Other; scores lie in 0..1
// and fall within each topic; topics come largest first.
void ExpectPartition(const Result& result, size_t documentCount) {
  // One counter per document, raised both by topics and by Other, so that a lost document ends at
  // 0 and one placed twice at 2.
  std::vector<int> seen(documentCount, 0);
  // The largest size_t lets the first topic pass the size comparison, whatever its size.
  size_t previous = SIZE_MAX;
  for (const kelvo_overview::Topic& topic : result.topics) {
    EXPECT_FALSE(topic.documents.empty());
    EXPECT_FALSE(topic.label.empty());
    EXPECT_LE(topic.documents.size(), previous);
    previous = topic.documents.size();
    EXPECT_GE(topic.score, 0.0);
    EXPECT_LE(topic.score, 1.0);
    for (size_t i = 0; i < topic.documents.size(); ++i) {
      // Fatal because the index is used on seen in the next statement. It leaves this helper but
      // not the calling test, which goes on.
      ASSERT_LT(topic.documents[i].document, documentCount);
      ++seen[topic.documents[i].document];
      EXPECT_GE(topic.documents[i].score, 0.0);
      EXPECT_LE(topic.documents[i].score, 1.0);
      if (i > 0) {
        // Equal neighbours are allowed, so ties pass in either order.
        EXPECT_LE(topic.documents[i].score, topic.documents[i - 1].score);
      }
    }
  }
  // Other holds plain document indexes without scores, so the range is all there is to check
  // before counting.
  for (const size_t d : result.other) {
    ASSERT_LT(d, documentCount);
    ++seen[d];
  }
  for (size_t d = 0; d < documentCount; ++d) EXPECT_EQ(seen[d], 1) << "document " << d;
}

TEST(Overview, SampleComesOutAsItsTopicsNamedByTheirPhrases) {
  auto overview = OpenDefault();
  ASSERT_NE(overview, nullptr);
  const auto& sample = Sample();
  // Default options, so the number of topics is not asked for and the bounds below test what the
  // library finds itself.
  const Result result = BuildOrFail(*overview, sample.documents, sample.clusters, Options());
  ExpectPartition(result, sample.documents.size());
  // Six topics in the corpus: within one of six, each topic mostly one of them.
  EXPECT_GE(result.topics.size(), 5u);
  EXPECT_LE(result.topics.size(), 7u);
  // Documents that belong to the most frequent sample topic of their group, summed over the
  // groups.
  size_t agreeing = 0;
  for (const kelvo_overview::Topic& topic : result.topics) {
    std::map<std::string, size_t> count;
    size_t best = 0;
    for (const auto& d : topic.documents) {
      // The count is raised first and its new value compared, so best ends as the size of the
      // largest sample topic in this group. Documents of topics A, A, B give counts 1, 2, 1 and
      // leave best at 2.
      best = std::max(best,
                      ++count[kelvo_test::SampleTopicOf(sample.documents[d.document].signature)]);
    }
    agreeing += best;
    // A topic's label words are phrases of its own clusters.
    std::set<std::string> phrases;
    for (const long id : topic.clusters) {
      for (const PhraseCluster& c : sample.clusters) {
        // Only the first phrase of a cluster may name a topic here. Clusters without a label are
        // passed over, as label[0] would not exist.
        if (c.id == id && !c.label.empty()) phrases.insert(c.label[0]);
      }
    }
    std::set<size_t> inTopic;
    for (const auto& d : topic.documents) inTopic.insert(d.document);
    for (const std::string& word : topic.label) {
      // The set holds a phrase once even if several clusters share it, so the count is 1 for a
      // known phrase and 0 for a foreign one.
      EXPECT_EQ(phrases.count(word), 1u);
      // ... and found in the texts of no fewer of the topic's documents than
      // of others' (a phrase of one topic's cluster that the texts of other
      // topics use more does not name it).
      size_t inside = 0;
      size_t outside = 0;
      for (size_t d = 0; d < sample.documents.size(); ++d) {
        // A document counts once however often the word occurs in its text, so long texts weigh no
        // more than short ones.
        if (sample.documents[d].text.find(word) == std::string::npos) continue;
        // The conditional picks one of the two counters itself, not a copy of it, and the
        // increment applies to that one.
        ++(inTopic.count(d) ? inside : outside);
      }
      EXPECT_GE(inside, outside) << "topic " << agreeing;
    }
  }
  // Integer arithmetic: for 39 documents the bound is 312 / 10 = 31 in agreement.
  EXPECT_GE(agreeing, sample.documents.size() * 8 / 10);
  // For 39 documents at most 3 may be left in Other, so a result that avoids mistakes by placing
  // little fails.
  EXPECT_LE(result.other.size(), sample.documents.size() / 10);
}

TEST(Overview, SameInputSameTopics) {
  auto overview = OpenDefault();
  ASSERT_NE(overview, nullptr);
  const auto& sample = Sample();
  for (const int topics : {0, 3}) {
    Options options;
    options.topics = topics;
    const std::string first = kelvo_overview::FormatOverviewJson(
        BuildOrFail(*overview, sample.documents, sample.clusters, options), nullptr);
    // The second build runs on a newly opened overview, so neither state kept from the first build
    // nor a difference between two loads may change the text.
    const std::string second = kelvo_overview::FormatOverviewJson(
        BuildOrFail(*OpenDefault(), sample.documents, sample.clusters, options), nullptr);
    EXPECT_EQ(first, second) << "topics " << topics;
  }
}

// Sets KELVO_THREADS for the builds that follow.
void SetThreads(const char* value) {
#if defined(_WIN32)
  _putenv_s("KELVO_THREADS", value);
#else
  // The last argument overwrites an existing value. With 0 the second and later calls would leave
  // the first thread count in place.
  setenv("KELVO_THREADS", value, 1);
#endif
}

// Enough copies of the sample that the documents are shared out among
// threads in uneven runs; the topics are the same for every count.
TEST(Overview, SameTopicsForEveryThreadCount) {
  auto overview = OpenDefault();
  ASSERT_NE(overview, nullptr);
  const auto& sample = Sample();
  std::vector<Document> documents;
  std::vector<PhraseCluster> clusters;
  // With the sample's 39 documents this makes 2340.
  for (size_t copy = 0; copy < 60; ++copy) {
    const size_t offset = documents.size();
    documents.insert(documents.end(), sample.documents.begin(), sample.documents.end());
    // Taken by value, so shifting the members leaves the shared sample untouched. The cluster ids
    // are not changed and repeat from copy to copy.
    for (PhraseCluster c : sample.clusters) {
      // Members are indexes into the document list, so they must move with their copy: member 5 of
      // the second copy becomes 44.
      for (size_t& m : c.members) m += offset;
      clusters.push_back(std::move(c));
    }
  }
  for (const int topics : {0, 6}) {
    Options options;
    options.topics = topics;
    std::string first;
    // The single-threaded run comes first and is the text that the runs with 7 and 3 threads are
    // compared with.
    for (const char* threads : {"1", "7", "3"}) {
      SetThreads(threads);
      const Result result = BuildOrFail(*overview, documents, clusters, options);
      ExpectPartition(result, documents.size());
      const std::string json = kelvo_overview::FormatOverviewJson(result, nullptr);
      if (first.empty()) first = json;
      EXPECT_EQ(json, first) << "topics " << topics << ", threads " << threads;
    }
  }
  // The environment belongs to the whole process, so a count left here would also apply to tests
  // that run later.
  SetThreads("");
}

TEST(Overview, AskedNumberOfTopicsAndSmallestSizeAreKept) {
  auto overview = OpenDefault();
  ASSERT_NE(overview, nullptr);
  const auto& sample = Sample();
  struct Case {
    int topics;
    int minTopicSize;
    size_t fewestTopics;  // the count may fall short by one when a topic empties
  };
  // In the last two cases a smallest size is set as well, which may cost topics, so just one has
  // to remain.
  const Case cases[] = {{1, 0, 1},  {2, 0, 2}, {4, 0, 3}, {6, 0, 5},
                        {10, 0, 9}, {0, 8, 1}, {6, 6, 1}};
  for (const Case& c : cases) {
    Options options;
    options.topics = c.topics;
    options.minTopicSize = c.minTopicSize;
    const Result result = BuildOrFail(*overview, sample.documents, sample.clusters, options);
    SCOPED_TRACE("topics " + std::to_string(c.topics) + " min " + std::to_string(c.minTopicSize));
    ExpectPartition(result, sample.documents.size());
    // With 0 topics asked there is no upper bound to check.
    if (c.topics > 0) {
      EXPECT_LE(result.topics.size(), static_cast<size_t>(c.topics));
    }
    EXPECT_GE(result.topics.size(), c.fewestTopics);
    for (const auto& topic : result.topics) {
      EXPECT_GE(topic.documents.size(), static_cast<size_t>(c.minTopicSize));
    }
  }
}

TEST(Overview, DegenerateInputsGiveEmptyOrOtherOnly) {
  auto overview = OpenDefault();
  ASSERT_NE(overview, nullptr);
  const auto& sample = Sample();
  // No documents; documents but no clusters; texts without a Chinese word
  // (Latin, empty, digits, a lone lead byte, junk bytes with a NUL);
  // clusters without members.
  const std::vector<Document> none;
  // The length given for the last text keeps its NUL byte; built from the literal alone, the
  // string would end before it.
  const std::vector<Document> latin = {{"a", "hello world"},
                                       {"b", ""},
                                       {"c", "12 34 56"},
                                       {"d", "\x81"},
                                       {"e", std::string("\xff\xfe\x00\x81", 4)}};
  const std::vector<PhraseCluster> empty = {{7, {"x"}, {}}, {8, {}, {}}};
  struct Case {
    const char* name;
    const std::vector<Document>* documents;
    const std::vector<PhraseCluster>* clusters;
  };
  const std::vector<PhraseCluster> noClusters;
  // The second case has real texts, so the lack of clusters alone must be enough to leave every
  // document in Other.
  const Case cases[] = {{"nothing", &none, &noClusters},
                        {"no clusters", &sample.documents, &noClusters},
                        {"no words", &latin, &empty}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Asking for 4 topics must not force any into being when there is nothing to build them from.
    for (const int topics : {0, 4}) {
      Options options;
      options.topics = topics;
      const Result result = BuildOrFail(*overview, *c.documents, *c.clusters, options);
      ExpectPartition(result, c.documents->size());
      EXPECT_TRUE(result.topics.empty());
      EXPECT_EQ(result.other.size(), c.documents->size());
    }
  }
}

TEST(Overview, BadInputFailsWithReason) {
  auto overview = OpenDefault();
  ASSERT_NE(overview, nullptr);
  const auto& sample = Sample();
  std::vector<PhraseCluster> outside = sample.clusters;
  // The size of the list is the first index past its end: with 39 documents the valid members are
  // 0 to 38.
  outside.back().members.push_back(sample.documents.size());
  struct Case {
    const char* name;
    const std::vector<PhraseCluster>* clusters;
    Options options;
    const char* reason;
  };
  Options negative;
  negative.topics = -1;
  Options negativeSize;
  negativeSize.minTopicSize = -3;
  // The reason spells out the sample's size, so this text must change when documents are added to
  // or removed from the sample.
  const Case cases[] = {{"member outside", &outside, Options(), "names document 39 of 39"},
                        {"negative topics", &sample.clusters, negative, "negative"},
                        {"negative size", &sample.clusters, negativeSize, "negative"}};
  for (const Case& c : cases) {
    Result result;
    // Marker entries: if a failing build cleared or filled the result, the size checked below
    // would no longer be 3.
    result.other = {1, 2, 3};
    std::string error;
    EXPECT_FALSE(overview->Build(sample.documents, *c.clusters, c.options, &result, &error))
        << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(result.other.size(), 3u) << c.name << ": the result is left alone";
  }
}

TEST(Overview, OpenFailsOnMissingOrDamagedLexicon) {
  kelvo_test::TempWorkdir workdir;
  // An empty folder, then one with a truncated trie.
  std::string error;
  EXPECT_EQ(Overview::Open(workdir.path(), &error), nullptr);
  EXPECT_NE(error.find("Dict.pdat"), std::string::npos) << error;
  kelvo_test::WriteFile(workdir.path() + "/Dict.pdat", std::string(100, '\0'));
  // Cleared so that the message of the previous failure cannot satisfy the next search.
  error.clear();
  EXPECT_EQ(Overview::Open(workdir.path(), &error), nullptr);
  EXPECT_NE(error.find("Dict.pdat"), std::string::npos) << error;
  const std::string pdat = kelvo_test::ReadFile(kelvo_test::DefaultLexiconDir() + "/Dict.pdat");
  // The genuine trie replaces the damaged one, so that loading gets past it and the failure can
  // come from the word list.
  kelvo_test::WriteFile(workdir.path() + "/Dict.pdat", pdat);
  kelvo_test::WriteFile(workdir.path() + "/Dict.wordlist", "\x01\x02");
  error.clear();
  EXPECT_EQ(Overview::Open(workdir.path(), &error), nullptr);
  EXPECT_NE(error.find("Dict.wordlist"), std::string::npos) << error;
}

}  // namespace
