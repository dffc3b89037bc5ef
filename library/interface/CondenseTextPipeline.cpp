#include "interface/CondenseTextPipeline.h"

#include "interface/CondenseText.h"
#include "interface/LogMessage.h"

namespace kelvo {

// Worker engines never write block files beside each other.
static_assert(kCondenseUpTo < static_cast<size_t>(kDefaultBlockLimit),
              "a condensed text must fit one index block");

bool CondenseTextPipeline::AddToMainEngine(CParserCore& main, const char* text,
                                           const char* signature) {
  if (main.AddDocument(text, signature)) return true;
  LogMessage(main.message());
  return false;
}

void CondenseTextPipeline::Condense(CParserCore& engine, Job& job) {
  if (job.condense) job.condensed = CondenseText(engine, job.text.c_str());
  // A text not to be condensed is only cut into ids, off the calling
  // thread as well.
  job.idCount = engine.Segment(job.added().c_str(), &job.ids);
}

bool CondenseTextPipeline::Submit(const char* text, const char* signature, bool condense) {
  AddReady();
  if (!condense && pending_.empty()) return AddToMainEngine(main_, text, signature);
  while (pending_.size() >= window()) AddOldest();
  Job& job = pending_.Next();
  job.text.assign(text);
  job.signature.assign(signature);
  job.condense = condense;
  job.idCount = -1;
  pending_.Submit(Condense);
  return true;
}

void CondenseTextPipeline::AddOldest() {
  const Job& job = pending_.Front();  // rethrows what condensing threw
  if (job.idCount >= 0) {
    if (!main_.AddSegmentedDocument(job.ids.data(), job.idCount, job.signature.c_str())) {
      LogMessage(main_.message());
    }
  } else {
    AddToMainEngine(main_, job.added().c_str(), job.signature.c_str());
  }
  // A job keeps its buffers for the next texts, so that taking a text
  // allocates nothing once the window has been full; no more than a
  // window's worth is kept, and not the buffer of a text far longer than
  // usual.
  pending_.Pop(
      [](Job& kept) {
        constexpr size_t kKeptText = size_t{1} << 14;  // bytes, or ids
        if (kept.text.capacity() > kKeptText || kept.ids.capacity() > kKeptText) return false;
        kept.text.clear();
        kept.condensed.clear();
        kept.signature.clear();
        kept.ids.clear();
        return true;
      },
      window());
}

void CondenseTextPipeline::AddReady() {
  while (pending_.FrontDone()) AddOldest();
}

void CondenseTextPipeline::Drain() {
  while (!pending_.empty()) AddOldest();
  // A settled intake (a build, a result file next) holds no texts' buffers.
  pending_.Release();
}

void CondenseTextPipeline::Discard() noexcept {
  pending_.Clear();  // an idle library holds no texts' buffers
}

}  // namespace kelvo
