#include "interface/CondenseTextPipeline.h"

#include <utility>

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

bool CondenseTextPipeline::Submit(const char* text, const char* signature, bool condense) {
  AddReady();
  if (!condense && pending_.empty()) return AddToMainEngine(main_, text, signature);
  while (pending_.size() >= window()) {
    WaitOldest();
    AddReady();
  }
  std::unique_ptr<Job> job = TakeJob();
  job->text.assign(text);
  job->signature.assign(signature);
  Job* raw = job.get();
  raw->condense = condense;
  pending_.push_back(std::move(job));
  try {
    // A text not to be condensed is only cut into ids, off the calling
    // thread as well.
    workers_.Post([raw](CParserCore& engine) {
      try {
        if (raw->condense) raw->condensed = CondenseText(engine, raw->text.c_str());
        raw->idCount = engine.Segment(raw->added().c_str(), &raw->ids);
      } catch (...) {
        raw->failure = std::current_exception();
      }
      engine.Reset();  // an idle engine holds nothing of the text
      raw->done.store(true, std::memory_order_release);
    });
  } catch (...) {
    pending_.pop_back();
    throw;
  }
  return true;
}

std::unique_ptr<CondenseTextPipeline::Job> CondenseTextPipeline::TakeJob() {
  if (spare_.empty()) return std::make_unique<Job>();
  std::unique_ptr<Job> job = std::move(spare_.back());
  spare_.pop_back();
  return job;
}

void CondenseTextPipeline::KeepJob(std::unique_ptr<Job> job) noexcept {
  // No more than a window's worth is kept; a text far longer than usual
  // does not keep its buffer.
  constexpr size_t kKeptText = size_t{1} << 14;  // bytes, or ids
  if (spare_.size() >= window() || job->text.capacity() > kKeptText ||
      job->ids.capacity() > kKeptText) {
    return;
  }
  job->text.clear();
  job->condensed.clear();
  job->signature.clear();
  job->ids.clear();
  job->idCount = -1;
  job->condense = false;
  job->failure = nullptr;
  job->done.store(false, std::memory_order_relaxed);
  try {
    spare_.push_back(std::move(job));
  } catch (...) {
  }
}

void CondenseTextPipeline::AddReady() {
  while (!pending_.empty() && pending_.front()->done.load(std::memory_order_acquire)) {
    std::unique_ptr<Job> job = std::move(pending_.front());
    pending_.pop_front();
    if (job->failure) std::rethrow_exception(job->failure);
    if (job->idCount >= 0) {
      if (!main_.AddSegmentedDocument(job->ids.data(), job->idCount, job->signature.c_str())) {
        LogMessage(main_.message());
      }
    } else {
      AddToMainEngine(main_, job->added().c_str(), job->signature.c_str());
    }
    KeepJob(std::move(job));
  }
}

void CondenseTextPipeline::WaitOldest() {
  if (pending_.empty()) return;
  const Job& oldest = *pending_.front();
  workers_.WaitUntil([&oldest] { return oldest.done.load(std::memory_order_acquire); }, own_);
}

void CondenseTextPipeline::Drain() {
  while (!pending_.empty()) {
    WaitOldest();
    AddReady();
  }
  // A settled intake (a build, a result file next) holds no texts' buffers.
  spare_.clear();
}

void CondenseTextPipeline::Discard() noexcept {
  for (const std::unique_ptr<Job>& job : pending_) {
    const Job& waited = *job;
    try {
      workers_.WaitUntil([&waited] { return waited.done.load(std::memory_order_acquire); }, own_);
    } catch (...) {
    }
  }
  pending_.clear();
  spare_.clear();  // an idle library holds no texts' buffers
}

}  // namespace kelvo
