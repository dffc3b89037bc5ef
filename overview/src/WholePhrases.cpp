#include "WholePhrases.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "ParallelRanges.h"

namespace kelvo_overview {

namespace {

// Fewest texts a thread reads.
constexpr size_t kTextsPerPart = 256;

// Characters a phrase may grow by.
constexpr int kGrowthSteps = 3;

// A neighbour that stands by this share of the occurrences is "one and the same".
constexpr double kSameShare = 0.8;

// A neighbour that stands by this share of the occurrences makes a piece.
constexpr double kPieceShare = 0.3;

// Occurrences a phrase needs before it may grow, and before it can be boilerplate.
constexpr size_t kFewestToGrow = 3;
constexpr size_t kFewestForBoilerplate = 5;

// Occurrences a phrase needs before it can be called a piece: among fewer,
// three in ten standing by one character is chance.
constexpr size_t kFewestForPiece = 10;

// A text of this many bytes or more is long: a phrase in its last fifth
// stands where credit lines and links to a site's other pages stand.
constexpr size_t kLongText = 400;

// No character there: the text's start or end.
constexpr uint32_t kNone = 0xFFFFFFFF;

// The byte length of the character at `p` (1 for ASCII, 4 for a four-byte
// GB18030 character, else 2), never beyond `end`.
size_t CharacterLength(const unsigned char* p, const unsigned char* end) {
  size_t length = 1;
  if (p[0] >= 0x81 && p[0] <= 0xFE && end - p >= 2) {
    length = p[1] >= 0x30 && p[1] <= 0x39 && end - p >= 4 ? 4 : 2;
  }
  return length;
}

// The code of the character at `p` of `length` bytes: one byte, two bytes
// as first << 8 | second, four bytes as one code above 0xFFFF.
uint32_t CodeOf(const unsigned char* p, size_t length) {
  if (length == 1) return p[0];
  if (length == 2) return static_cast<uint32_t>(p[0]) << 8 | p[1];
  return 0x10000u | static_cast<uint32_t>(p[0]) << 8 | p[1];
}

// A GB2312 Chinese character (rows 16 to 87).
bool IsChinese(uint32_t code) {
  const uint32_t lead = code >> 8;
  const uint32_t trail = code & 0xFF;
  return code <= 0xFFFF && lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE;
}

// The function characters of written Chinese, GB2312: particles,
// prepositions, conjunctions, pronouns and adverbs that only join or mark
// the words around them (de le zai shi he yu ji huo deng bei ba dui wei
// cong xiang ye dou jiu er bing zhi qi zhe na zhe guo ma ne ba a jiang yi
// yu yi rang gei you suo qie dan ze hen geng zui hai you zai zhong).
constexpr char kFunctionCharacters[] =
    "\xB5\xC4\xC1\xCB\xD4\xDA\xCA\xC7\xBA\xCD\xD3\xEB\xBC\xB0\xBB\xF2\xB5\xC8\xB1\xBB\xB0\xD1"
    "\xB6\xD4\xCE\xAA\xB4\xD3\xCF\xF2\xD2\xB2\xB6\xBC\xBE\xCD\xB6\xF8\xB2\xA2\xD6\xAE\xC6\xE4"
    "\xD5\xE2\xC4\xC7\xD7\xC5\xB9\xFD\xC2\xF0\xC4\xD8\xB0\xC9\xB0\xA1\xBD\xAB\xD2\xD1\xD3\xDA"
    "\xD2\xD4\xC8\xC3\xB8\xF8\xD3\xC9\xCB\xF9\xC7\xD2\xB5\xAB\xD4\xF2\xBA\xDC\xB8\xFC\xD7\xEE"
    "\xBB\xB9\xD3\xD6\xD4\xD9\xD6\xD0";

bool IsFunction(uint32_t code) {
  for (size_t i = 0; i + 1 < sizeof kFunctionCharacters; i += 2) {
    const uint32_t c = static_cast<uint32_t>(static_cast<unsigned char>(kFunctionCharacters[i]))
                           << 8 |
                       static_cast<unsigned char>(kFunctionCharacters[i + 1]);
    if (c == code) return true;
  }
  return false;
}

// Whitespace of either width: a paragraph's indent is no template.
bool IsSpace(uint32_t code) {
  return code == ' ' || code == '\t' || code == '\n' || code == '\r' || code == 0xA1A1;
}

// One occurrence's neighbour: which phrase, which side (0 before, 1 after), which character.
struct Neighbour {
  uint32_t phrase;
  uint32_t side;
  uint32_t code;
  bool operator<(const Neighbour& o) const {
    return std::tie(phrase, side, code) < std::tie(o.phrase, o.side, o.code);
  }
};

// Per phrase its occurrences and, per side, the commonest neighbour and its count.
struct Context {
  size_t occurrences = 0;
  size_t atEnd = 0;  // occurrences in the last fifth of a long text
  uint32_t code[2] = {kNone, kNone};
  size_t count[2] = {0, 0};
};

// The neighbours of every occurrence of `phrases` in the texts whose
// `*where` entry is 1 (all of them when `where` is empty); `*where` then
// marks the texts that hold one of them.
std::vector<Context> Contexts(const std::vector<const std::string*>& texts,
                              const std::vector<std::string>& phrases, WorkerTeam& team,
                              std::vector<uint8_t>* where) {
  const size_t threads = team.threads();
  const size_t q = phrases.size();
  constexpr size_t kBuckets = 1 << 16;
  std::vector<uint32_t> head(kBuckets, UINT32_MAX);
  std::vector<uint32_t> next(q, UINT32_MAX);
  // A bit per bucket that holds a phrase: a small table that most positions
  // stop at.
  std::vector<uint64_t> used(kBuckets / 64, 0);
  for (size_t i = q; i-- > 0;) {
    if (phrases[i].empty()) continue;
    const auto* p = reinterpret_cast<const unsigned char*>(phrases[i].data());
    const size_t b =
        CodeOf(p, std::min<size_t>(2, CharacterLength(p, p + phrases[i].size()))) & 0xFFFF;
    next[i] = head[b];
    head[b] = static_cast<uint32_t>(i);
    used[b / 64] |= uint64_t{1} << (b % 64);
  }
  const size_t n = texts.size();
  const size_t parts = std::max<size_t>(1, std::min(4 * threads, n / kTextsPerPart));
  std::vector<std::vector<Neighbour>> found(parts);
  std::vector<std::vector<size_t>> occurrences(parts, std::vector<size_t>(q, 0));
  std::vector<std::vector<size_t>> atEnd(parts, std::vector<size_t>(q, 0));
  if (where->empty()) where->assign(n, 1);
  ParallelRanges(team, n, parts, kTextsPerPart, [&](size_t part, size_t begin, size_t end) {
    for (size_t d = begin; d < end; ++d) {
      if (!(*where)[d]) continue;
      const size_t before = found[part].size();
      const auto* start = reinterpret_cast<const unsigned char*>(texts[d]->data());
      const unsigned char* stop = start + texts[d]->size();
      const unsigned char* lastTenth =
          texts[d]->size() >= kLongText ? stop - texts[d]->size() / 5 : stop;
      uint32_t previous = kNone;
      for (const unsigned char* p = start; p < stop;) {
        const size_t length = CharacterLength(p, stop);
        const size_t b = CodeOf(p, std::min<size_t>(2, length)) & 0xFFFF;
        for (uint32_t i = (used[b / 64] >> (b % 64) & 1) ? head[b] : UINT32_MAX; i != UINT32_MAX;
             i = next[i]) {
          const std::string& phrase = phrases[i];
          if (static_cast<size_t>(stop - p) < phrase.size() ||
              std::memcmp(p, phrase.data(), phrase.size()) != 0) {
            continue;
          }
          ++occurrences[part][i];
          if (p >= lastTenth) ++atEnd[part][i];
          const unsigned char* after = p + phrase.size();
          const uint32_t following =
              after < stop ? CodeOf(after, CharacterLength(after, stop)) : kNone;
          found[part].push_back({i, 0, previous});
          found[part].push_back({i, 1, following});
        }
        previous = CodeOf(p, length);
        p += length;
      }
      (*where)[d] = found[part].size() > before;  // each text is its part's alone
    }
  });
  std::vector<Neighbour> all;
  std::vector<Context> contexts(q);
  for (size_t part = 0; part < parts; ++part) {
    all.insert(all.end(), found[part].begin(), found[part].end());
    std::vector<Neighbour>().swap(found[part]);
    for (size_t i = 0; i < q; ++i) {
      contexts[i].occurrences += occurrences[part][i];
      contexts[i].atEnd += atEnd[part][i];
    }
  }
  std::sort(all.begin(), all.end());
  for (size_t i = 0; i < all.size();) {
    size_t j = i;
    while (j < all.size() && all[j].phrase == all[i].phrase && all[j].side == all[i].side &&
           all[j].code == all[i].code) {
      ++j;
    }
    Context& c = contexts[all[i].phrase];
    if (j - i > c.count[all[i].side]) {  // ties to the lower code, met first
      c.count[all[i].side] = j - i;
      c.code[all[i].side] = all[i].code;
    }
    i = j;
  }
  return contexts;
}

// The characters of a GB text, by their byte offsets.
std::vector<size_t> CharacterStarts(const std::string& text) {
  std::vector<size_t> starts;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* stop = p + text.size();
  for (const unsigned char* at = p; at < stop; at += CharacterLength(at, stop)) {
    starts.push_back(static_cast<size_t>(at - p));
  }
  return starts;
}

// The bytes of a two-byte character code.
std::string Bytes(uint32_t code) {
  return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

}  // namespace

std::vector<WholePhrase> WholePhrases(const std::vector<const std::string*>& texts,
                                      const std::vector<std::string>& phrases, WorkerTeam& team) {
  std::vector<WholePhrase> out(phrases.size());
  std::vector<uint32_t> cut[2];  // per phrase the character cut off before (after) it
  cut[0].assign(phrases.size(), kNone);
  cut[1].assign(phrases.size(), kNone);
  // Function characters at the ends cut off (one a side).
  for (size_t i = 0; i < phrases.size(); ++i) {
    std::string phrase = phrases[i];
    for (;;) {
      const std::vector<size_t> starts = CharacterStarts(phrase);
      if (starts.size() <= 2) break;
      const auto* p = reinterpret_cast<const unsigned char*>(phrase.data());
      const size_t lastLength = phrase.size() - starts.back();
      const bool firstCut = starts[1] == 2 && IsFunction(CodeOf(p, 2));
      const bool lastCut = lastLength == 2 && IsFunction(CodeOf(p + starts.back(), 2));
      if (firstCut && cut[0][i] == kNone) {
        cut[0][i] = CodeOf(p, 2);
        phrase.erase(0, 2);
      } else if (lastCut && cut[1][i] == kNone) {
        cut[1][i] = CodeOf(p + starts.back(), 2);
        phrase.erase(starts.back());
      } else {
        break;
      }
    }
    out[i].phrase = phrase;
  }
  // Growth, one character a side per step, for the phrases still growing.
  std::vector<size_t> growing;
  for (size_t i = 0; i < phrases.size(); ++i) {
    if (CharacterStarts(out[i].phrase).size() >= 2) growing.push_back(i);
  }
  std::vector<uint8_t> where;  // texts to read: at first every one
  for (int step = 0; step <= kGrowthSteps && !growing.empty(); ++step) {
    std::vector<std::string> asked;
    for (const size_t i : growing) asked.push_back(out[i].phrase);
    // A phrase grown holds what it grew from: only the texts where the last
    // step found something can hold it.
    const std::vector<Context> contexts = Contexts(texts, asked, team, &where);
    std::vector<size_t> still;
    for (size_t g = 0; g < growing.size(); ++g) {
      const Context& c = contexts[g];
      WholePhrase& whole = out[growing[g]];
      bool grew = false;
      if (c.occurrences >= kFewestForBoilerplate &&
          static_cast<double>(c.atEnd) >= kSameShare * c.occurrences) {
        whole.boilerplate = true;  // a footer's phrase
      }
      // A character cut off that still stands there in two of five
      // occurrences belongs to the word (the pass of a transfer): the
      // phrase is taken as it was given.
      bool restored = false;
      for (int side = 0; step == 0 && side < 2; ++side) {
        restored =
            restored || (cut[side][growing[g]] != kNone && c.code[side] == cut[side][growing[g]] &&
                         static_cast<double>(c.count[side]) >= kPieceShare * c.occurrences);
      }
      if (restored) {
        whole.phrase = phrases[growing[g]];
        continue;
      }
      for (int side = 0; side < 2; ++side) {
        const uint32_t code = c.code[side];
        const bool same =
            c.occurrences > 0 && static_cast<double>(c.count[side]) >= kSameShare * c.occurrences;
        if (!same || code == kNone) continue;
        if (c.occurrences >= kFewestForBoilerplate && !IsChinese(code) && !IsSpace(code)) {
          whole.boilerplate = true;
        }
        if (step < kGrowthSteps && c.occurrences >= kFewestToGrow && IsChinese(code)) {
          whole.phrase = side == 0 ? Bytes(code) + whole.phrase : whole.phrase + Bytes(code);
          grew = true;
          break;  // one side per step: the other is counted again on the longer phrase
        }
      }
      if (!grew && c.occurrences >= kFewestForPiece) {
        for (int side = 0; side < 2; ++side) {
          const uint32_t code = c.code[side];
          whole.piece =
              whole.piece || (IsChinese(code) && !IsFunction(code) &&
                              static_cast<double>(c.count[side]) >= kPieceShare * c.occurrences);
        }
      }
      if (grew && !whole.boilerplate) still.push_back(growing[g]);
    }
    growing = std::move(still);
  }
  return out;
}

}  // namespace kelvo_overview
