// Condensing of a long text: the text is clustered alone in the scratch
// engine, and the names of its ten heaviest features, each repeated
// weight / 50 times, make the short keyword text that stands for it.
#ifndef KELVO_INTERFACE_CONDENSETEXT_H_
#define KELVO_INTERFACE_CONDENSETEXT_H_

#include <string>

#include "engine/CParserCore.h"

namespace kelvo {

// Shortest and longest text (in bytes) that is condensed before it is added.
constexpr size_t kCondenseFrom = 1000;
constexpr size_t kCondenseUpTo = 720000;

// Resets `scratch`, clusters `text` in it without a signature and returns the
// condensed text: for each of the ten heaviest features, its name and one
// space, (int)weight / 50 times. Empty when no feature weighs 50 or more.
std::string CondenseText(CParserCore& scratch, const char* text);

}  // namespace kelvo

#endif  // KELVO_INTERFACE_CONDENSETEXT_H_
