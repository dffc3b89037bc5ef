// The set of signatures a session has taken, for telling a repeated one at
// each document: an open-addressing table of positions in the session's own
// list of signatures, so that a signature is stored once and adding one
// allocates nothing but the table's occasional growth.
#ifndef KELVOHOST_SIGNATURESET_H_
#define KELVOHOST_SIGNATURESET_H_

#include <cstddef>
#include <string>
#include <vector>

namespace kelvocluster {

class SignatureSet {
 public:
  // Looks signatures up in `strings` (not owned), which only grows at its
  // end between calls, or is cleared together with Clear.
  explicit SignatureSet(const std::vector<std::string>* strings) : strings_(strings) {}

  // Whether `signature` is among the signatures added.
  bool Contains(const std::string& signature) const;

  // Adds the signature at `position` of the list, which is not in the set.
  void Add(size_t position);

  // Empties the set.
  void Clear();

 private:
  // One place of the table.
  struct Entry {
    size_t hash = 0;      // the signature's hash
    size_t position = 0;  // its position in the list plus one; 0 for a free place
  };

  // Adds `entry` to the table, which has a free place.
  void Place(const Entry& entry);

  const std::vector<std::string>* strings_;  // the signatures; not owned
  std::vector<Entry> table_;                 // a power of two of places, at most half taken
  size_t size_ = 0;                          // places taken
};

}  // namespace kelvocluster

#endif  // KELVOHOST_SIGNATURESET_H_
