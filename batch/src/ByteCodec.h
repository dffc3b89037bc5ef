// ByteCodec: the little-endian fields of the batch formats, written to a
// growing string and read back with every length checked against what is
// left, so that a short, damaged or hostile string fails the read instead
// of reading past its end.
//
// Every format starts with the same header: four magic bytes naming the
// kind of string, the format version and the lexicon's fingerprint.
#ifndef KELVO_BATCH_BYTECODEC_H_
#define KELVO_BATCH_BYTECODEC_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kelvo_batch {

class ByteWriter {
 public:
  explicit ByteWriter(std::string* out) : out_(out) {}

  void Header(const char magic[4], uint32_t version, uint64_t fingerprint) {
    out_->append(magic, 4);
    U32(version);
    U64(fingerprint);
  }
  void U8(uint8_t value) { out_->push_back(static_cast<char>(value)); }
  void U32(uint32_t value) {
    for (int k = 0; k < 4; ++k) out_->push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
  }
  void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
  void U64(uint64_t value) {
    for (int k = 0; k < 8; ++k) out_->push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
  }
  void F32(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    U32(bits);
  }
  // A length, then the bytes.
  void Text(std::string_view text) {
    U32(static_cast<uint32_t>(text.size()));
    out_->append(text.data(), text.size());
  }
  void Ids(const int32_t* ids, size_t count) {
    U32(static_cast<uint32_t>(count));
    for (size_t k = 0; k < count; ++k) I32(ids[k]);
  }
  // Overwrites a U32 written earlier at byte `at`.
  void PatchU32(size_t at, uint32_t value) {
    for (int k = 0; k < 4; ++k) (*out_)[at + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
  }
  size_t size() const { return out_->size(); }

 private:
  std::string* out_;
};

class ByteReader {
 public:
  ByteReader(const unsigned char* data, size_t size) : data_(data), size_(data ? size : 0) {}

  // Whether the header is `magic`, `version` and `fingerprint`.
  bool Header(const char magic[4], uint32_t version, uint64_t fingerprint) {
    if (!Has(4) || std::memcmp(data_, magic, 4) != 0) return Fail();
    at_ = 4;
    uint32_t v = 0;
    uint64_t f = 0;
    return U32(&v) && v == version && U64(&f) && f == fingerprint ? true : Fail();
  }
  bool U8(uint8_t* value) {
    if (!Has(1)) return Fail();
    *value = data_[at_++];
    return true;
  }
  bool U32(uint32_t* value) {
    if (!Has(4)) return Fail();
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(data_[at_ + k]) << (8 * k);
    at_ += 4;
    *value = v;
    return true;
  }
  bool I32(int32_t* value) {
    uint32_t v = 0;
    if (!U32(&v)) return false;
    *value = static_cast<int32_t>(v);
    return true;
  }
  bool U64(uint64_t* value) {
    if (!Has(8)) return Fail();
    uint64_t v = 0;
    for (int k = 0; k < 8; ++k) v |= static_cast<uint64_t>(data_[at_ + k]) << (8 * k);
    at_ += 8;
    *value = v;
    return true;
  }
  bool F32(float* value) {
    uint32_t bits = 0;
    if (!U32(&bits)) return false;
    std::memcpy(value, &bits, sizeof bits);
    return true;
  }
  // A length and that many bytes, viewed in place.
  bool Text(std::string_view* text) {
    uint32_t n = 0;
    if (!U32(&n) || !Has(n)) return Fail();
    *text = std::string_view(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return true;
  }
  // A count and that many ids, viewed in place (unaligned: copy with CopyIds).
  bool Ids(const unsigned char** ids, uint32_t* count) {
    uint32_t n = 0;
    if (!U32(&n) || n > (size_ - at_) / 4) return Fail();
    *ids = data_ + at_;
    *count = n;
    at_ += static_cast<size_t>(n) * 4;
    return true;
  }
  static void CopyIds(const unsigned char* ids, uint32_t count, int32_t* out) {
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t v = 0;
      for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(ids[4 * i + k]) << (8 * k);
      out[i] = static_cast<int32_t>(v);
    }
  }
  // Views the next `n` bytes in place.
  bool Bytes(size_t n, const unsigned char** at) {
    if (!Has(n)) return Fail();
    *at = data_ + at_;
    at_ += n;
    return true;
  }
  // Marks the string as damaged (a value out of its range).
  bool Fail() {
    ok_ = false;
    return false;
  }
  // Whether `count` more records of at least `each` bytes can be there.
  bool Fits(uint32_t count, size_t each) const { return ok_ && count <= (size_ - at_) / each; }
  bool ok() const { return ok_; }
  bool atEnd() const { return ok_ && at_ == size_; }
  size_t offset() const { return at_; }

 private:
  bool Has(size_t n) const { return ok_ && n <= size_ - at_; }

  const unsigned char* data_;
  size_t size_;
  size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace kelvo_batch

#endif  // KELVO_BATCH_BYTECODEC_H_
