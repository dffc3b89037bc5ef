// The engine's sizes and defaults, each defined here once; the interface
// uses the same ones for its own copies of the limits and its message.
#ifndef KELVO_ENGINE_ENGINELIMITS_H_
#define KELVO_ENGINE_ENGINELIMITS_H_

#include <cstdint>

namespace kelvo {

// Bytes of a message buffer (an engine's message, the interface's last-error
// text and log line), the terminating NUL included.
constexpr int kMessageSize = 10000;

// The listing limits after construction: clusters kept or listed, and
// members kept or listed per cluster (maxClus, maxDoc, nMaxClus, nMaxDoc).
constexpr int32_t kDefaultListLimit = 2000;

// Word ids a batch's first token stream holds; a batch whose stream grew
// beyond it scores single words 0.
constexpr int32_t kFirstStreamCapacity = 10000;

// Postings an index block holds before it is saved to a block file.
constexpr int32_t kDefaultBlockLimit = 800000;

// Tokens a batch may hold before the engine builds it by itself (the
// document that passes this count is the batch's last).
constexpr int32_t kAutomaticBuildTokens = 50000000;

}  // namespace kelvo

#endif  // KELVO_ENGINE_ENGINELIMITS_H_
