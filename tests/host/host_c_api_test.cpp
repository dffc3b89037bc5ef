// The host's C interface on the sample corpus: ids never change results,
// the one rule for repeated and empty ids, topics asked again with another
// K, progress, cancellation and the one-host-at-a-time rule.
#include <dirent.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <opencc.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "KelvoHost.h"
#include "support/TempWorkdir.h"

namespace {

using Json = nlohmann::json;

// The sample corpus's GB texts, in name order.
std::vector<std::string> SampleTexts() {
  // Returns an empty list when the folder cannot be opened. Tests that index the texts rely on the
  // folder being there.
  std::vector<std::string> names;
  DIR* dir = opendir(KELVO_SAMPLE_DIR);
  if (dir == nullptr) return {};
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    // The size test keeps compare() from starting before the string's beginning, and it also skips
    // a file named just ".txt".
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) names.push_back(name);
  }
  closedir(dir);
  // readdir gives names in no fixed order. Callers use a text's position as its identity, so the
  // sort keeps position i on the same text from one call to the next.
  std::sort(names.begin(), names.end());
  std::vector<std::string> texts;
  for (const std::string& name : names) {
    // Binary mode keeps the GB bytes exactly as stored, with no line-end translation.
    std::ifstream in(std::string(KELVO_SAMPLE_DIR) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    texts.push_back(bytes.str());
  }
  return texts;
}

// Takes over a string of the interface.
std::string Take(char* text) {
  // The text is copied before KH_Free, after which the pointer must not be used. Null becomes an
  // empty string, which Json::parse rejects with an exception, so a failed call cannot pass for an
  // empty result.
  std::string out = text != nullptr ? text : "";
  KH_Free(text);
  return out;
}

// Ties a host to a scope, so that KH_Close also runs when an ASSERT leaves a test early. Copying a
// Handle would close the same host twice.
struct Handle {
  KelvoHost* host = KH_Open();
  ~Handle() { KH_Close(host); }
};

// A failed ASSERT returns from this helper alone; the calling test goes on with its next line.
void SetLexicon(KelvoHost* host) {
  ASSERT_EQ(KH_SetOption(host, "lexicon", kelvo_test::DefaultLexiconDir().c_str()), 1)
      << KH_LastError();
}

// Runs the sample with `ids` (one per text) and topics; the result JSON.
Json RunSample(const std::vector<std::string>& ids, const char* topics = "6") {
  // The host lives only for this call, so the library is free for another host once the JSON is
  // returned. The checks are EXPECTs because gtest's ASSERTs need a function returning void.
  Handle h;
  SetLexicon(h.host);
  EXPECT_EQ(KH_SetOption(h.host, "topics", topics), 1);
  const std::vector<std::string> texts = SampleTexts();
  for (size_t i = 0; i < texts.size(); ++i) {
    // `ids` must have at least as many entries as there are sample texts, as it is indexed without
    // a check.
    EXPECT_EQ(KH_AddDocument(h.host, ids[i].c_str(), texts[i].c_str(), KH_GB), 1) << KH_LastError();
  }
  EXPECT_EQ(KH_Run(h.host, nullptr, nullptr, nullptr), 1) << KH_LastError();
  return Json::parse(Take(KH_ResultJson(h.host)));
}

// The result with every id replaced by its position in `ids`.
Json ByPosition(Json result, const std::vector<std::string>& ids) {
  // Makes results from different id schemes comparable. Ids must be unique, since a repeated one
  // would keep just its last position, and at() throws on an id that was never given.
  std::map<std::string, int> position;
  for (size_t i = 0; i < ids.size(); ++i) position[ids[i]] = static_cast<int>(i);
  // A list entry is either a plain id string or an object with the id under "signature". Both
  // become a bare number, so an object's other fields, such as its preview, drop out of the
  // comparison.
  auto renumber = [&](Json& list) {
    for (Json& d : list)
      d = d.is_string() ? Json(position.at(d.get<std::string>()))
                        : Json(position.at(d["signature"].get<std::string>()));
  };
  renumber(result["unclustered"]);
  for (Json& c : result["clusters"]) renumber(c["documents"]);
  for (Json& t : result["overview"]["topics"]) renumber(t["documents"]);
  renumber(result["overview"]["other"]["documents"]);
  return result;
}

// The first scheme's result is the reference, and each later one must equal it after renumbering.
// JSON arrays compare in order, so the order of clusters, topics and members has to match too.
TEST(HostCApi, RenamedIdsGiveTheSameClustersTopicsAndMembers) {
  const size_t n = SampleTexts().size();
  // With more than ten texts, plain decimal ids sort differently from the input: "10" comes before
  // "2".
  ASSERT_GT(n, 30u);
  // Schemes whose byte order differs from the input order in different ways.
  const std::vector<std::function<std::string(size_t)>> schemes = {
      [](size_t i) { return std::to_string(i); },
      [](size_t i) { return "lines.txt:" + std::to_string(i + 1); },
      [](size_t i) {
        char id[16];
        // Zero padding makes byte order agree with input order: "doc-00002" sorts before
        // "doc-00010", unlike the unpadded schemes.
        snprintf(id, sizeof id, "doc-%05zu", i);
        return std::string(id);
      },
      [n](size_t i) { return "z" + std::to_string(n - i); },
      [](size_t i) { return std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i); },
  };
  Json first;
  for (size_t s = 0; s < schemes.size(); ++s) {
    std::vector<std::string> ids;
    for (size_t i = 0; i < n; ++i) ids.push_back(schemes[s](i));
    const Json result = ByPosition(RunSample(ids), ids);
    // Without this and the next check, results with no clusters or a single topic could compare
    // equal and prove little.
    ASSERT_FALSE(result["clusters"].empty());
    ASSERT_GT(result["overview"]["topicCount"].get<int>(), 1);
    if (s == 0) {
      first = result;
    } else {
      EXPECT_EQ(result, first) << "scheme " << s;
    }
  }
}

// Gives the first eight texts awkward ids and the rest unique ones, then compares the ids in the
// result with the expected names.
TEST(HostCApi, RepeatedAndEmptyIdsFollowTheOneRule) {
  const std::vector<std::string> texts = SampleTexts();
  struct Case {
    const char* id;        // as given
    const char* expected;  // as the result names it
  };
  // An empty id becomes "#" and the document's one-based position, so the fifth is "#5". A taken
  // id gets a suffix: the second "a" is "a#2", the "a#2" given next becomes "a#2#2", and the third
  // "a" is "a#3". The last pair is one character, given in GB and named in UTF-8.
  const Case cases[] = {{"a", "a"}, {"", "#2"},     {"a", "a#2"}, {"a#2", "a#2#2"},
                        {"", "#5"}, {"#2", "#2#2"}, {"a", "a#3"}, {"\xCC\xA8", "\xE5\x8F\xB0"}};
  Handle h;
  SetLexicon(h.host);
  ASSERT_EQ(KH_SetOption(h.host, "topics", "0"), 1);
  std::vector<std::string> expected;
  for (size_t i = 0; i < texts.size(); ++i) {
    const bool listed = i < sizeof cases / sizeof cases[0];
    const std::string id = listed ? cases[i].id : "other-" + std::to_string(i);
    expected.push_back(listed ? cases[i].expected : id);
    ASSERT_EQ(KH_AddDocument(h.host, id.c_str(), texts[i].c_str(), KH_GB), 1) << KH_LastError();
  }
  ASSERT_EQ(KH_Run(h.host, nullptr, nullptr, nullptr), 1) << KH_LastError();
  const Json result = Json::parse(Take(KH_ResultJson(h.host)));
  // Every document is in a topic or in Other, under its own id, once.
  std::vector<std::string> named;
  for (const Json& t : result["overview"]["topics"]) {
    for (const Json& d : t["documents"]) named.push_back(d["signature"]);
  }
  for (const Json& d : result["overview"]["other"]["documents"]) named.push_back(d);
  std::sort(named.begin(), named.end());
  // Both lists are sorted because topics regroup the documents. Repeats are kept, so a document
  // that is missing or listed twice makes the comparison fail.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(named, expected);
  EXPECT_EQ(result["documentCount"], texts.size());
}

TEST(HostCApi, TopicsAreAskedAgainWithAnotherKWithoutClusteringAgain) {
  const std::vector<std::string> texts = SampleTexts();
  Handle h;
  SetLexicon(h.host);
  ASSERT_EQ(KH_SetOption(h.host, "topics", "6"), 1);
  for (size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(KH_AddDocument(h.host, std::to_string(i).c_str(), texts[i].c_str(), KH_GB), 1);
  }
  ASSERT_EQ(KH_Run(h.host, nullptr, nullptr, nullptr), 1) << KH_LastError();
  // The run itself used 6, so 2 and 4 are new values and 6 returns to the first one, all on one
  // finished run.
  for (int k : {2, 4, 6}) {
    const Json topics = Json::parse(Take(KH_TopicsJson(h.host, k, 0)));
    // The count starts with Other's size and adds each topic's, so the total must come back to the
    // number of texts whatever K is.
    size_t placed = topics["other"]["size"];
    for (const Json& t : topics["topics"]) {
      placed += t["size"].get<size_t>();
      EXPECT_FALSE(t["label"].empty());
      for (const Json& d : t["documents"]) EXPECT_FALSE(d["preview"].get<std::string>().empty());
    }
    EXPECT_EQ(placed, texts.size()) << k;
    // The limit allows one topic beyond the K asked for, so K = 2 may give up to three.
    EXPECT_LE(topics["topicCount"].get<int>(), k + 1) << k;
  }
  // Asked the same K twice, the same topics.
  EXPECT_EQ(Take(KH_TopicsJson(h.host, 4, 0)), Take(KH_TopicsJson(h.host, 4, 0)));
}

// Passed to KH_Run as its user pointer. It must outlive that call, as the callback writes to it.
struct Seen {
  std::vector<int> stages;
  volatile int* cancel = nullptr;  // set once clustering is reported, when given
};

void OnProgress(void* user, int stage, size_t, size_t) {
  Seen* seen = static_cast<Seen*>(user);
  seen->stages.push_back(stage);
  // Cancelling from inside the callback ties the request to a stage instead of to timing, so the
  // run is already under way when the flag is set.
  if (seen->cancel != nullptr && stage == KH_STAGE_CLUSTERING) *seen->cancel = 1;
}

TEST(HostCApi, ProgressComesInStageOrderAndCancelStopsTheRunCleanly) {
  const std::vector<std::string> texts = SampleTexts();
  Handle h;
  SetLexicon(h.host);
  ASSERT_EQ(KH_SetOption(h.host, "topics", "0"), 1);
  // An ASSERT that fails in here leaves the lambda alone, not the test around it.
  auto addAll = [&] {
    for (size_t i = 0; i < texts.size(); ++i) {
      ASSERT_EQ(KH_AddDocument(h.host, std::to_string(i).c_str(), texts[i].c_str(), KH_GB), 1)
          << KH_LastError();
    }
  };
  addAll();
  volatile int cancel = 0;
  Seen cancelled;
  cancelled.cancel = &cancel;
  EXPECT_EQ(KH_Run(h.host, OnProgress, &cancelled, &cancel), 0);
  EXPECT_STREQ(KH_LastError(), "cancelled");
  // A cancelled run leaves no partial result: the JSON call returns null.
  EXPECT_EQ(KH_ResultJson(h.host), nullptr);

  // The library was let go: the same handle runs again from scratch.
  cancel = 0;
  // The texts are added again because the cancelled run does not keep them. The document count
  // checked at the end would be doubled if it did.
  addAll();
  Seen seen;
  ASSERT_EQ(KH_Run(h.host, OnProgress, &seen, &cancel), 1) << KH_LastError();
  ASSERT_FALSE(seen.stages.empty());
  // A stage may be reported several times, which is_sorted accepts; what fails is a step back to a
  // lower stage.
  EXPECT_TRUE(std::is_sorted(seen.stages.begin(), seen.stages.end()));
  EXPECT_EQ(seen.stages.front(), KH_STAGE_CLUSTERING);
  EXPECT_EQ(seen.stages.back(), KH_STAGE_DONE);
  EXPECT_NE(std::find(seen.stages.begin(), seen.stages.end(), KH_STAGE_TOPICS), seen.stages.end());
  EXPECT_EQ(Json::parse(Take(KH_ResultJson(h.host)))["documentCount"], texts.size());
}

TEST(HostCApi, OneHandleHoldsTheLibraryAtATimeAndRefusalsSayWhy) {
  const std::vector<std::string> texts = SampleTexts();
  Handle first;
  Handle second;
  SetLexicon(first.host);
  SetLexicon(second.host);
  // Both hosts are open with options set, yet neither blocks the other. It is the first added
  // document that takes the library, and the finished run below gives it up.
  ASSERT_EQ(KH_AddDocument(first.host, "a", texts[0].c_str(), KH_GB), 1) << KH_LastError();
  EXPECT_EQ(KH_AddDocument(second.host, "b", texts[1].c_str(), KH_GB), 0);
  EXPECT_NE(std::string(KH_LastError()).find("another host"), std::string::npos);
  ASSERT_EQ(KH_Run(first.host, nullptr, nullptr, nullptr), 1) << KH_LastError();
  EXPECT_EQ(KH_AddDocument(second.host, "b", texts[1].c_str(), KH_GB), 1) << KH_LastError();

  struct Refusal {
    const char* text;
    int encoding;
    const char* reason;
  };
  // The third text is valid GB but not UTF-8, because 0xB0 is a continuation byte and cannot start
  // a character. Blank text gives the same reason as empty text.
  const Refusal refusals[] = {{"", KH_UTF8, "empty"},
                              {"  \n\t ", KH_GB, "empty"},
                              {"\xB0\xA1\xB0\xA2", KH_UTF8, "not valid UTF-8"},
                              {"\x01\x02\x03\x04\x05\x06", KH_GB, "not text"}};
  for (const Refusal& r : refusals) {
    EXPECT_EQ(KH_AddDocument(second.host, "x", r.text, r.encoding), 0) << r.reason;
    EXPECT_NE(std::string(KH_LastError()).find(r.reason), std::string::npos) << KH_LastError();
  }
  // Just "b" counts: a refused document changes neither counter.
  EXPECT_EQ(KH_DocumentCount(second.host), 1u);
  EXPECT_EQ(KH_WithoutChinese(second.host), 0u);
  // Text without Chinese is accepted and counted separately, unlike the refused texts above.
  ASSERT_EQ(KH_AddDocument(second.host, "english", "Nothing but English here", KH_UTF8), 1);
  EXPECT_EQ(KH_WithoutChinese(second.host), 1u);
  // The second host now holds documents that have not been run, and the option is refused. The
  // first has finished its run; its two refusals are for an unknown name and for the value 300.
  EXPECT_EQ(KH_SetOption(second.host, "threads", "2"), 0);
  EXPECT_EQ(KH_SetOption(first.host, "no-such-option", "1"), 0);
  EXPECT_EQ(KH_SetOption(first.host, "threads", "300"), 0);
}

}  // namespace

namespace {

TEST(HostCApi, ASavedModelPlacesTheRunsOwnTextsInTheirTopicsAndOthersInOther) {
  const std::vector<std::string> texts = SampleTexts();
  kelvo_test::TempWorkdir dir;
  const std::string model = dir.path() + "/sample.model";
  Json run;
  {
    // This host closes at the end of the block, so the model file is all that the second host gets
    // from the run.
    Handle h;
    SetLexicon(h.host);
    ASSERT_EQ(KH_SetOption(h.host, "topics", "6"), 1);
    for (size_t i = 0; i < texts.size(); ++i) {
      ASSERT_EQ(KH_AddDocument(h.host, std::to_string(i).c_str(), texts[i].c_str(), KH_GB), 1);
    }
    EXPECT_EQ(KH_SaveModel(h.host, model.c_str()), 0) << "no model before a run";
    ASSERT_EQ(KH_Run(h.host, nullptr, nullptr, nullptr), 1) << KH_LastError();
    ASSERT_EQ(KH_SaveModel(h.host, model.c_str()), 1) << KH_LastError();
    run = Json::parse(Take(KH_ResultJson(h.host)));
  }
  // Holds just the documents placed in a topic. Those the run left in Other have no entry and
  // cannot count as matches below.
  std::map<std::string, int> topicOf;
  for (const Json& t : run["overview"]["topics"]) {
    for (const Json& d : t["documents"]) topicOf[d["signature"]] = t["id"];
  }

  Handle h;
  SetLexicon(h.host);
  EXPECT_EQ(KH_AssignJson(h.host, nullptr, nullptr, 0, KH_GB), nullptr) << "no model loaded";
  const std::string junk = dir.path() + "/junk.model";
  kelvo_test::WriteFile(junk, "not a model");
  // A failed load must not spoil the handle, as the same one loads the real model next.
  EXPECT_EQ(KH_LoadModel(h.host, junk.c_str()), 0);
  ASSERT_EQ(KH_LoadModel(h.host, model.c_str()), 1) << KH_LastError();
  // These pointers refer to the strings in `texts`, which must stay unchanged until the last call
  // that uses them.
  std::vector<const char*> pointers;
  for (const std::string& t : texts) pointers.push_back(t.c_str());
  // Placed twice: the same answer.
  const std::string first =
      Take(KH_AssignJson(h.host, nullptr, pointers.data(), texts.size(), KH_GB));
  ASSERT_FALSE(first.empty()) << KH_LastError();
  EXPECT_EQ(first, Take(KH_AssignJson(h.host, nullptr, pointers.data(), texts.size(), KH_GB)));
  const Json placed = Json::parse(first);
  ASSERT_EQ(placed["documents"].size(), texts.size());
  size_t same = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    const Json& d = placed["documents"][i];
    // With null passed for the ids, documents are named by one-based position, so the first is
    // "#1".
    EXPECT_EQ(d["id"], "#" + std::to_string(i + 1));
    const auto found = topicOf.find(std::to_string(i));
    if (found != topicOf.end() && d["topic"] == found->second) ++same;
  }
  // Asks for nine in ten in whole numbers: of 40 texts, at least 36 must land in the topic the run
  // gave them.
  EXPECT_GE(same * 10, texts.size() * 9) << first;

  // Text with no word the model weighs, and a refused one, go to Other.
  const char* odd[] = {"hello world 12345", ""};
  const Json other = Json::parse(Take(KH_AssignJson(h.host, nullptr, odd, 2, KH_UTF8)));
  // The empty text does not fail the whole call; it keeps its own entry beside the other one.
  ASSERT_EQ(other["documents"].size(), 2u);
  for (const Json& d : other["documents"]) EXPECT_EQ(d["topic"], -1);
}

}  // namespace

namespace {

// GB18030 bytes as UTF-8.
std::string GbToUtf8(const std::string& gb) {
  iconv_t cd = iconv_open("UTF-8", "GB18030");
  // A two-byte GB character usually takes three bytes in UTF-8, so doubling leaves room: 100 bytes
  // of input get 216.
  std::string out(gb.size() * 2 + 16, '\0');
  // iconv takes a non-const input pointer but does not write through it.
  char* in = const_cast<char*>(gb.data());
  size_t inLeft = gb.size();
  char* at = out.data();
  size_t outLeft = out.size();
  iconv(cd, &in, &inLeft, &at, &outLeft);
  iconv_close(cd);
  // iconv lowers outLeft by what it wrote, so this cuts off the unused tail.
  out.resize(out.size() - outLeft);
  return out;
}

// The topics of a run as lists of document ids, largest first.
std::vector<std::vector<std::string>> TopicMembers(const Json& result) {
  std::vector<std::vector<std::string>> topics;
  for (const Json& t : result["overview"]["topics"]) {
    std::vector<std::string> ids;
    for (const Json& d : t["documents"]) ids.push_back(d["signature"]);
    // Members are sorted so that their order within a topic does not matter, while the order of
    // the topics still does.
    std::sort(ids.begin(), ids.end());
    topics.push_back(ids);
  }
  return topics;
}

TEST(HostCApi, TraditionalChineseIsClusteredAsItsSimplifiedOriginal) {
  const std::vector<std::string> texts = SampleTexts();
  const opencc_t toTraditional = opencc_open(OPENCC_DEFAULT_CONFIG_SIMP_TO_TRAD);
  // opencc_open reports failure as -1 cast to a pointer, not as null.
  ASSERT_NE(toTraditional, reinterpret_cast<opencc_t>(-1)) << opencc_error();
  std::vector<std::string> traditional;
  for (const std::string& gb : texts) {
    const std::string utf8 = GbToUtf8(gb);
    char* converted = opencc_convert_utf8(toTraditional, utf8.data(), utf8.size());
    // push_back copies the converted text, which is then released with OpenCC's own function.
    traditional.push_back(converted);
    opencc_convert_utf8_free(converted);
  }
  opencc_close(toTraditional);
  ASSERT_NE(traditional[0], GbToUtf8(texts[0])) << "the fixture is Traditional";

  std::vector<std::string> ids;
  for (size_t i = 0; i < texts.size(); ++i) ids.push_back("doc-" + std::to_string(i));
  // RunSample closes its host before the next one adds a document, as only one can hold the
  // library at a time.
  const Json simplified = RunSample(ids);
  Handle h;
  SetLexicon(h.host);
  ASSERT_EQ(KH_SetOption(h.host, "topics", "6"), 1);
  for (size_t i = 0; i < traditional.size(); ++i) {
    ASSERT_EQ(KH_AddDocument(h.host, ids[i].c_str(), traditional[i].c_str(), KH_UTF8), 1);
  }
  ASSERT_EQ(KH_Run(h.host, nullptr, nullptr, nullptr), 1) << KH_LastError();
  const Json result = Json::parse(Take(KH_ResultJson(h.host)));
  EXPECT_EQ(TopicMembers(result), TopicMembers(simplified));
  // The documents are shown as they were given.
  EXPECT_EQ(
      result["overview"]["topics"][0]["documents"][0]["preview"].get<std::string>().substr(0, 9),
      [&] {
        // The number after the four characters "doc-" is the text's position: "doc-12" gives 12.
        // Nine bytes are three Chinese characters in UTF-8, compared with the Traditional input to
        // show that the preview was not converted.
        const std::string id = result["overview"]["topics"][0]["documents"][0]["signature"];
        return traditional[std::stoul(id.substr(4))].substr(0, 9);
      }());
}

}  // namespace

namespace {

TEST(HostCApi, PathsAreReadByTheHostsInputRulesLinesIncluded) {
  kelvo_test::TempWorkdir dir;
  std::string lines;
  for (const std::string& text : SampleTexts()) {
    std::string line = text;
    // Turns each text into a single line. Replacing single bytes cannot split a character, since
    // neither line-end byte occurs inside a multi-byte GB18030 character.
    for (char& c : line) c = c == '\n' || c == '\r' ? ' ' : c;
    lines += line + "\n\n";  // every second line empty: not a document
  }
  kelvo_test::WriteFile(dir.path() + "/heads.txt", lines);
  Handle h;
  SetLexicon(h.host);
  ASSERT_EQ(KH_SetOption(h.host, "lines", "1"), 1);
  ASSERT_EQ(KH_AddPath(h.host, (dir.path() + "/heads.txt").c_str()), 1) << KH_LastError();
  EXPECT_EQ(KH_AddPath(h.host, (dir.path() + "/missing.txt").c_str()), 0);
  EXPECT_NE(std::string(KH_LastError()).find("missing.txt"), std::string::npos) << KH_LastError();
  // Equal counts show that neither the empty lines nor the missing file added a document.
  EXPECT_EQ(KH_DocumentCount(h.host), SampleTexts().size());
  ASSERT_EQ(KH_Run(h.host, nullptr, nullptr, nullptr), 1) << KH_LastError();
  const Json result = Json::parse(Take(KH_ResultJson(h.host)));
  for (const Json& c : result["clusters"]) {
    for (const Json& id : c["documents"]) {
      const std::string s = id;
      const size_t line = std::stoul(s.substr(s.rfind(':') + 1));
      EXPECT_EQ(line % 2, 1u) << s;  // the odd lines hold the texts
    }
  }
}

}  // namespace
