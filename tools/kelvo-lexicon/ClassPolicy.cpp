/*
 * Decides from a word's lists, text, tag and idf whether the dictionary keeps it and which class
 * it gets. Keeps answers the first question and ClassOf, meant for words that were kept, the
 * second; both rest on the same static tests of tags and GB2312 bytes. The objects hold no
 * changing state, so words can be judged in any order. A null idf table makes Keeps accept
 * everything and switches off the idf rules in ClassOf.
 */
#include "ClassPolicy.h"

namespace kelvo_lexicon {

namespace {

using kelvo::kHeavyWord;
using kelvo::kNeverStartsFeature;
using kelvo::kOrdinaryWord;
using kelvo::kStopWord;
using kelvo::kWeightlessEnd;
using kelvo::WordClass;

struct TagClass {
  const char* tag;
  WordClass wordClass;
};

// The tags of rules 3 and 4 (tags of the jieba dictionary).
constexpr TagClass kGrammaticalTags[] = {
    {"d", kStopWord},  {"r", kStopWord},  {"p", kStopWord},      {"c", kStopWord},
    {"u", kStopWord},  {"uj", kStopWord}, {"ul", kStopWord},     {"uv", kStopWord},
    {"uz", kStopWord}, {"ud", kStopWord}, {"ug", kStopWord},     {"y", kStopWord},
    {"e", kStopWord},  {"o", kStopWord},  {"f", kWeightlessEnd},
};

// The tags of rule 7.
constexpr const char* kCountTags[] = {"m", "q", "t"};

// The list classes in order of precedence.
constexpr struct {
  ListKind kind;
  WordClass wordClass;
} kListClasses[] = {{ListKind::kStop, kStopWord},
                    {ListKind::kBoost, kHeavyWord},
                    {ListKind::kWeakEnd, kWeightlessEnd},
                    {ListKind::kNotAlone, kNeverStartsFeature}};

bool InAnyList(const WordEntry& word) {
  for (bool in : word.inList) {
    if (in) return true;
  }
  return false;
}

}  // namespace

WordClass ClassPolicy::ClassOfGrammaticalTag(const std::string& tag) {
  for (const TagClass& t : kGrammaticalTags) {
    if (tag == t.tag) return t.wordClass;
  }
  return kOrdinaryWord;
}

bool ClassPolicy::IsCountTag(const std::string& tag) {
  for (const char* t : kCountTags) {
    if (tag == t) return true;
  }
  return false;
}

// Walks the text by character and stops at the first that is no symbol. Empty text and a lone lead
// byte at the end give false.
bool ClassPolicy::IsPunctuation(const std::string& text) {
  if (text.empty()) return false;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      const bool punct = (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) ||
                         (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
      if (!punct) return false;
      ++i;
      continue;
    }
    if (i + 1 >= text.size()) return false;
    const unsigned char d = static_cast<unsigned char>(text[i + 1]);
    if (d < 0xA1 || d > 0xFE) return false;
    const bool row1 = c == 0xA1;
    // Full-width forms mirror ASCII: 0xA3AC, the comma, passes, while 0xA3B3, the digit 3, does
    // not.
    const bool row3 = c == 0xA3 && !(d >= 0xB0 && d <= 0xB9) && !(d >= 0xC1 && d <= 0xDA) &&
                      !(d >= 0xE1 && d <= 0xFA);
    if (!row1 && !row3) return false;
    i += 2;
  }
  return true;
}

int ClassPolicy::CharacterCount(const std::string& text) {
  int count = 0;
  for (size_t i = 0; i < text.size(); ++count) {
    // The bytes D6 D0 61 count as two characters: a pair, then one single byte.
    i += static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size() ? 2 : 1;
  }
  return count;
}

bool ClassPolicy::IsAllTwoByte(const std::string& text) {
  for (size_t i = 0; i < text.size(); i += 2) {
    if (static_cast<unsigned char>(text[i]) < 0x80 || i + 1 >= text.size()) return false;
  }
  return !text.empty();
}

// The exemptions come first, so the idf decides only for untagged or ordinary dictionary words
// made wholly of two-byte characters.
bool ClassPolicy::Keeps(const WordEntry& word) const {
  if (idf_ == nullptr || word.ownWord || InAnyList(word) || !IsAllTwoByte(word.text) ||
      IsPunctuation(word.text)) {
    return true;
  }
  if (usePartOfSpeech_ && (ClassOfGrammaticalTag(word.partOfSpeech) != kOrdinaryWord ||
                           IsCountTag(word.partOfSpeech))) {
    return true;
  }
  // The limit itself is excluded: a two-character word with idf 9.9 stays, one with 10.0 goes.
  return CharacterCount(word.text) < 2 || idf_->Of(word.text) < kRareIdf;
}

WordClass ClassPolicy::ClassOf(const WordEntry& word) const {
  // The order of kListClasses settles conflicts: a word in both the stop and the boost list
  // becomes a stop word.
  for (const auto& l : kListClasses) {
    if (word.inList[static_cast<int>(l.kind)]) return l.wordClass;
  }
  if (IsPunctuation(word.text)) return kStopWord;
  if (usePartOfSpeech_) {
    const WordClass tagClass = ClassOfGrammaticalTag(word.partOfSpeech);
    if (tagClass != kOrdinaryWord) return tagClass;
  }
  if (idf_ != nullptr && !word.ownWord) {
    const double idf = idf_->Of(word.text);
    // Comes before the length rule, so a three-character word with idf 5.0 is a stop word, not a
    // weightless end.
    if (idf < kGeneralIdf) return kStopWord;
    if (IsAllTwoByte(word.text) && CharacterCount(word.text) >= kLongWord) return kWeightlessEnd;
  }
  // Stays after the idf rules, so a very common numeral becomes a stop word first.
  if (usePartOfSpeech_ && IsCountTag(word.partOfSpeech)) return kNeverStartsFeature;
  return kOrdinaryWord;
}

}  // namespace kelvo_lexicon
