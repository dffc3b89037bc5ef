/*
 * Splits a descriptor or a string in memory into numbered lines of limited length. Next consumes
 * the current block and calls Fill when it is used up, so a line may span several blocks. False
 * with an empty error means the end of input.
 */
#include "LineReader.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

namespace kelvocluster {

bool LineReader::Fill(std::string* error) {
  if (memory_ != nullptr) {
    // Memory is one single block: once base_ points at it, the next call means the end.
    if (base_ == memory_->data() || memory_->empty()) return false;
    base_ = memory_->data();
    at_ = 0;
    end_ = memory_->size();
    return true;
  }
  for (;;) {
    const ssize_t n = read(fd_, buffer_, sizeof buffer_);
    if (n > 0) {
      at_ = 0;
      end_ = static_cast<size_t>(n);
      return true;
    }
    if (n == 0) return false;
    if (errno != EINTR) {
      *error = strerror(errno);
      return false;
    }
  }
}

bool LineReader::Next(Line* line, std::string* error) {
  error->clear();
  line->text.clear();
  line->cut = false;
  // The rest of a line returned cut is passed over first.
  while (skipping_) {
    if (at_ == end_ && !Fill(error)) return false;
    const void* feed = memchr(base_ + at_, '\n', end_ - at_);
    if (feed == nullptr) {
      at_ = end_;
    } else {
      at_ = static_cast<size_t>(static_cast<const char*>(feed) - base_) + 1;
      skipping_ = false;
    }
  }
  // Tells a last line without a line feed from the end of input, where nothing was read.
  bool any = false;
  for (;;) {
    if (at_ == end_ && !Fill(error)) {
      if (!error->empty() || !any) return false;
      break;  // a last line without a line feed
    }
    any = true;
    const char* start = base_ + at_;
    const void* feed = memchr(start, '\n', end_ - at_);
    const size_t length = feed == nullptr ? end_ - at_ : static_cast<const char*>(feed) - start;
    const size_t room = maxLine_ - line->text.size();
    // With a limit of 10, a line of 10 bytes passes whole and one of 11 is cut.
    if (length > room) {
      // Cut: returned at once, its rest passed over on the next call.
      line->text.append(start, room);
      line->cut = true;
      at_ += room;
      skipping_ = true;
      break;
    }
    line->text.append(start, length);
    at_ += length;
    if (feed != nullptr) {
      ++at_;
      break;
    }
  }
  // A cut line keeps its last byte, since that is not the line's real end.
  if (!line->text.empty() && line->text.back() == '\r' && !line->cut) line->text.pop_back();
  line->number = ++number_;
  return true;
}

}  // namespace kelvocluster
