// Label phrases in their whole form: completed from the texts, cut of a
// function character, refused as boilerplate or as a piece of varying words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WholePhrases.h"

namespace {

using kelvo_overview::WholePhrase;
using kelvo_overview::WholePhrases;
using kelvo_overview::WorkerTeam;

// GB2312 words of the fixtures.
const std::string kZhangBaizhi = "\xD5\xC5\xB0\xD8\xD6\xA5";  // a singer's full name
const std::string kBaizhi = "\xB0\xD8\xD6\xA5";               // its given name alone
const std::string kConcert = "\xD1\xDD\xB3\xAA\xBB\xE1";      // concert
const std::string kYesterday = "\xD7\xF2\xCC\xEC";
const std::string kToday = "\xBD\xF1\xCC\xEC";
const std::string kTransfer = "\xB9\xC9\xC8\xA8\xD7\xAA\xC8\xC3";  // ends in a function character
const std::string kAtWork = "\xD4\xDA\xD6\xB0\xB3\xA1";            // "in" + "workplace"
const std::string kWork = "\xD6\xB0\xB3\xA1";
const std::string kWomen = "\xC5\xAE\xD0\xD4";
const std::string kPressure = "\xD1\xB9\xC1\xA6";
const std::string kSogou = "\xCB\xD1\xB9\xB7";
const std::string kSearch = "\xCB\xD1\xCB\xF7";
const std::string kChampionships =
    "\xBD\xF5\xC8\xFC";  // "-championships", of the world, Asia, nation
const std::string kWorld = "\xCA\xC0";
const std::string kAsia = "\xD1\xC7";
const std::string kNation = "\xC8\xAB";
const std::string kChampion = "\xB9\xDA\xBE\xFC";
const std::string kGood = "\xBA\xC3";
const std::string kForum = "\xC2\xDB\xCC\xB3";  // a site's forum, linked at the foot of its pages

TEST(WholePhrases, FragmentsAreCompletedCutOrRefused) {
  // Words around the phrases vary from text to text, as they do in a corpus.
  const std::string around[] = {kYesterday, kWomen, kPressure, kChampion, kSearch};
  auto filler = [&around](int i) { return around[i % 5]; };
  std::vector<std::string> owned;
  for (int i = 0; i < 10; ++i) {
    owned.push_back(filler(i) + kZhangBaizhi + filler(i + 1));
    owned.push_back(filler(i) + kTransfer + filler(i + 2));
    owned.push_back(filler(i) + kWork + filler(i + 3));
    owned.push_back(kSogou + "(www.sogou.com)" + kSearch);
    owned.push_back((i % 3 == 0   ? kWorld
                     : i % 3 == 1 ? kAsia
                                  : kNation) +
                    kChampionships + filler(i));
  }
  owned.push_back(kToday + kAtWork);
  for (int i = 0; i < 3; ++i) owned.push_back(filler(i) + kConcert + filler(i + 1));
  for (int i = 0; i < 5; ++i) {
    std::string body;
    for (int j = 0; j < 110; ++j) body += filler(j);  // 440 bytes
    owned.push_back(body + filler(i) + kForum + filler(i + 1));
  }
  std::vector<const std::string*> texts;
  for (const std::string& t : owned) texts.push_back(&t);
  const struct {
    const char* what;
    std::string given;
    std::string whole;
    bool boilerplate;
    bool piece;
  } cases[] = {
      {"a given name grows to the full name", kBaizhi, kZhangBaizhi, false, false},
      {"a word ending in a function character that belongs to it", kTransfer, kTransfer, false,
       false},
      {"a leading function character is cut off", kAtWork, kWork, false, false},
      {"a site name in its credit line", kSogou, kSogou, true, false},
      {"a phrase of the foot of long texts", kForum, kForum, true, false},
      {"a piece of three different words", kChampionships, kChampionships, false, true},
      {"a single character is left alone", kGood, kGood, false, false},
      {"three occurrences are too few to call a piece", kConcert, kConcert, false, false},
      {"a phrase found nowhere is left alone", kChampion + kConcert, kChampion + kConcert, false,
       false},
  };
  std::vector<std::string> phrases;
  for (const auto& c : cases) phrases.push_back(c.given);
  for (const size_t threads : {1, 4}) {
    WorkerTeam team(threads);
    const std::vector<WholePhrase> whole = WholePhrases(texts, phrases, team);
    ASSERT_EQ(whole.size(), phrases.size());
    for (size_t i = 0; i < phrases.size(); ++i) {
      SCOPED_TRACE(cases[i].what);
      EXPECT_EQ(whole[i].phrase, cases[i].whole);
      EXPECT_EQ(whole[i].boilerplate, cases[i].boilerplate);
      EXPECT_EQ(whole[i].piece, cases[i].piece);
    }
  }
}

}  // namespace
