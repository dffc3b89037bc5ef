// The host's table of the documents of one run: each document's id (by the
// one rule for repeated and empty ids, see KelvoHost.hpp), the start of its
// text and, when kept, its whole text. The library gets each document under
// its ordinal number instead (OrdinalSignature), so that the order it lists
// members in never depends on the ids.
#ifndef KELVOHOST_DOCUMENTTABLE_H_
#define KELVOHOST_DOCUMENTTABLE_H_

#include <cstddef>
#include <string>
#include <vector>

#include "SignatureSet.h"

namespace kelvo_host {

class DocumentTable {
 public:
  // Digits of an ordinal signature: every document number of a run fits.
  static constexpr size_t kOrdinalDigits = 10;
  // The letter before them. The library orders members of equal score by
  // value when their signatures are number strings (greater first), and
  // by signature bytes otherwise; the letter keeps the ordinals out of the
  // numeric rule, so that ties come in input order.
  static constexpr char kOrdinalMark = 'd';

  DocumentTable() = default;
  DocumentTable(const DocumentTable&) = delete;
  DocumentTable& operator=(const DocumentTable&) = delete;

  // The signature the library gets for document `n` (from 0): a letter and
  // its number with leading zeros, so that byte order is input order.
  static std::string OrdinalSignature(size_t n);
  // The document number of an ordinal signature; false when `text` is none.
  static bool ParseOrdinal(const char* text, size_t length, size_t* n);

  // The id the next document gets for the UTF-8 id `asked`, by the rule.
  std::string NextId(const std::string& asked) const;

  // Appends a document with the id NextId gave, the GB bytes of the start
  // of its text (see PreviewStart) and, with keepText, its GB text.
  void Append(std::string id, std::string previewGb, std::string text);

  // The start of GB text `gb` that holds at most `chars` characters, cut
  // on a character boundary, with "..." when cut.
  static std::string PreviewStart(const std::string& gb, size_t chars);

  size_t size() const { return ids_.size(); }
  std::vector<std::string>& ids() { return ids_; }
  std::vector<std::string>& previews() { return previews_; }
  std::vector<std::string>& texts() { return texts_; }

  // Forgets every document.
  void Clear();

 private:
  std::vector<std::string> ids_;             // UTF-8 ids, in input order
  std::vector<std::string> previews_;        // GB starts of the texts
  std::vector<std::string> texts_;           // GB texts, when kept
  kelvocluster::SignatureSet taken_{&ids_};  // every id of ids_
};

}  // namespace kelvo_host

#endif  // KELVOHOST_DOCUMENTTABLE_H_
