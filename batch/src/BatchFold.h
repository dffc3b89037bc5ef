// The fold: one batch's clusters (BatchBuild.h's string) merged into the
// kept list of state.fold, with the engine's own merge, cap and trim
// (CParserCore::MergeBuiltClusters), batch after batch in input order.
#ifndef KELVO_BATCH_BATCHFOLD_H_
#define KELVO_BATCH_BATCHFOLD_H_

#include <cstddef>

#include "BatchState.h"

namespace kelvo_batch {

// False with the reason when the string is damaged, of another lexicon or
// limits (the kept list unchanged), or when the builder's cut fell short of
// the fold's cap (the kept list is emptied: the batch must be built again).
bool FoldBatch(BatchState& state, const unsigned char* data, size_t size);

}  // namespace kelvo_batch

#endif  // KELVO_BATCH_BATCHFOLD_H_
