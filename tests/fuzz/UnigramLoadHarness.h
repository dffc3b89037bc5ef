// Fuzz harness of CUnigram::Load on hostile "stop.ung" contents, read from
// memory through fmemopen.
//
// Properties: a refused file leaves the table exactly as it was; an accepted
// one gives every id below N the class at its place in the file and class 0
// to every other id; a file of exactly the N + 1 classes that its count
// announces is accepted.
#ifndef KELVO_TESTS_FUZZ_UNIGRAMLOADHARNESS_H_
#define KELVO_TESTS_FUZZ_UNIGRAMLOADHARNESS_H_

#include <climits>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/WordListLoadHarness.h"
#include "lexicon/CUnigram.h"

namespace kelvo_fuzz {

// The classes of a complete class-table file of exactly its size, or nothing.
inline std::optional<std::vector<int32_t>> ParseClassTable(const std::string& file) {
  if (file.size() < 12) return std::nullopt;
  const int64_t n = Int32At(file, 4);
  if (n < 0 || 12 + 4 * (n + 1) != static_cast<int64_t>(file.size())) return std::nullopt;
  std::vector<int32_t> classes;
  for (int64_t i = 0; i < n; ++i) classes.push_back(Int32At(file, static_cast<size_t>(12 + 4 * i)));
  return classes;
}

inline std::vector<int32_t> ClassTableContents(const kelvo::CUnigram& table) {
  for (int32_t id : {INT_MIN, -1, table.wordCount(), table.wordCount() + 1, INT_MAX})
    KELVO_FUZZ_CHECK(table.GetClass(id) == 0);
  std::vector<int32_t> seen;
  for (int32_t id = 0; id < table.wordCount(); ++id) seen.push_back(table.GetClass(id));
  return seen;
}

inline void FuzzUnigramLoad(const uint8_t* data, size_t size) {
  const std::vector<int32_t> fixedClasses = {0, 1, 2, 3, 4, 5, -1, 1};
  std::string fixed;
  const int32_t header[3] = {7, static_cast<int32_t>(fixedClasses.size()), 9};
  fixed.append(reinterpret_cast<const char*>(header), 12);
  fixed.append(reinterpret_cast<const char*>(fixedClasses.data()), 4 * fixedClasses.size());
  fixed.append(4, '\0');
  kelvo::CUnigram table;
  KELVO_FUZZ_CHECK(table.Load(OpenMemory(fixed)));
  KELVO_FUZZ_CHECK(ClassTableContents(table) == fixedClasses);

  std::string file(reinterpret_cast<const char*>(data), size);
  const std::optional<std::vector<int32_t>> expected = ParseClassTable(file);
  if (!table.Load(OpenMemory(file))) {
    KELVO_FUZZ_CHECK(!expected.has_value());
    KELVO_FUZZ_CHECK(ClassTableContents(table) == fixedClasses);
    return;
  }
  const std::vector<int32_t> seen = ClassTableContents(table);
  KELVO_FUZZ_CHECK(table.wordCount() >= 0);
  KELVO_FUZZ_CHECK(file.size() >= 12 + 4 * (static_cast<size_t>(table.wordCount()) + 1));
  if (expected.has_value()) KELVO_FUZZ_CHECK(seen == *expected);
}

}  // namespace kelvo_fuzz

#endif  // KELVO_TESTS_FUZZ_UNIGRAMLOADHARNESS_H_
