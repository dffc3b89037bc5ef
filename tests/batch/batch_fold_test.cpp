// Building every batch alone and folding the batches gives the result file
// of the library's own automatic builds, byte for byte, whatever the batch
// size and however the documents are split into partitions; strings that
// are damaged or of another lexicon are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "KelvoBatch.h"
#include "BatchState.h"
#include "KelvoCluster.h"
#include "interface/GlobalState.h"
#include "support/TempWorkdir.h"

namespace {

using Document = std::pair<std::string, std::string>;  // text, signature

// The *.txt files of `dir` in name order, signed by name.
std::vector<Document> ReadCorpus(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".txt") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::vector<Document> docs;
  for (const std::string& name : names)
    docs.emplace_back(kelvo_test::ReadFile(dir + "/" + name), name);
  return docs;
}

// Kept clusters and members per cluster below the interface's least (2000),
// so that every build meets the cap and the trims; 0: as the limits give.
struct EngineLimits {
  int32_t maxClus = 0;
  int32_t maxDoc = 0;
};

void Narrow(kelvo::CParserCore& engine, EngineLimits limits) {
  if (limits.maxClus > 0) engine.setMaxClus(limits.maxClus);
  if (limits.maxDoc > 0) engine.setMaxDoc(limits.maxDoc);
}

// The library's result file for `docs` with its automatic build every
// `batchTokens` tokens.
std::string LibraryResult(const std::vector<Document>& docs, int32_t batchTokens,
                          EngineLimits limits) {
  kelvo_test::TempWorkdir dir;
  dir.LinkDefaultLexicon();
  EXPECT_TRUE(CLUS_Init());
  kelvo::Globals().mainEngine.setAutomaticBuild(batchTokens);
  EXPECT_TRUE(CLUS_SetParameter(1000, 200));
  Narrow(kelvo::Globals().mainEngine, limits);
  for (const Document& d : docs) EXPECT_TRUE(CLUS_AddContent(d.first.c_str(), d.second.c_str()));
  EXPECT_TRUE(CLUS_GetLatestResult(dir.Join("result.xml").c_str()));
  kelvo::Globals().mainEngine.setAutomaticBuild(KB_DEFAULT_BATCH_TOKENS);
  kelvo::Globals().mainEngine.setMaxClus(kelvo::kDefaultListLimit);
  kelvo::Globals().mainEngine.setMaxDoc(kelvo::kDefaultListLimit);
  CLUS_Exit();
  return kelvo_test::ReadFile(dir.Join("result.xml"));
}

struct Bytes {
  KB_Bytes* b;
  explicit Bytes(KB_Bytes* made) : b(made) {}
  ~Bytes() { KB_BytesFree(b); }
  Bytes(Bytes&& o) noexcept : b(o.b) { o.b = nullptr; }
  Bytes(const Bytes&) = delete;
  const unsigned char* data() const { return KB_BytesData(b); }
  size_t size() const { return KB_BytesSize(b); }
};

struct BatchRun {
  std::string labelled;  // labelled in pieces, entries written after
  int32_t batches = 0;
};

// The same documents through the batch steps: `parts` partitions, batches
// cut from the token counts, built alone and folded in order.
BatchRun BatchResult(const std::vector<Document>& docs, int32_t batchTokens, int32_t parts,
                     EngineLimits limits) {
  kelvo_test::TempWorkdir dir;
  dir.LinkDefaultLexicon();
  BatchRun run;
  EXPECT_TRUE(KB_Init()) << KB_GetLastErrMsg();
  EXPECT_TRUE(KB_SetParameter(1000, 200));
  Narrow(kelvo_batch::State().fold, limits);
  std::vector<Bytes> partitions;
  std::vector<int32_t> partitionStart;  // global number of each partition's first document
  std::vector<int32_t> counts;
  const size_t per = (docs.size() + parts - 1) / parts;
  for (size_t i = 0; i < docs.size(); ++i) {
    if (i % per == 0) {
      partitions.emplace_back(KB_PartitionStart());
      partitionStart.push_back(static_cast<int32_t>(i));
    }
    counts.push_back(
        KB_PartitionAdd(partitions.back().b, docs[i].first.c_str(), docs[i].second.c_str()));
  }
  partitionStart.push_back(static_cast<int32_t>(docs.size()));
  std::vector<int32_t> ends(counts.size());
  const int32_t n =
      KB_BatchEnds(counts.data(), static_cast<int32_t>(counts.size()), batchTokens, ends.data());
  run.batches = n;
  int32_t from = 0;
  for (int32_t b = 0; b < n; ++b) {
    std::vector<const unsigned char*> data;
    std::vector<size_t> sizes;
    std::vector<int32_t> first, end, number;
    for (size_t p = 0; p + 1 < partitionStart.size(); ++p) {
      const int32_t lo = std::max(from, partitionStart[p]);
      const int32_t hi = std::min(ends[b], partitionStart[p + 1]);
      if (lo >= hi) continue;
      data.push_back(partitions[p].data());
      sizes.push_back(partitions[p].size());
      first.push_back(lo - partitionStart[p]);
      end.push_back(hi - partitionStart[p]);
      number.push_back(partitionStart[p]);
    }
    Bytes batch(KB_BuildBatch(data.data(), sizes.data(), first.data(), end.data(), number.data(),
                              static_cast<int32_t>(data.size())));
    EXPECT_NE(batch.b, nullptr) << KB_GetLastErrMsg();
    EXPECT_TRUE(KB_FoldBatch(batch.data(), batch.size())) << KB_GetLastErrMsg();
    from = ends[b];
  }
  // Labelled in stretches of 7, as separate processes would, with the word
  // ids of each stretch's members taken from the partitions.
  std::vector<Bytes> entries;
  const int32_t listed = KB_ListedCount();
  for (int32_t i = 0; i < listed; i += 7) {
    const int32_t count = std::min(7, listed - i);
    Bytes list(KB_ListClusters(i, count));
    std::vector<int32_t> numbers(static_cast<size_t>(KB_ListedNumbers(i, count, nullptr, 0)));
    KB_ListedNumbers(i, count, numbers.data(), static_cast<int32_t>(numbers.size()));
    std::vector<Bytes> ids;
    for (size_t p = 0; p + 1 < partitionStart.size(); ++p) {
      std::vector<int32_t> here;
      for (int32_t n : numbers) {
        if (n >= partitionStart[p] && n < partitionStart[p + 1]) here.push_back(n);
      }
      ids.emplace_back(KB_PartitionWordIds(partitions[p].data(), partitions[p].size(),
                                           partitionStart[p], here.data(),
                                           static_cast<int32_t>(here.size())));
      EXPECT_NE(ids.back().b, nullptr) << KB_GetLastErrMsg();
    }
    std::vector<const unsigned char*> idData;
    std::vector<size_t> idSizes;
    for (const Bytes& b : ids) {
      idData.push_back(b.data());
      idSizes.push_back(b.size());
    }
    entries.emplace_back(KB_LabelClusters(list.data(), list.size(), idData.data(), idSizes.data(),
                                          static_cast<int32_t>(idData.size())));
    EXPECT_NE(entries.back().b, nullptr) << KB_GetLastErrMsg();
  }
  std::vector<const unsigned char*> data;
  std::vector<size_t> sizes;
  for (const Bytes& e : entries) {
    data.push_back(e.data());
    sizes.push_back(e.size());
  }
  EXPECT_TRUE(KB_WriteLabelledResult(dir.Join("pieces.xml").c_str(), data.data(), sizes.data(),
                                     static_cast<int32_t>(data.size())))
      << KB_GetLastErrMsg();
  run.labelled = kelvo_test::ReadFile(dir.Join("pieces.xml"));
  KB_Exit();
  return run;
}

struct Case {
  const char* corpus;  // under the shared corpora, or "" for the bundled sample
  int32_t batchTokens;
  int32_t parts;
  int32_t fewestBatches;  // so that the case folds as many builds at least
  EngineLimits limits;
};

class BatchFold : public ::testing::TestWithParam<Case> {};

TEST_P(BatchFold, GivesTheLibrarysResultFile) {
  const Case& c = GetParam();
  const std::string dir = c.corpus[0] == '\0'
                              ? std::string(KELVO_SOURCE_DIR) + "/examples/sample"
                              : kelvo_test::SharedDir() + "/corpora/" + c.corpus + "/docs";
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << dir << " is not here";
  const std::vector<Document> docs = ReadCorpus(dir);
  const std::string expected = LibraryResult(docs, c.batchTokens, c.limits);
  ASSERT_GT(expected.size(), 100u);
  const BatchRun run = BatchResult(docs, c.batchTokens, c.parts, c.limits);
  EXPECT_GE(run.batches, c.fewestBatches);
  EXPECT_TRUE(run.labelled == expected) << run.batches << " batches";
}

INSTANTIATE_TEST_SUITE_P(
    Corpora, BatchFold,
    ::testing::Values(Case{"", 300, 1, 5, {}}, Case{"", 300, 4, 5, {}}, Case{"", 1000000, 3, 1, {}},
                      Case{"", 300, 2, 5, {3, 2}},  // every build capped, members trimmed
                      Case{"sogou_tiny", 5000, 5, 3, {}}, Case{"sogou_tiny", 5000, 3, 3, {40, 6}},
                      Case{"sogou_news", 100000, 7, 5, {}}, Case{"sogou_news", 1000000, 3, 1, {}},
                      Case{"sogou_news", 100000, 4, 5, {150, 20}}),
    [](const ::testing::TestParamInfo<Case>& info) {
      const Case& c = info.param;
      return std::string(c.corpus[0] == '\0' ? "sample" : c.corpus) + "_" +
             std::to_string(c.batchTokens) + "_tokens_" + std::to_string(c.parts) + "_parts" +
             (c.limits.maxClus > 0 ? "_narrow" : "");
    });

// Documents: three sample texts in one partition.
class BatchStrings : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.LinkDefaultLexicon();
    ASSERT_TRUE(KB_Init()) << KB_GetLastErrMsg();
    ASSERT_TRUE(KB_SetParameter(1000, 200));
    const std::vector<Document> docs =
        ReadCorpus(std::string(KELVO_SOURCE_DIR) + "/examples/sample");
    KB_Bytes* part = KB_PartitionStart();
    for (size_t i = 0; i < 6; ++i)
      KB_PartitionAdd(part, docs[i].first.c_str(), docs[i].second.c_str());
    partition_.assign(reinterpret_cast<const char*>(KB_BytesData(part)), KB_BytesSize(part));
    KB_BytesFree(part);
    const unsigned char* data = Data(partition_);
    const size_t size = partition_.size();
    const int32_t first = 0, end = 6;
    KB_Bytes* batch = KB_BuildBatch(&data, &size, &first, &end, &first, 1);
    ASSERT_NE(batch, nullptr) << KB_GetLastErrMsg();
    batch_.assign(reinterpret_cast<const char*>(KB_BytesData(batch)), KB_BytesSize(batch));
    KB_BytesFree(batch);
  }
  void TearDown() override { KB_Exit(); }
  // Labels `listing` with the word ids of the listed members numbered
  // `numbers` of the partition.
  KB_Bytes* Label(const std::string& listing, const std::vector<int32_t>& numbers) {
    KB_Bytes* ids = KB_PartitionWordIds(Data(partition_), partition_.size(), 0, numbers.data(),
                                        static_cast<int32_t>(numbers.size()));
    const unsigned char* data = KB_BytesData(ids);
    const size_t size = KB_BytesSize(ids);
    KB_Bytes* labelled = KB_LabelClusters(Data(listing), listing.size(), &data, &size, 1);
    KB_BytesFree(ids);
    return labelled;
  }
  static std::vector<int32_t> ListedNumbers(int32_t first, int32_t count) {
    std::vector<int32_t> numbers(static_cast<size_t>(KB_ListedNumbers(first, count, nullptr, 0)));
    KB_ListedNumbers(first, count, numbers.data(), static_cast<int32_t>(numbers.size()));
    return numbers;
  }
  static const unsigned char* Data(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
  }

  kelvo_test::TempWorkdir dir_;
  std::string partition_;
  std::string batch_;
};

TEST_F(BatchStrings, DamagedOrForeignOnesAreRefusedAndChangeNothing) {
  std::string flipped = batch_;
  flipped[13] = static_cast<char>(flipped[13] ^ 1);  // the lexicon's fingerprint
  std::string version = batch_;
  version[4] = 9;
  std::string longer = batch_ + "x";
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"header only", batch_.substr(0, 16)},
      {"cut short", batch_.substr(0, batch_.size() - 3)},
      {"one byte more", longer},
      {"another lexicon", flipped},
      {"another version", version},
      {"a partition", partition_},
  };
  for (const auto& [what, bytes] : cases) {
    EXPECT_FALSE(KB_FoldBatch(Data(bytes), bytes.size())) << what;
    EXPECT_STRNE(KB_GetLastErrMsg(), "") << what;
    EXPECT_EQ(KB_ListedCount(), 0) << what;
  }
  // A partition cut short or given a stretch past its end builds nothing.
  const std::string cut = partition_.substr(0, partition_.size() - 5);
  const unsigned char* data = Data(cut);
  const size_t size = cut.size();
  const int32_t first = 0, end = 6, past = 7;
  EXPECT_EQ(KB_BuildBatch(&data, &size, &first, &end, &first, 1), nullptr);
  const unsigned char* whole = Data(partition_);
  const size_t wholeSize = partition_.size();
  EXPECT_EQ(KB_BuildBatch(&whole, &wholeSize, &first, &past, &first, 1), nullptr);
  // The real string still folds, once; limits cannot change under a kept list.
  EXPECT_TRUE(KB_FoldBatch(Data(batch_), batch_.size())) << KB_GetLastErrMsg();
  EXPECT_GT(KB_ListedCount(), 0);
  EXPECT_FALSE(KB_SetParameter(10, 10));
}

TEST_F(BatchStrings, RepeatedSignaturesAreRefused) {
  // The members travel as input numbers, found again by signature: a
  // signature twice in a batch, or again while the kept list names it,
  // would label a member from the wrong document.
  ASSERT_TRUE(KB_FoldBatch(Data(batch_), batch_.size())) << KB_GetLastErrMsg();
  const int32_t listed = KB_ListedCount();
  EXPECT_FALSE(KB_FoldBatch(Data(batch_), batch_.size()));
  EXPECT_NE(std::string(KB_GetLastErrMsg()).find("again"), std::string::npos);
  EXPECT_EQ(KB_ListedCount(), listed);
  const std::vector<Document> docs = ReadCorpus(std::string(KELVO_SOURCE_DIR) + "/examples/sample");
  KB_Bytes* part = KB_PartitionStart();
  KB_PartitionAdd(part, docs[0].first.c_str(), "same");
  KB_PartitionAdd(part, docs[1].first.c_str(), "same");
  const unsigned char* data = KB_BytesData(part);
  const size_t size = KB_BytesSize(part);
  const int32_t first = 0, end = 2;
  EXPECT_EQ(KB_BuildBatch(&data, &size, &first, &end, &first, 1), nullptr);
  EXPECT_NE(std::string(KB_GetLastErrMsg()).find("repeated"), std::string::npos);
  KB_BytesFree(part);
}

TEST_F(BatchStrings, DamagedListingsAndEntriesAreRefused) {
  ASSERT_TRUE(KB_FoldBatch(Data(batch_), batch_.size())) << KB_GetLastErrMsg();
  const int32_t listed = KB_ListedCount();
  ASSERT_GT(listed, 1);
  EXPECT_EQ(KB_ListClusters(0, listed + 1), nullptr);
  EXPECT_EQ(KB_ListClusters(-1, 1), nullptr);
  KB_Bytes* list = KB_ListClusters(0, listed);
  const std::string listing(reinterpret_cast<const char*>(KB_BytesData(list)), KB_BytesSize(list));
  KB_BytesFree(list);
  for (const std::string& bad :
       {listing.substr(0, listing.size() - 1), listing + "\x01", batch_, std::string()}) {
    EXPECT_EQ(Label(bad, ListedNumbers(0, listed)), nullptr);
  }
  // Without the word ids of one member, or asked for a document that is
  // not in the partition: nothing.
  std::vector<int32_t> numbers = ListedNumbers(0, listed);
  ASSERT_GT(numbers.size(), 1u);
  EXPECT_EQ(Label(listing, std::vector<int32_t>(numbers.begin() + 1, numbers.end())), nullptr);
  EXPECT_EQ(KB_PartitionWordIds(Data(partition_), partition_.size(), 0,
                                std::vector<int32_t>{6}.data(), 1),
            nullptr);
  KB_Bytes* labelled = Label(listing, numbers);
  ASSERT_NE(labelled, nullptr) << KB_GetLastErrMsg();
  const std::string entries(reinterpret_cast<const char*>(KB_BytesData(labelled)),
                            KB_BytesSize(labelled));
  KB_BytesFree(labelled);
  KB_Bytes* one = KB_ListClusters(0, 1);
  KB_Bytes* oneLabelled =
      Label(std::string(reinterpret_cast<const char*>(KB_BytesData(one)), KB_BytesSize(one)),
            ListedNumbers(0, 1));
  const std::string partial(reinterpret_cast<const char*>(KB_BytesData(oneLabelled)),
                            KB_BytesSize(oneLabelled));
  KB_BytesFree(one);
  KB_BytesFree(oneLabelled);
  const std::string path = dir_.Join("out.xml");
  // Entries missing, given twice, cut short, or of another kind: no file.
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
      {"none", {}},
      {"the first only", {partial}},
      {"twice", {entries, partial}},
      {"cut short", {entries.substr(0, entries.size() - 2)}},
      {"a listing", {listing}},
  };
  for (const auto& [what, pieces] : cases) {
    std::vector<const unsigned char*> data;
    std::vector<size_t> sizes;
    for (const std::string& piece : pieces) {
      data.push_back(Data(piece));
      sizes.push_back(piece.size());
    }
    EXPECT_FALSE(KB_WriteLabelledResult(path.c_str(), data.data(), sizes.data(),
                                        static_cast<int32_t>(data.size())))
        << what;
    EXPECT_FALSE(kelvo_test::FileExists(path)) << what;
  }
  const unsigned char* whole = Data(entries);
  const size_t size = entries.size();
  EXPECT_TRUE(KB_WriteLabelledResult(path.c_str(), &whole, &size, 1)) << KB_GetLastErrMsg();
  EXPECT_TRUE(kelvo_test::FileExists(path));
}

TEST(BatchEnds, FollowTheAutomaticBuildRule) {
  struct EndsCase {
    std::vector<int32_t> counts;
    int32_t batchTokens;
    std::vector<int32_t> ends;
  };
  const std::vector<EndsCase> cases = {
      {{5, 5, 5}, 10, {3}},           // 15 > 10 only with the third
      {{6, 5, 1, 9, 1}, 10, {2, 5}},  // 1 + 9 is not beyond 10
      {{11, -1, -1}, 10, {1}},        // refused documents after the last batch
      {{-1, -1}, 10, {}},
      {{0, 0, 0}, 10, {3}},  // empty texts still make a batch
      {{10, 10}, 10, {2}},   // exactly the limit is not beyond it
  };
  for (const EndsCase& c : cases) {
    std::vector<int32_t> ends(c.counts.size() + 1);
    const int32_t n = KB_BatchEnds(c.counts.data(), static_cast<int32_t>(c.counts.size()),
                                   c.batchTokens, ends.data());
    ends.resize(static_cast<size_t>(n));
    EXPECT_EQ(ends, c.ends);
  }
}

}  // namespace
