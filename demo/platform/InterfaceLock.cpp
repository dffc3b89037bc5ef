/*
 * Counts per thread how often these guards hold the backend's lock, so that the two releasing
 * guards know how many levels to unlock and later retake. A lock taken directly from the backend
 * is not counted.
 */
#include "platform/InterfaceLock.h"

#include "platform/Backend.h"

namespace platform {

namespace {

// How deeply this thread holds the interface lock.
thread_local int t_depth = 0;

}  // namespace

InterfaceLock::InterfaceLock() {
  CurrentBackend().Lock();
  ++t_depth;
}

InterfaceLock::~InterfaceLock() {
  --t_depth;
  CurrentBackend().Unlock();
}

InterfaceUnlockWhileWaiting::InterfaceUnlockWhileWaiting() : depth_(t_depth) {
  for (int i = 0; i < depth_; ++i) CurrentBackend().Unlock();
  t_depth = 0;
}

InterfaceUnlockWhileWaiting::~InterfaceUnlockWhileWaiting() {
  for (int i = 0; i < depth_; ++i) CurrentBackend().Lock();
  t_depth = depth_;
}

// At depth 3 two levels are released and one stays; at depth 0 or 1 nothing is released.
InterfaceLockKeepOneLevel::InterfaceLockKeepOneLevel() : released_(t_depth > 1 ? t_depth - 1 : 0) {
  for (int i = 0; i < released_; ++i) CurrentBackend().Unlock();
  t_depth -= released_;
}

InterfaceLockKeepOneLevel::~InterfaceLockKeepOneLevel() {
  for (int i = 0; i < released_; ++i) CurrentBackend().Lock();
  t_depth += released_;
}

}  // namespace platform
