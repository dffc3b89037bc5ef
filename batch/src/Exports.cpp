// The C interface of KelvoBatch over the process's BatchState. Every export
// catches what the steps throw (memory running out) and reports it.
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "BatchBuild.h"
#include "BatchFold.h"
#include "BatchState.h"
#include "ClusterLabels.h"
#include "KelvoBatch.h"
#include "PartitionFormat.h"

// Puts the batch steps behind plain C functions that share one process-wide BatchState, and hands
// results out as KB_Bytes that the caller frees. The working steps go through Run, which insists
// on a loaded lexicon and turns exceptions into a message; Make builds on it for steps that give a
// byte string. Data goes from partitions filled document by document, through batches folded into
// the kept list, to listed clusters, their members' word ids, labels and the written result.
// KB_Init has to succeed before those steps.
struct KB_Bytes {
  std::string bytes;
};

using kelvo_batch::BatchState;
using kelvo_batch::State;

namespace {

// Runs `step` for an export that needs the lexicon; false when it is not
// loaded, the step fails, or memory runs out.
template <typename Step>
bool Run(Step step) {
  BatchState& state = State();
  if (!state.ready()) return state.Fail("KelvoBatch is not initialised!");
  try {
    // Cleared before the step, so a message left by an earlier call is not taken for this one's.
    state.lastError.clear();
    return step(state);
  } catch (const std::bad_alloc&) {
    return state.Fail("memory ran out");
  } catch (const std::exception& e) {
    return state.Fail(e.what());
  }
}

// A new byte string made by `step`, or NULL.
template <typename Step>
KB_Bytes* Make(Step step) {
  // Stays null unless the step returns true, which is why Run's own result can be ignored here.
  KB_Bytes* made = nullptr;
  Run([&](BatchState& state) {
    // The unique_ptr owns the string while the step runs, so a false return or an exception frees
    // half-filled bytes. release() passes ownership to the caller, who ends it with KB_BytesFree.
    auto bytes = std::make_unique<KB_Bytes>();
    if (!step(state, &bytes->bytes)) return false;
    made = bytes.release();
    return true;
  });
  return made;
}

}  // namespace

extern "C" {

// The pointer goes into the string itself, so it holds only until the bytes are freed or
// KB_PartitionAdd appends to them.
const unsigned char* KB_BytesData(const KB_Bytes* bytes) {
  return bytes == nullptr ? nullptr : reinterpret_cast<const unsigned char*>(bytes->bytes.data());
}

size_t KB_BytesSize(const KB_Bytes* bytes) { return bytes == nullptr ? 0 : bytes->bytes.size(); }

void KB_BytesFree(KB_Bytes* bytes) { delete bytes; }

bool KB_Init(void) {
  try {
    return State().Init();
  } catch (const std::bad_alloc&) {
    // Exit comes before Fail, so the message is the last thing written to the state.
    State().Exit();
    return State().Fail("memory ran out");
  }
}

void KB_Exit(void) { State().Exit(); }

// Points into lastError, which the next call through Run clears, so a caller that needs the text
// longer has to copy it.
const char* KB_GetLastErrMsg(void) { return State().lastError.c_str(); }

uint64_t KB_LexiconFingerprint(void) { return State().fingerprint; }

bool KB_SetParameter(int nMaxClus, int nMaxDoc) {
  return Run([&](BatchState& state) {
    // All tests come before the first assignment, so a refused call leaves both limits as they
    // were.
    if (nMaxClus <= 0) return state.Fail("parameter nMaxClus is not big than zero!");
    if (nMaxDoc <= 0) return state.Fail("parameter nMaxDoc is not big than zero!");
    if (!state.fold.clusters().empty()) return state.Fail("the kept list is not empty");
    state.nMaxClus = nMaxClus;
    state.nMaxDoc = nMaxDoc;
    // The engine's own limits only ever grow beyond their initial value, as
    // in the library.
    state.fold.setMaxClus(std::max(nMaxClus, kelvo::kDefaultListLimit));
    state.fold.setMaxDoc(std::max(nMaxDoc, kelvo::kDefaultListLimit));
    return true;
  });
}

KB_Bytes* KB_PartitionStart(void) {
  return Make([](BatchState& state, std::string* out) {
    *out = kelvo_batch::StartPartition(state.fingerprint);
    return true;
  });
}

// Gives -1 both for a failed call and for a refused document. In the second case the step itself
// succeeds: the partition still gains the signature and a count of -1, and no error message is
// set.
int32_t KB_PartitionAdd(KB_Bytes* partition, const char* text, const char* signature) {
  int32_t count = -1;
  const bool ok = Run([&](BatchState& state) {
    if (partition == nullptr || signature == nullptr || signature[0] == '\0') {
      return state.Fail("no partition or no signature");
    }
    count = kelvo_batch::AppendDocument(state, &partition->bytes, text, signature);
    return true;
  });
  return ok ? count : -1;
}

// Works on the counts alone, so it needs no lexicon and bypasses Run. There is no capacity
// argument: `ends` must have room for every end found.
int32_t KB_BatchEnds(const int32_t* tokenCounts, int32_t count, int32_t batchTokens,
                     int32_t* ends) {
  if (tokenCounts == nullptr || ends == nullptr || count <= 0) return 0;
  const std::vector<int32_t> found = kelvo_batch::BatchEnds(
      tokenCounts, count, batchTokens < 1 ? KB_DEFAULT_BATCH_TOKENS : batchTokens);
  std::copy(found.begin(), found.end(), ends);
  return static_cast<int32_t>(found.size());
}

KB_Bytes* KB_BuildBatch(const unsigned char* const* partitions, const size_t* sizes,
                        const int32_t* first, const int32_t* end, const int32_t* number,
                        int32_t parts) {
  return Make([&](BatchState& state, std::string* out) {
    if (parts < 0 || (parts > 0 && (partitions == nullptr || sizes == nullptr || first == nullptr ||
                                    end == nullptr || number == nullptr))) {
      return state.Fail("no partitions");
    }
    std::vector<kelvo_batch::PartitionSpan> spans;
    for (int32_t k = 0; k < parts; ++k) {
      // The tests build on each other: the first two make end[k] non-negative, so INT32_MAX -
      // end[k] cannot overflow, and the last keeps number[k] + end[k] within int32. With an end of
      // 10, the number may be at most 2147483637.
      if (first[k] < 0 || end[k] < first[k] || number[k] < 0 || number[k] > INT32_MAX - end[k]) {
        return state.Fail("a stretch out of order");
      }
      // The span takes the pointer, not the bytes, so the partitions must stay in place until
      // BuildBatch returns.
      spans.push_back({partitions[k], sizes[k], first[k], end[k], number[k]});
    }
    return kelvo_batch::BuildBatch(state, spans, out);
  });
}

bool KB_FoldBatch(const unsigned char* data, size_t size) {
  return Run([&](BatchState& state) { return kelvo_batch::FoldBatch(state, data, size); });
}

void KB_ResetFold(void) {
  Run([](BatchState& state) {
    state.fold.Reset();
    state.numberOf.clear();
    return true;
  });
}

// Bypassing Run means a missing lexicon gives 0 without a message, and the last error stays as it
// was.
int32_t KB_ListedCount(void) { return State().ready() ? kelvo_batch::ListedCount(State()) : 0; }

KB_Bytes* KB_ListClusters(int32_t first, int32_t count) {
  return Make([&](BatchState& state, std::string* out) {
    return kelvo_batch::ListClusters(state, first, count, out);
  });
}

int32_t KB_ListedNumbers(int32_t first, int32_t count, int32_t* numbers, int32_t capacity) {
  int32_t found = -1;
  Run([&](BatchState& state) {
    std::vector<int32_t> listed;
    if (!kelvo_batch::ListedNumbers(state, first, count, &listed)) return false;
    if (numbers != nullptr && capacity > 0) {
      std::copy_n(listed.begin(), std::min<size_t>(listed.size(), static_cast<size_t>(capacity)),
                  numbers);
    }
    // The full count is returned even when fewer were copied: with 5 numbers found and a capacity
    // of 3, three are written and 5 comes back. A call with null `numbers` thus asks for the size
    // needed; -1 means failure.
    found = static_cast<int32_t>(listed.size());
    return true;
  });
  return found;
}

KB_Bytes* KB_PartitionWordIds(const unsigned char* partition, size_t size, int32_t firstNumber,
                              const int32_t* numbers, int32_t count) {
  return Make([&](BatchState& state, std::string* out) {
    if (count < 0 || (count > 0 && numbers == nullptr)) return state.Fail("no numbers");
    // With a count of 0, null `numbers` is allowed and the range is empty.
    const std::vector<int32_t> wanted(numbers, numbers + count);
    return kelvo_batch::PartitionWordIds(state, partition, size, firstNumber, wanted, out);
  });
}

KB_Bytes* KB_LabelClusters(const unsigned char* data, size_t size,
                           const unsigned char* const* wordIds, const size_t* sizes,
                           int32_t count) {
  return Make([&](BatchState& state, std::string* out) {
    if (count < 0 || (count > 0 && (wordIds == nullptr || sizes == nullptr))) {
      return state.Fail("no word ids");
    }
    std::vector<kelvo_batch::EntryBytes> ids;
    for (int32_t k = 0; k < count; ++k) ids.push_back({wordIds[k], sizes[k]});
    return kelvo_batch::LabelClusters(state, data, size, ids, out);
  });
}

bool KB_WriteLabelledResult(const char* path, const unsigned char* const* entries,
                            const size_t* sizes, int32_t count) {
  return Run([&](BatchState& state) {
    if (count < 0 || (count > 0 && (entries == nullptr || sizes == nullptr))) {
      return state.Fail("no entries");
    }
    std::vector<kelvo_batch::EntryBytes> list;
    // The order of the caller's array is kept, since the entries have to follow the order of the
    // listed clusters.
    for (int32_t k = 0; k < count; ++k) list.push_back({entries[k], sizes[k]});
    return kelvo_batch::WriteLabelledResult(state, path, list);
  });
}

}  // extern "C"
