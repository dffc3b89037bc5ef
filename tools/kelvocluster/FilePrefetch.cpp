/*
 * Threads running Read claim inputs by advancing next_ and leave each outcome in a ring of slots,
 * from which AddTo takes them in input order. mutex_ guards the slots and counters and is released
 * while an input is read. AddTo moves taken_ on, which opens the window for waiting threads.
 */
#include "FilePrefetch.h"

#include <system_error>
#include <utility>

namespace kelvocluster {

namespace {

// Inputs read ahead per reading thread.
constexpr size_t kWindowPerThread = 64;

}  // namespace

FilePrefetch::FilePrefetch(const DocumentIntake& intake, const std::vector<InputFile>& files,
                           int threads)
    : intake_(intake), files_(files) {
  if (threads <= 0 || files.empty()) return;
  // Sized before the first thread starts, since Read uses the size for its window and slot
  // numbers.
  slots_.resize(kWindowPerThread * static_cast<size_t>(threads));
  for (int k = 0; k < threads; ++k) {
    try {
      threads_.emplace_back([this] { Read(); });
    } catch (const std::system_error&) {
      break;  // no more threads to be had: read with those that started
    }
  }
  if (threads_.empty()) slots_.clear();
}

FilePrefetch::~FilePrefetch() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  room_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void FilePrefetch::Read() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // The window keeps slots from being overwritten: with 2 threads there are 128 slots, and input
    // 128, which shares slot 0 with input 0, is begun only once input 0 is taken.
    room_.wait(lock, [this] {
      return stopping_ || next_ >= files_.size() || next_ < taken_ + slots_.size();
    });
    if (stopping_ || next_ >= files_.size()) return;
    const size_t i = next_++;
    lock.unlock();
    Slot slot;
    try {
      if (intake_.ReadsWhole(files_[i])) slot.prepared = intake_.Prepare(files_[i]);
    } catch (...) {
      // Kept for AddTo to rethrow on the calling thread; an exception leaving a thread would end
      // the process.
      slot.failure = std::current_exception();
    }
    slot.ready = true;
    lock.lock();
    slots_[i % slots_.size()] = std::move(slot);
    ready_.notify_all();
  }
}

void FilePrefetch::AddTo(DocumentIntake& intake, size_t i) {
  if (threads_.empty()) return intake.Add(files_[i]);
  Slot slot;
  bool readHere = false;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    Slot& kept = slots_[i % slots_.size()];
    if (!kept.ready && next_ <= i) {
      // No thread has begun it: read here rather than wait for one.
      next_ = i + 1;
      readHere = true;
    } else {
      ready_.wait(lock, [&kept] { return kept.ready; });
      slot = std::move(kept);
      kept = Slot();
    }
    taken_ = i + 1;
  }
  room_.notify_one();
  if (readHere) return intake.Add(files_[i]);
  if (slot.failure != nullptr) std::rethrow_exception(slot.failure);
  if (intake.ReadsWhole(files_[i])) {
    intake.Take(files_[i], std::move(slot.prepared));
  } else {
    intake.Add(files_[i]);
  }
}

}  // namespace kelvocluster
