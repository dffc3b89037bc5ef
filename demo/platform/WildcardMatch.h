// File-name patterns as directory listings read them: '*' stands for any run
// of bytes (also none), '?' for exactly one byte, every other byte for
// itself with ASCII letters compared without regard to case ("*.txt"
// matches "A.TXT"). Bytes of 0x80 and above compare as they are.
#ifndef KELVO_DEMO_PLATFORM_WILDCARDMATCH_H_
#define KELVO_DEMO_PLATFORM_WILDCARDMATCH_H_

#include <string_view>

namespace platform {

// True when the whole of `name` matches the whole of `pattern`.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_WILDCARDMATCH_H_
