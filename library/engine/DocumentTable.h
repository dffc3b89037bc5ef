// DocumentTable: the documents that clusters name, stored once each. A
// membership refers to its document by number; the table holds the
// signature (NUL-terminated) and, when document tracking is on, the word ids
// of the document as the build that made the membership saw them (at most
// 10002), repeated blocks folded (RepeatCode.h). A document of a batch enters the table at most
// once per build, however many clusters it joins. Storage is chunked, so nothing moves while the
// table grows; Compact drops the documents no cluster names any more.
#ifndef KELVO_ENGINE_DOCUMENTTABLE_H_
#define KELVO_ENGINE_DOCUMENTTABLE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/TaskTeam.h"
#include "engine/ChunkedArena.h"

namespace kelvo {

class DocumentTable {
 public:
  DocumentTable() = default;
  DocumentTable(const DocumentTable&) = delete;
  DocumentTable& operator=(const DocumentTable&) = delete;

  // Adds a document; returns its number (0, 1, ...). Throws std::bad_alloc
  // when memory runs out, leaving the table as it was.
  int32_t Add(std::string_view signature, const int32_t* wordIds, size_t wordCount);
  // As Add, but the word ids, which must stay where they are until then, are
  // coded by EncodePending; the document's WordIds are not read before.
  int32_t AddPending(std::string_view signature, const int32_t* wordIds, size_t wordCount);
  // Codes the word ids of the documents added by AddPending, as Add would
  // have, spread over `team` (null: the calling thread). Throws
  // std::bad_alloc; the documents coded before stay coded, the others pending.
  void EncodePending(TaskTeam* team);
  // The documents still pending keep no word ids (a build that did not get
  // to EncodePending).
  void ForgetPending() noexcept;
  // The document's signature, NUL-terminated; valid until Compact or Clear.
  const char* Signature(int32_t document) const { return entries_[Index(document)].signature; }
  std::string_view SignatureView(int32_t document) const {
    const Entry& e = entries_[Index(document)];
    return std::string_view(e.signature, e.signatureLength);
  }
  // Replaces `ids` with the document's word ids (none when tracking was off).
  void WordIds(int32_t document, std::vector<int32_t>* ids) const;
  int32_t WordCount(int32_t document) const { return entries_[Index(document)].wordCount; }
  int32_t size() const { return static_cast<int32_t>(entries_.size()); }

  // Drops the documents whose `keep` flag is not set when they are the
  // majority, renumbering the others in their order, and writes into
  // `renumbered` every old number's new one (-1: dropped); otherwise keeps
  // all, numbers unchanged. Throws std::bad_alloc, the table unchanged. Not
  // while documents are pending.
  void Compact(const std::vector<bool>& keep, std::vector<int32_t>* renumbered);
  void Clear();

 private:
  struct Entry {
    const char* signature;
    const int32_t* codes;  // the word ids' repeat code
    uint32_t signatureLength;
    int32_t wordCount;  // ids the code stands for
    int32_t codeCount;
  };
  static size_t Index(int32_t document) { return static_cast<size_t>(document); }

  // A document added by AddPending: its entry and its word ids.
  struct Pending {
    size_t entry;
    const int32_t* wordIds;
    size_t wordCount;
  };

  std::vector<Entry> entries_;
  std::vector<Pending> pending_;  // in the order added
  ChunkedArena<char> signatures_;
  ChunkedArena<int32_t> words_;  // the codes
  std::vector<int32_t> coding_;  // Add's working space
};

}  // namespace kelvo

#endif  // KELVO_ENGINE_DOCUMENTTABLE_H_
