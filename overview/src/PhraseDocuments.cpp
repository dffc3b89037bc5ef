#include "PhraseDocuments.h"

#include <algorithm>
#include <cstring>

#include "ParallelRanges.h"

namespace kelvo_overview {

namespace {

// Parts per thread.
constexpr size_t kPartsPerThread = 4;

// Fewest texts a thread reads.
constexpr size_t kTextsPerPart = 256;

// The byte length of the character at `p` (1 for ASCII, 4 for a four-byte
// GB18030 character, else 2), never beyond `end`.
size_t CharacterLength(const unsigned char* p, const unsigned char* end) {
  size_t length = 1;
  if (p[0] >= 0x81 && p[0] <= 0xFE && end - p >= 2) {
    length = p[1] >= 0x30 && p[1] <= 0x39 && end - p >= 4 ? 4 : 2;
  }
  return length;
}

// The bucket of a phrase or text position: its first character's first two
// bytes (one for ASCII).
size_t BucketOf(const unsigned char* p, size_t length) {
  return length == 1 ? p[0] : (static_cast<size_t>(p[0]) << 8) | p[1];
}

}  // namespace

std::vector<PhraseCount> CountPhraseDocuments(const std::vector<const std::string*>& texts,
                                              const std::vector<int32_t>& topicOf,
                                              const std::vector<PhraseQuery>& queries,
                                              WorkerTeam& team) {
  const size_t threads = team.threads();
  const size_t q = queries.size();
  // The queries by their first character: a chain per bucket.
  constexpr size_t kBuckets = 1 << 16;
  std::vector<uint32_t> head(kBuckets, UINT32_MAX);
  std::vector<uint32_t> next(q, UINT32_MAX);
  std::vector<uint64_t> used(kBuckets / 64, 0);  // a bit per bucket that holds a query: a small
                                                 // table that most positions stop at
  for (size_t i = q; i-- > 0;) {
    const std::string& phrase = queries[i].phrase;
    if (phrase.empty()) continue;
    const auto* p = reinterpret_cast<const unsigned char*>(phrase.data());
    const size_t b = BucketOf(p, CharacterLength(p, p + phrase.size()));
    next[i] = head[b];
    head[b] = static_cast<uint32_t>(i);
    used[b / 64] |= uint64_t{1} << (b % 64);
  }
  const size_t n = texts.size();
  // More parts than threads: the build's team hands each to the first free
  // thread, which evens out texts of unequal length.
  const size_t parts =
      std::max<size_t>(1, std::min(threads > 1 ? kPartsPerThread * threads : 1, n / kTextsPerPart));
  std::vector<std::vector<PhraseCount>> counts(parts, std::vector<PhraseCount>(q));
  ParallelRanges(team, n, parts, kTextsPerPart, [&](size_t part, size_t begin, size_t end) {
    std::vector<size_t> seen(q, SIZE_MAX);  // per query the last document it was found in
    std::vector<PhraseCount>& mine = counts[part];
    for (size_t d = begin; d < end; ++d) {
      const auto* p = reinterpret_cast<const unsigned char*>(texts[d]->data());
      const unsigned char* stop = p + texts[d]->size();
      while (p < stop) {
        const size_t length = CharacterLength(p, stop);
        const size_t b = BucketOf(p, length);
        if ((used[b / 64] >> (b % 64) & 1) == 0) {
          p += length;
          continue;
        }
        for (uint32_t i = head[b]; i != UINT32_MAX; i = next[i]) {
          const std::string& phrase = queries[i].phrase;
          if (seen[i] == d || static_cast<size_t>(stop - p) < phrase.size() ||
              std::memcmp(p, phrase.data(), phrase.size()) != 0) {
            continue;
          }
          seen[i] = d;
          ++mine[i].all;
          if (topicOf[d] >= 0 && topicOf[d] == queries[i].topic) ++mine[i].inTopic;
        }
        p += length;
      }
    }
  });
  for (size_t part = 1; part < parts; ++part) {
    for (size_t i = 0; i < q; ++i) {
      counts[0][i].all += counts[part][i].all;
      counts[0][i].inTopic += counts[part][i].inTopic;
    }
  }
  return counts[0];
}

}  // namespace kelvo_overview
