#include "lexicon/SegmentText.h"

#include <cstdlib>
#include <cstring>

#include "lexicon/TrieWalk.h"

namespace kelvo {

namespace {

// The bytes that never continue a run of Latin bytes: " \t-_,.:/~#%^*()\r\n".
struct DelimiterTable {
  bool is[256];
  constexpr DelimiterTable() : is() {
    const char* set = " \t-_,.:/~#%^*()\r\n";
    for (const char* c = set; *c != '\0'; ++c) is[static_cast<unsigned char>(*c)] = true;
  }
};
constexpr DelimiterTable kDelimiters;

// Length of the unknown piece at p: a two-byte character, a delimiter byte,
// or a one-byte character with the Latin bytes (0x01..0x7F, no delimiter)
// after it.
size_t UnknownPieceLength(const unsigned char* text, size_t p, size_t length) {
  if (text[p] >= 0x80) return p + 1 < length ? 2 : 1;
  if (kDelimiters.is[text[p]]) return 1;
  size_t q = p + 1;
  while (q < length && text[q] < 0x80 && !kDelimiters.is[text[q]]) ++q;
  return q - p;
}

// Grows a buffer to `need` entries when it is shorter.
template <typename T>
void Reserve(std::vector<T>& buffer, size_t need) {
  if (buffer.size() >= need) return;
  buffer.reserve(need);
  buffer.resize(need);
}

// Forward maximum matching of the `length` bytes at s (s[length] is NUL):
// each token and a tab go to out, then a NUL, when kWithText; its word id
// or -1 to ids when kWithIds. out holds 2 * length + 1 bytes, ids length + 2
// entries. Returns the number of ids written (0 without ids).
// Kept out of line so that the walk has the registers to itself.
template <bool kWithIds, bool kWithText>
[[gnu::noinline]] int32_t Segment(const CPDAT& trie, const unsigned char* s, size_t length,
                                  char* out, int32_t* ids) {
  // A trie that was never loaded has no cells; its root steps all fail, so
  // no walk reaches a cell read.
  const Cell* cells = trie.cells();
  const RootStep* root = trie.rootSteps();
  const int32_t* charMap = trie.charMap();
  const int32_t maxIndex = trie.maxIndex();
  int32_t* const firstId = ids;
  size_t p = 0;
  while (p < length) {
    // The character at p; s[p + 1] is readable (at worst the NUL).
    const uint32_t first = s[p];
    const bool wide = first >= 0x80 && p + 1 < length;
    const uint32_t code = wide ? (first << 8) | s[p + 1] : first;
    const RootStep start = root[code];
    // n is the best token's length so far, w its word id: the first
    // character is held as a token until a word ends.
    size_t n;
    int32_t w = -1;
    if (start.cell >= 0) {
      size_t q = p + (wide ? 2 : 1);
      n = q - p;
      if (start.base < 0) w = cells[start.cell].value;
      // Every way the rest of the walk can end (the end of the text, an
      // unknown character, a cell outside the array or of another parent, a
      // leaf reached by the step before) is folded into the one test `ok`,
      // so that each step has a single data-dependent branch: the walk's end
      // is then mispredicted at most once per token. A leaf ends the walk
      // one step late, when the step after it fails `alive`; that step
      // changes nothing.
      bool alive = !IsLeaf(start.base, start.cell);
      int32_t expected = start.cell;
      uint32_t offset = ChildOffset(start.base);
      for (;;) {
        const uint32_t head = s[q];
        const bool two = head >= 0x80 && q + 1 < length;
        const uint32_t next = two ? (head << 8) | s[q + 1] : head;
        // The step of WalkStep, with every check in one expression; a failed
        // step reads cell 0, which exists once the trie has cells.
        const int32_t index = charMap[next];
        const uint32_t t = offset + static_cast<uint32_t>(index);  // < 2^32: offset <= 2^31
        const bool inside = (index >= 0) & (t <= static_cast<uint32_t>(maxIndex));
        const Cell& cell = cells[inside ? t : 0];
        const bool ok = alive & (q < length) & inside & (cell.check == expected);
        if (!ok) break;
        q += two ? 2 : 1;
        const int32_t base = cell.base;
        const bool wordEnd = base < 0;
        n = wordEnd ? q - p : n;
        w = wordEnd ? cell.value : w;
        alive = !IsLeaf(base, static_cast<int32_t>(t));
        expected = static_cast<int32_t>(t);
        offset = ChildOffset(base);
      }
    } else {
      n = UnknownPieceLength(s, p, length);
    }
    if (kWithText) {
      if (p + 16 <= length) {
        // Room for a 16-byte copy on both sides: out is at most 2 * p bytes
        // into a buffer of 2 * L + 1, the text has 16 bytes from p.
        std::memcpy(out, s + p, 16);
        if (n > 16) std::memcpy(out + 16, s + p + 16, n - 16);
      } else {
        std::memcpy(out, s + p, n);
      }
      out += n;
      *out++ = '\t';
    }
    if (kWithIds) *ids++ = w;
    p += n;
  }
  if (kWithText) *out = '\0';
  return kWithIds ? static_cast<int32_t>(ids - firstId) : 0;
}

}  // namespace

int32_t SegmentText(const CPDAT& trie, const char* text, std::vector<int32_t>* ids,
                    std::vector<char>* tokens) {
  if (text == nullptr || (ids == nullptr && tokens == nullptr)) return -1;
  const size_t length = std::strlen(text);
  // 2 * L + 1 bytes and L + 2 ids must be representable.
  if (length > 0x7FFFFFFDu) return -1;
  if (tokens != nullptr) Reserve(*tokens, 2 * length + 1);
  if (ids != nullptr) Reserve(*ids, length + 2);

  const auto* s = reinterpret_cast<const unsigned char*>(text);
  if (tokens == nullptr) return Segment<true, false>(trie, s, length, nullptr, ids->data());
  return ids != nullptr ? Segment<true, true>(trie, s, length, tokens->data(), ids->data())
                        : Segment<false, true>(trie, s, length, tokens->data(), nullptr);
}

}  // namespace kelvo
