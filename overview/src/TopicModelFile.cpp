/*
 * Turns a topic model into one byte string and back. Writing appends fixed-width little-endian
 * numbers and length-prefixed texts in one order, then a checksum over all of them; reading walks
 * the same order, so a field added or moved on one side must change on the other too. The reader
 * settles magic, version and checksum before it looks at the contents, then checks each field as
 * it goes. It fills a local model and hands it over only after the last check has passed.
 */
#include "TopicModelFile.h"

#include <cmath>
#include <cstring>
#include <new>
#include <unordered_set>

namespace kelvo_overview {

namespace {

// The file starts with these eight bytes (the line end and the control
// character show a file damaged by a text-mode transfer).
constexpr char kMagic[8] = {'K', 'O', 'T', 'O', 'P', 'I', 'C', '\n'};

// 64-bit FNV-1a of the bytes: the file's last eight bytes are that of all
// the bytes before them.
uint64_t Checksum(const char* data, size_t size) {
  uint64_t h = 14695981039346656037ull;
  for (size_t i = 0; i < size; ++i) {
    // The cast keeps a byte of 0x80 or more from being sign-extended where char is signed, which
    // would flip the upper bits of the hash and make it differ between platforms.
    h ^= static_cast<unsigned char>(data[i]);
    h *= 1099511628211ull;
  }
  return h;
}

// Little-endian writers.
void PutU32(uint32_t v, std::string* out) {
  // Lowest byte first whatever the machine's own order: 0x0102 becomes 02 01 00 00.
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU64(uint64_t v, std::string* out) {
  for (int i = 0; i < 8; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutF32(float v, std::string* out) {
  uint32_t bits;
  // Copies the bit pattern, so the value comes back exactly, with no rounding through text.
  std::memcpy(&bits, &v, 4);
  PutU32(bits, out);
}
void PutF64(double v, std::string* out) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  PutU64(bits, out);
}
void PutText(const std::string& text, std::string* out) {
  PutU32(static_cast<uint32_t>(text.size()), out);
  out->append(text);
}

// Reads from [at, end), never past it.
class Reader {
 public:
  Reader(const char* begin, const char* end) : at_(begin), end_(end) {}
  size_t left() const { return static_cast<size_t>(end_ - at_); }
  bool U32(uint32_t* v) {
    uint64_t x = 0;
    if (!Little(4, &x)) return false;
    *v = static_cast<uint32_t>(x);
    return true;
  }
  bool U64(uint64_t* v) { return Little(8, v); }
  bool F32(float* v) {
    uint32_t bits = 0;
    if (!U32(&bits)) return false;
    std::memcpy(v, &bits, 4);
    return true;
  }
  bool F64(double* v) {
    uint64_t bits = 0;
    if (!U64(&bits)) return false;
    std::memcpy(v, &bits, 8);
    return true;
  }
  // A text of at most `longest` bytes.
  bool Text(size_t longest, std::string* text) {
    uint32_t size = 0;
    // U32 has already stepped past the length, so left() counts only the bytes that can belong to
    // the text itself.
    if (!U32(&size) || size > longest || size > left()) return false;
    text->assign(at_, size);
    at_ += size;
    return true;
  }
  // A count of items of at least `itemBytes` bytes each, which the bytes
  // left can hold.
  bool Count(size_t itemBytes, uint32_t* count) {
    // The product is taken in 64 bits, where a 32-bit count times these small sizes cannot wrap.
    // With itemBytes 12, a count of 3 needs 36 bytes left.
    return U32(count) && static_cast<uint64_t>(*count) * itemBytes <= left();
  }

 private:
  bool Little(int bytes, uint64_t* v) {
    // A failed read moves nothing and leaves `*v` as it was.
    if (left() < static_cast<size_t>(bytes)) return false;
    uint64_t x = 0;
    for (int i = 0; i < bytes; ++i)
      x |= static_cast<uint64_t>(static_cast<unsigned char>(at_[i])) << (8 * i);
    at_ += bytes;
    *v = x;
    return true;
  }

  const char* at_;
  const char* end_;
};

// The longest word or label phrase a model holds, in bytes.
constexpr size_t kLongestText = 4096;

bool Parse(const std::string& bytes, TopicModelData* model, std::string* error) {
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    *error = "not a topic model file";
    return false;
  }
  Reader header(bytes.data() + sizeof kMagic, bytes.data() + bytes.size());
  uint32_t version = 0;
  if (!header.U32(&version)) {
    *error = "the topic model file is cut short";
    return false;
  }
  // Tested before the checksum, so that a file of another version is reported as that and not as
  // damaged.
  if (version != kTopicModelVersion) {
    *error = "topic model file version " + std::to_string(version) + ", this library reads " +
             std::to_string(kTopicModelVersion);
    return false;
  }
  // Magic, version and checksum take 20 bytes. From here on, the subtraction below cannot wrap and
  // the body reader's start cannot lie past its end.
  if (bytes.size() < sizeof kMagic + 4 + 8) {
    *error = "the topic model file is cut short";
    return false;
  }
  const size_t body = bytes.size() - 8;
  Reader tail(bytes.data() + body, bytes.data() + bytes.size());
  uint64_t sum = 0;
  tail.U64(&sum);
  if (sum != Checksum(bytes.data(), body)) {
    *error = "the topic model file is damaged (its checksum does not match)";
    return false;
  }
  const std::string malformed = "the topic model file is malformed";
  Reader in(bytes.data() + sizeof kMagic + 4, bytes.data() + body);
  TopicModelData m;
  uint32_t termCount = 0;
  // A term takes at least 12 bytes, a 4-byte length and an 8-byte idf, so the resizes below are
  // bounded by the file's size.
  if (!in.U64(&m.lexiconFingerprint) || !in.U32(&m.keepTerms) || !in.Count(4 + 8, &termCount)) {
    *error = malformed;
    return false;
  }
  m.terms.resize(termCount);
  m.idf.resize(termCount);
  std::unordered_set<std::string> seen;
  for (uint32_t t = 0; t < termCount; ++t) {
    // The finite test is needed beside `<= 0`, since a NaN compares false there. The set refuses a
    // word that occurs twice.
    if (!in.Text(kLongestText, &m.terms[t]) || m.terms[t].empty() || !in.F64(&m.idf[t]) ||
        !std::isfinite(m.idf[t]) || m.idf[t] <= 0 || !seen.insert(m.terms[t]).second) {
      *error = malformed + " (term " + std::to_string(t) + ")";
      return false;
    }
  }
  uint32_t topicCount = 0;
  // The least a topic takes: its threshold and two counts, with no labels and no entries.
  if (!in.Count(8 + 4 + 4, &topicCount)) {
    *error = malformed;
    return false;
  }
  m.topics.resize(topicCount);
  for (uint32_t k = 0; k < topicCount; ++k) {
    ModelTopic& topic = m.topics[k];
    uint32_t labels = 0;
    uint32_t entries = 0;
    // Once `ok` turns false, the later reads and loops of this topic are skipped, so a count that
    // failed its check is never used.
    bool ok = in.F64(&topic.otherBelow) && std::isfinite(topic.otherBelow) && in.Count(4, &labels);
    for (uint32_t i = 0; ok && i < labels; ++i) {
      topic.label.emplace_back();
      ok = in.Text(kLongestText, &topic.label.back());
    }
    ok = ok && in.Count(4 + 4, &entries);
    if (ok) topic.centroid.resize(entries);
    for (uint32_t i = 0; ok && i < entries; ++i) {
      CentroidEntry& e = topic.centroid[i];
      // Strictly ascending terms also rule out duplicates: 3, 7, 7 fails at the third entry. The
      // bound on `term` makes it a valid index into the model's terms.
      ok = in.U32(&e.term) && in.F32(&e.weight) && e.term < termCount && std::isfinite(e.weight) &&
           (i == 0 || topic.centroid[i - 1].term < e.term);
    }
    if (!ok) {
      *error = malformed + " (topic " + std::to_string(k) + ")";
      return false;
    }
  }
  if (in.left() != 0) {
    *error = malformed + " (bytes after its last topic)";
    return false;
  }
  *model = std::move(m);
  return true;
}

}  // namespace

// `idf` is read by the index of `terms`, so it must have at least as many entries.
std::string WriteTopicModel(const TopicModelData& model) {
  std::string out(kMagic, sizeof kMagic);
  PutU32(kTopicModelVersion, &out);
  PutU64(model.lexiconFingerprint, &out);
  PutU32(model.keepTerms, &out);
  PutU32(static_cast<uint32_t>(model.terms.size()), &out);
  for (size_t t = 0; t < model.terms.size(); ++t) {
    PutText(model.terms[t], &out);
    PutF64(model.idf[t], &out);
  }
  PutU32(static_cast<uint32_t>(model.topics.size()), &out);
  for (const ModelTopic& topic : model.topics) {
    PutF64(topic.otherBelow, &out);
    PutU32(static_cast<uint32_t>(topic.label.size()), &out);
    for (const std::string& phrase : topic.label) PutText(phrase, &out);
    PutU32(static_cast<uint32_t>(topic.centroid.size()), &out);
    for (const CentroidEntry& e : topic.centroid) {
      PutU32(e.term, &out);
      PutF32(e.weight, &out);
    }
  }
  // The checksum is computed before PutU64 appends anything, so it covers the magic and the
  // version but not itself.
  PutU64(Checksum(out.data(), out.size()), &out);
  return out;
}

bool ReadTopicModel(const std::string& bytes, TopicModelData* model, std::string* error) {
  try {
    return Parse(bytes, model, error);
  } catch (const std::bad_alloc&) {
    *error = "out of memory reading the topic model";
    return false;
  }
}

}  // namespace kelvo_overview
