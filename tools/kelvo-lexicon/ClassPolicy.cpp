#include "ClassPolicy.h"

namespace kelvo_lexicon {

namespace {

struct TagClass {
  const char* tag;
  int32_t wordClass;
};

// The tags of rules 3 and 4 (tags of the jieba dictionary).
constexpr TagClass kGrammaticalTags[] = {
    {"d", 1},  {"r", 1},  {"p", 1},  {"c", 1}, {"u", 1}, {"uj", 1}, {"ul", 1}, {"uv", 1},
    {"uz", 1}, {"ud", 1}, {"ug", 1}, {"y", 1}, {"e", 1}, {"o", 1},  {"f", 3},
};

// The tags of rule 7.
constexpr const char* kCountTags[] = {"m", "q", "t"};

// The list classes in order of precedence.
constexpr struct {
  ListKind kind;
  int32_t wordClass;
} kListClasses[] = {
    {ListKind::kStop, 1}, {ListKind::kBoost, 4}, {ListKind::kWeakEnd, 3}, {ListKind::kNotAlone, 2}};

bool InAnyList(const WordEntry& word) {
  for (bool in : word.inList) {
    if (in) return true;
  }
  return false;
}

}  // namespace

int32_t ClassPolicy::ClassOfGrammaticalTag(const std::string& tag) {
  for (const TagClass& t : kGrammaticalTags) {
    if (tag == t.tag) return t.wordClass;
  }
  return 0;
}

bool ClassPolicy::IsCountTag(const std::string& tag) {
  for (const char* t : kCountTags) {
    if (tag == t) return true;
  }
  return false;
}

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

bool ClassPolicy::Keeps(const WordEntry& word) const {
  if (idf_ == nullptr || word.ownWord || InAnyList(word) || !IsAllTwoByte(word.text) ||
      IsPunctuation(word.text)) {
    return true;
  }
  if (usePartOfSpeech_ &&
      (ClassOfGrammaticalTag(word.partOfSpeech) != 0 || IsCountTag(word.partOfSpeech))) {
    return true;
  }
  return CharacterCount(word.text) < 2 || idf_->Of(word.text) < kRareIdf;
}

int32_t ClassPolicy::ClassOf(const WordEntry& word) const {
  for (const auto& l : kListClasses) {
    if (word.inList[static_cast<int>(l.kind)]) return l.wordClass;
  }
  if (IsPunctuation(word.text)) return 1;
  if (usePartOfSpeech_) {
    const int32_t tagClass = ClassOfGrammaticalTag(word.partOfSpeech);
    if (tagClass != 0) return tagClass;
  }
  if (idf_ != nullptr && !word.ownWord) {
    const double idf = idf_->Of(word.text);
    if (idf < kGeneralIdf) return 1;
    if (IsAllTwoByte(word.text) && CharacterCount(word.text) >= kLongWord) return 3;
  }
  if (usePartOfSpeech_ && IsCountTag(word.partOfSpeech)) return 2;
  return 0;
}

}  // namespace kelvo_lexicon
