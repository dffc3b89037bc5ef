// batch_reference: the library's own result file for documents given in a
// file, with its automatic build every BATCH_TOKENS tokens instead of 50 M:
// the one-process reference for runs cut into small batches elsewhere.
//
//   batch_reference LEXICON_DIR DOCUMENTS BATCH_TOKENS MAX_CLUS MAX_DOC OUT
//
// DOCUMENTS holds, per document: signature (u32 little-endian length,
// bytes), text (u32 length, bytes); GB bytes as the library takes them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "KelvoCluster.h"
#include "interface/GlobalState.h"
#include "support/TempWorkdir.h"

namespace {

bool ReadField(const std::string& bytes, size_t* at, std::string* field) {
  if (bytes.size() - *at < 4) return false;
  uint32_t n = 0;
  for (int k = 0; k < 4; ++k)
    n |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[*at + k])) << (8 * k);
  *at += 4;
  if (bytes.size() - *at < n) return false;
  field->assign(bytes, *at, n);
  *at += n;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s LEXICON_DIR DOCUMENTS BATCH_TOKENS MAX_CLUS MAX_DOC OUT\n",
                 argv[0]);
    return 2;
  }
  const std::string documents = kelvo_test::ReadFile(argv[2]);
  const std::string out = argv[6][0] == '/' ? std::string(argv[6]) : std::string();
  if (out.empty()) {
    std::fprintf(stderr, "OUT must be an absolute path\n");
    return 2;
  }
  kelvo_test::TempWorkdir dir;
  kelvo_test::LinkLexicon(argv[1], dir.path());
  if (!CLUS_Init()) return 1;
  kelvo::Globals().mainEngine.setAutomaticBuild(std::atoi(argv[3]));
  if (!CLUS_SetParameter(std::atoi(argv[4]), std::atoi(argv[5]))) return 1;
  size_t at = 0;
  std::string signature, text;
  while (at < documents.size()) {
    if (!ReadField(documents, &at, &signature) || !ReadField(documents, &at, &text)) {
      std::fprintf(stderr, "%s is damaged\n", argv[2]);
      return 1;
    }
    CLUS_AddContent(text.c_str(), signature.c_str());
  }
  const bool ok = CLUS_GetLatestResult(out.c_str());
  CLUS_Exit();
  return ok ? 0 : 1;
}
