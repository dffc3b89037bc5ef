#include "BatchState.h"

#include <climits>
#include <cstdio>
#include <utility>

#include "lexicon/LexiconFiles.h"

namespace kelvo_batch {

namespace {

// FNV-1a over the bytes of `path`, continued from `hash`; false when the
// file cannot be read.
bool HashFile(const char* path, uint64_t* hash) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  unsigned char buffer[1 << 16];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    for (size_t k = 0; k < n; ++k) {
      *hash ^= buffer[k];
      *hash *= 1099511628211ull;
    }
  }
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

}  // namespace

BatchState& State() {
  static BatchState state;
  return state;
}

bool BatchState::Fail(std::string reason) {
  lastError = std::move(reason);
  return false;
}

bool BatchState::Init() {
  Exit();
  lastError.clear();
  if (!lexicon.Init()) return Fail(lexicon.message());
  uint64_t hash = 14695981039346656037ull;
  for (const char* name : {kelvo::kTrieFileName, kelvo::kWordListFileName, kelvo::kClassFileName}) {
    if (!HashFile(name, &hash)) {
      lexicon.Exit();
      return Fail(std::string(name) + " cannot be read");
    }
  }
  if (!scratch.SharedInit(lexicon) || !builder.SharedInit(lexicon) || !fold.SharedInit(lexicon)) {
    Exit();
    return Fail("engine not initialised!");
  }
  // The builder keeps a batch's clusters for the fold and never builds by
  // itself: its caller ends the batch.
  builder.setTrackDocuments(true);
  builder.setKeepBuiltClusters(true);
  builder.setAutomaticBuild(INT32_MAX);
  fold.setTrackDocuments(true);
  fold.setMaxClus(kelvo::kDefaultListLimit);
  fold.setMaxDoc(kelvo::kDefaultListLimit);
  nMaxClus = kelvo::kDefaultListLimit;
  nMaxDoc = kelvo::kDefaultListLimit;
  fingerprint = hash == 0 ? 1 : hash;
  return true;
}

void BatchState::Exit() {
  numberOf.clear();
  fold.Exit();
  builder.Exit();
  scratch.Exit();
  lexicon.Exit();
  fingerprint = 0;
}

}  // namespace kelvo_batch
