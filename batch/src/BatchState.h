// BatchState: the process's one state of the batch steps. An engine that
// owns the lexicon, and three engines sharing it: the scratch engine
// (condensing and labelling), the builder (one batch alone, its clusters
// kept as the assignment made them) and the fold (the kept list and its
// documents, which the result file is written from).
#ifndef KELVO_BATCH_BATCHSTATE_H_
#define KELVO_BATCH_BATCHSTATE_H_

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/CParserCore.h"
#include "engine/EngineLimits.h"

namespace kelvo_batch {

// The magic bytes of the four byte strings.
constexpr char kPartitionMagic[4] = {'K', 'B', 'P', 'T'};
constexpr char kBatchMagic[4] = {'K', 'B', 'B', 'C'};
constexpr char kListMagic[4] = {'K', 'B', 'L', 'C'};
constexpr char kEntriesMagic[4] = {'K', 'B', 'E', 'N'};
constexpr char kWordIdsMagic[4] = {'K', 'B', 'W', 'I'};

// The most word ids the library keeps of a document for labelling.
constexpr uint32_t kLabelWordIds = 10002;

struct BatchState {
  kelvo::CParserCore lexicon;
  kelvo::CParserCore scratch;
  kelvo::CParserCore builder;
  kelvo::CParserCore fold;
  uint64_t fingerprint = 0;  // of the three lexicon files' bytes; 0 without a lexicon
  int32_t nMaxClus = kelvo::kDefaultListLimit;  // clusters the result lists
  int32_t nMaxDoc = kelvo::kDefaultListLimit;   // documents listed per cluster
  std::string lastError;
  std::vector<int32_t> ids;  // a text's word ids while it is cut
  // The input number of every document the kept list names, by signature
  // (signatures are unique in a run: the fold refuses a repeated one).
  std::unordered_map<std::string, int32_t> numberOf;

  bool ready() const { return fingerprint != 0; }
  // Loads the lexicon of the current directory; false with lastError set.
  bool Init();
  void Exit();
  // Sets lastError; returns false.
  bool Fail(std::string reason);
};

BatchState& State();

}  // namespace kelvo_batch

#endif  // KELVO_BATCH_BATCHSTATE_H_
