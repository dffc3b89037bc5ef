/*
 * Keeps the ids, previews and optional texts of a run in vectors that share the document index. A
 * caller asks NextId for a free id and passes it to Append, which records it in taken_ so that
 * later requests avoid it. OrdinalSignature and ParseOrdinal turn the same index into the
 * library's signature and back.
 */
#include "DocumentTable.h"

namespace kelvo_host {

std::string DocumentTable::OrdinalSignature(size_t n) {
  std::string digits(kOrdinalDigits + 1, '0');
  digits[0] = kOrdinalMark;
  // Fills in digits from the right and stops when none are left, so 42 gives d0000000042.
  for (size_t i = kOrdinalDigits + 1; i-- > 1 && n > 0; n /= 10) {
    digits[i] = static_cast<char>('0' + n % 10);
  }
  return digits;
}

bool DocumentTable::ParseOrdinal(const char* text, size_t length, size_t* n) {
  if (length != kOrdinalDigits + 1 || text[0] != kOrdinalMark) return false;
  size_t value = 0;
  for (size_t i = 1; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + static_cast<size_t>(text[i] - '0');
  }
  *n = value;
  return true;
}

std::string DocumentTable::NextId(const std::string& asked) const {
  const std::string base = asked.empty() ? "#" + std::to_string(ids_.size() + 1) : asked;
  if (!taken_.Contains(base)) return base;
  for (size_t next = 2;; ++next) {
    std::string numbered = base + "#" + std::to_string(next);
    if (!taken_.Contains(numbered)) return numbered;
  }
}

void DocumentTable::Append(std::string id, std::string previewGb, std::string text) {
  ids_.push_back(std::move(id));
  taken_.Add(ids_.size() - 1);
  previews_.push_back(std::move(previewGb));
  if (!text.empty()) {
    // Earlier documents without text get empty entries, so that texts_ lines up with ids_ by
    // index.
    texts_.resize(ids_.size() - 1);
    texts_.push_back(std::move(text));
  }
}

std::string DocumentTable::PreviewStart(const std::string& gb, size_t chars) {
  std::string out;
  if (chars == 0) return out;
  size_t i = 0;
  size_t count = 0;
  while (i < gb.size()) {
    const unsigned char c = static_cast<unsigned char>(gb[i]);
    size_t length = 1;
    if (c >= 0x81 && c <= 0xFE && i + 1 < gb.size()) {
      const unsigned char d = static_cast<unsigned char>(gb[i + 1]);
      // A second byte from 0x30 to 0x39 marks a four-byte GB18030 character.
      length = (d >= 0x30 && d <= 0x39 && i + 3 < gb.size()) ? 4 : 2;
    }
    if (count == chars) {
      out += "...";
      break;
    }
    if (length == 1) {
      out += (c < 0x20 || c == 0x7F) ? ' ' : gb[i];
    } else {
      out.append(gb, i, length);
    }
    i += length;
    ++count;
  }
  return out;
}

void DocumentTable::Clear() {
  ids_.clear();
  previews_.clear();
  texts_.clear();
  taken_.Clear();
}

}  // namespace kelvo_host
