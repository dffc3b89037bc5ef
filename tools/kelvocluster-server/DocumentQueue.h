// A bounded hand-over of documents from the thread that reads a request to
// the thread that adds them to the library, so the two run side by side.
// Either side can end it: the reader closes it after the last document, the
// taker cancels it when it stops taking.
#ifndef KELVOCLUSTER_SERVER_DOCUMENTQUEUE_H_
#define KELVOCLUSTER_SERVER_DOCUMENTQUEUE_H_

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

#include "ClusterRequest.h"

namespace kelvocluster_server {

class DocumentQueue {
 public:
  explicit DocumentQueue(size_t capacity) : capacity_(capacity) {}

  // Waits for room and appends `document`. False once cancelled.
  bool Push(RequestDocument&& document) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return cancelled_ || items_.size() < capacity_; });
    if (cancelled_) return false;
    items_.push_back(std::move(document));
    changed_.notify_all();
    return true;
  }

  // Waits for the next document. False when the queue is closed and empty.
  bool Pop(RequestDocument* document) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return closed_ || !items_.empty(); });
    if (items_.empty()) return false;
    *document = std::move(items_.front());
    items_.pop_front();
    changed_.notify_all();
    return true;
  }

  // No more documents will come.
  void Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }

  // No more documents are wanted: Push returns false from now on.
  void Cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
    items_.clear();
    changed_.notify_all();
  }

 private:
  const size_t capacity_;              // the most documents held
  std::mutex mutex_;                   // guards everything below
  std::condition_variable changed_;    // an item came or went, or the queue was closed or cancelled
  std::deque<RequestDocument> items_;  // documents read and not yet taken
  bool closed_ = false;                // the reader is done
  bool cancelled_ = false;             // the taker is done
};

}  // namespace kelvocluster_server

#endif  // KELVOCLUSTER_SERVER_DOCUMENTQUEUE_H_
