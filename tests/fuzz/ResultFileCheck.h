// A strict reader of the library's XML result file, byte for byte as the
// library writes it: header with the cluster count, one element per listed
// cluster (ascending ids below the count, a label that ends in a space, a
// document count and exactly that many escaped signatures), trailer, and
// nothing after it. Used by the interface fuzz target and the resource
// program to check every result they get.
#ifndef KELVO_TESTS_FUZZ_RESULTFILECHECK_H_
#define KELVO_TESTS_FUZZ_RESULTFILECHECK_H_

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

namespace kelvo_fuzz {

struct ResultCluster {
  long id = -1;
  std::string label;              // the feature element's text, unescaped as written
  std::vector<std::string> docs;  // signatures, unescaped
};

struct ResultFile {
  long clusnum = -1;
  std::vector<ResultCluster> clusters;
};

namespace result_detail {

class Cursor {
 public:
  explicit Cursor(const std::string& text) : text_(text) {}
  bool Take(const char* literal) {
    const std::string l(literal);
    if (text_.compare(pos_, l.size(), l) != 0) return false;
    pos_ += l.size();
    return true;
  }
  // A decimal number as "%d" writes a non-negative one: no sign, no leading zero.
  bool Number(long* value) {
    const size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    const size_t n = pos_ - start;
    if (n == 0 || n > 9 || (n > 1 && text_[start] == '0')) return false;
    *value = std::stol(text_.substr(start, n));
    return true;
  }
  // The text up to `end`, which is consumed too.
  bool Until(const char* end, std::string* out) {
    const size_t at = text_.find(end, pos_);
    if (at == std::string::npos) return false;
    *out = text_.substr(pos_, at - pos_);
    pos_ = at + std::string(end).size();
    return true;
  }
  bool AtEnd() const { return pos_ == text_.size(); }
  size_t pos() const { return pos_; }

 private:
  const std::string& text_;
  size_t pos_ = 0;
};

// The byte that the library writes as the reference "&#x<hex>;" at `at`
// (carriage return, a control picture U+2401..U+241F, a Latin-1 character
// 0x80..0xFF); 0 when there is none. `*length` gets the reference's length.
inline int ReferencedByte(const std::string& in, size_t at, size_t* length) {
  if (in.compare(at, 3, "&#x") != 0) return 0;
  const size_t end = in.find(';', at);
  if (end == std::string::npos || end - at > 8) return 0;
  const long code = std::strtol(in.substr(at + 3, end - at - 3).c_str(), nullptr, 16);
  *length = end - at + 1;
  if (code == 0x0D) return 0x0D;
  if (code >= 0x2401 && code <= 0x241F) return static_cast<int>(code - 0x2400);
  if (code >= 0x80 && code <= 0xFF) return static_cast<int>(code);
  return 0;
}

// Undoes the escaping of signatures and labels ("&amp;", "&lt;", "&gt;" and
// the byte references of XmlEscape.h); false for any other '&' sequence or
// a raw '<' or control byte, which the library never writes.
inline bool Unescape(const std::string& in, std::string* out) {
  out->clear();
  for (size_t i = 0; i < in.size();) {
    const auto byte = static_cast<unsigned char>(in[i]);
    size_t length = 0;
    if (in[i] == '<' || (byte < 0x20 && byte != '\t' && byte != '\n')) return false;
    if (in[i] != '&') {
      *out += in[i++];
    } else if (in.compare(i, 5, "&amp;") == 0) {
      *out += '&';
      i += 5;
    } else if (in.compare(i, 4, "&lt;") == 0) {
      *out += '<';
      i += 4;
    } else if (in.compare(i, 4, "&gt;") == 0) {
      *out += '>';
      i += 4;
    } else if (const int b = ReferencedByte(in, i, &length)) {
      *out += static_cast<char>(b);
      i += length;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace result_detail

// Reads `bytes` as a result file; false with the place of the first
// deviation in *error.
inline bool ParseResultFile(const std::string& bytes, ResultFile* out, std::string* error) {
  using result_detail::Cursor;
  Cursor c(bytes);
  auto fail = [&](const char* what) {
    *error = std::string(what) + " at byte " + std::to_string(c.pos());
    return false;
  };
  *out = ResultFile();
  // Either declaration: GB18030 when a text holds a character GB2312 lacks.
  if (!c.Take("<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\" ?>\n") &&
      !c.Take("<?xml version=\"1.0\" encoding=\"GB18030\" standalone=\"yes\"?>\n"))
    return fail("header");
  if (!c.Take("<KelvoCluster-Result>\n\n<clusnum>")) return fail("header");
  if (!c.Number(&out->clusnum) || !c.Take("</clusnum>\n")) return fail("clusnum");
  while (c.Take("\n<clus id=\"")) {
    ResultCluster cluster;
    if (!c.Number(&cluster.id) || !c.Take("\">")) return fail("clus id");
    if (cluster.id >= out->clusnum) return fail("clus id not below clusnum");
    if (!out->clusters.empty() && cluster.id <= out->clusters.back().id)
      return fail("clus ids not ascending");
    if (!c.Take("\n\t<feature>") || !c.Until("</feature>\n\t<docs num=\"", &cluster.label))
      return fail("feature");
    if (cluster.label.empty() || cluster.label.back() != ' ')
      return fail("label does not end with a space");
    long docs = 0;
    if (!c.Number(&docs) || !c.Take("\">") || docs < 1) return fail("docs num");
    for (long k = 0; k < docs; ++k) {
      std::string escaped, signature;
      if (!c.Take("\n\t\t<doc>") || !c.Until("</doc>", &escaped)) return fail("doc");
      if (!result_detail::Unescape(escaped, &signature)) return fail("doc escaping");
      cluster.docs.push_back(signature);
    }
    if (!c.Take("\n\t</docs>\n</clus>\n")) return fail("clus end");
    out->clusters.push_back(std::move(cluster));
  }
  if (!c.Take("\n</KelvoCluster-Result>\n") || !c.AtEnd()) return fail("trailer");
  return true;
}

}  // namespace kelvo_fuzz

#endif  // KELVO_TESTS_FUZZ_RESULTFILECHECK_H_
