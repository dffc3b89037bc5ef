/*
 * Reads a table of words and numbers into a map keyed by GB2312 text and finds the median that
 * stands in for unknown words. Read sends each nonblank line through TwoFields, ParseNumber and
 * the converter; a line that fails one of them is counted and left out. Of then answers from the
 * map or with the median, so Read has to come first.
 */
#include "IdfTable.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace kelvo_lexicon {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Splits "word value" at blanks into its first two fields; false when the
// line has fewer than two.
bool TwoFields(const std::string& line, std::string* word, std::string* value) {
  size_t i = 0;
  std::string* out[2] = {word, value};
  for (std::string* field : out) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i == start) return false;
    *field = line.substr(start, i - start);
  }
  return true;
}

// The finite number that the whole of `text` spells, or false.
bool ParseNumber(const std::string& text, double* number) {
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // strtod also accepts "inf" and "nan" and stops early in "1.5x"; the three tests refuse these
  // and values out of range.
  if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)) return false;
  *number = v;
  return true;
}

}  // namespace

kelvo::Status IdfTable::Read(const std::string& path, GbConverter& converter) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return kelvo::Status::Error("cannot read " + path + ": " + std::strerror(errno));
  }
  std::vector<double> all;
  std::string line, word, value, gb;
  while (std::getline(in, line)) {
    if (std::all_of(line.begin(), line.end(), IsBlank)) continue;
    double number = 0;
    if (!TwoFields(line, &word, &value) || !ParseNumber(value, &number) ||
        !converter.Convert(word, &gb) || gb.empty()) {
      ++skipped_;
      continue;
    }
    all.push_back(number);
    // emplace keeps the first value of a repeated word, while `all` counts every one toward the
    // median.
    values_.emplace(gb, number);
  }
  if (in.bad()) {
    return kelvo::Status::Error("error reading " + path);
  }
  if (all.empty()) {
    return kelvo::Status::Error(path + " holds no \"word value\" entry");
  }
  // With an even count this takes the upper middle: of 1, 2, 3, 4 it is index 2, so 3.
  std::nth_element(all.begin(), all.begin() + all.size() / 2, all.end());
  median_ = all[all.size() / 2];
  return kelvo::Status();
}

double IdfTable::Of(const std::string& word) const {
  const auto found = values_.find(word);
  return found == values_.end() ? median_ : found->second;
}

}  // namespace kelvo_lexicon
