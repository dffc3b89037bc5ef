// OrderedTasks: the one way the library hands work to its worker threads
// and takes it back in order. Tasks are submitted in order, run on any
// worker (or on the caller while it waits, with its own engine), and their
// results are taken in the order submitted; what a task throws is carried
// to the caller and rethrown when that task's result is taken. Without
// workers the same code runs every task on the caller as it takes it, so a
// single thread is the same path with one member.
//
// A result is a Slot's `Result`, filled by the caller before the task runs
// (its input) and by the task (its output). Slots are kept with their
// buffers once taken (up to `keep()` of them), so that a steady stream of
// tasks allocates nothing for them.
#ifndef KELVO_INTERFACE_ORDEREDTASKS_H_
#define KELVO_INTERFACE_ORDEREDTASKS_H_

#include <atomic>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "engine/CParserCore.h"
#include "interface/ScratchWorkers.h"

namespace kelvo {

template <typename Result>
class OrderedTasks {
 public:
  // What a task does: fills `result` with the engine it runs on.
  using Work = void (*)(CParserCore& engine, Result& result);

  OrderedTasks(ScratchWorkers& workers, CParserCore& own) : workers_(workers), own_(own) {}
  OrderedTasks(const OrderedTasks&) = delete;
  OrderedTasks& operator=(const OrderedTasks&) = delete;
  ~OrderedTasks() { Clear(); }

  // The next task's result, to be filled with its input and then handed to
  // Submit: a kept slot, or a new one.
  Result& Next() {
    if (next_ == nullptr) {
      if (spare_.empty()) {
        next_ = std::make_unique<Slot>();
      } else {
        next_ = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    return next_->result;
  }

  // Queues the task whose input Next() gave, after every earlier one.
  void Submit(Work work) {
    Next();
    Slot* slot = next_.get();
    slot->failure = nullptr;
    slot->done.store(false, std::memory_order_relaxed);
    pending_.push_back(std::move(next_));
    try {
      workers_.Post([slot, work](CParserCore& engine) {
        try {
          work(engine, slot->result);
        } catch (...) {
          slot->failure = std::current_exception();
        }
        engine.Reset();  // an idle engine holds nothing of the task
        slot->done.store(true, std::memory_order_release);
      });
    } catch (...) {
      next_ = std::move(pending_.back());
      pending_.pop_back();
      throw;
    }
  }

  size_t size() const { return pending_.size(); }
  bool empty() const { return pending_.empty(); }
  // Whether the oldest task has ended (false when none is pending).
  bool FrontDone() const {
    return !pending_.empty() && pending_.front()->done.load(std::memory_order_acquire);
  }

  // The oldest task's result once it has ended, running queued tasks here
  // meanwhile; rethrows what the task threw (the task is then dropped).
  Result& Front() {
    Slot& slot = *pending_.front();
    if (!slot.done.load(std::memory_order_acquire)) {
      workers_.WaitUntil([&slot] { return slot.done.load(std::memory_order_acquire); }, own_);
    }
    if (slot.failure) {
      const std::exception_ptr failure = slot.failure;
      Pop([](Result&) { return false; });
      std::rethrow_exception(failure);
    }
    return slot.result;
  }

  // Drops the oldest task (after Front). Its slot is kept for a later task
  // when `keep(result)` says so (after emptying what it need not hold) and
  // fewer than `limit` are kept.
  template <typename Keep>
  void Pop(Keep keep, size_t limit = 64) noexcept {
    std::unique_ptr<Slot> slot = std::move(pending_.front());
    pending_.pop_front();
    if (spare_.size() >= limit || !keep(slot->result)) return;
    try {
      spare_.push_back(std::move(slot));
    } catch (...) {
    }
  }

  // Waits for every pending task and drops them, and the kept slots too.
  void Clear() noexcept {
    for (const std::unique_ptr<Slot>& slot : pending_) {
      const Slot& waited = *slot;
      try {
        workers_.WaitUntil([&waited] { return waited.done.load(std::memory_order_acquire); }, own_);
      } catch (...) {
      }
    }
    pending_.clear();
    spare_.clear();
    next_.reset();
  }
  // Drops the kept slots and their buffers.
  void Release() noexcept {
    spare_.clear();
    next_.reset();
  }

 private:
  struct Slot {
    Result result;
    std::exception_ptr failure;
    std::atomic<bool> done{false};
  };

  ScratchWorkers& workers_;
  CParserCore& own_;
  std::deque<std::unique_ptr<Slot>> pending_;  // in the order submitted
  std::vector<std::unique_ptr<Slot>> spare_;   // taken, kept for reuse
  std::unique_ptr<Slot> next_;                 // filled by the caller, not yet submitted
};

}  // namespace kelvo

#endif  // KELVO_INTERFACE_ORDEREDTASKS_H_
