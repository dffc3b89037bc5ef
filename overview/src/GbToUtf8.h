// GB18030 (and so GB2312) text to UTF-8 for the overview's JSON.
#ifndef KELVO_OVERVIEW_GBTOUTF8_H_
#define KELVO_OVERVIEW_GBTOUTF8_H_

#include <string>

namespace kelvo_overview {

// The UTF-8 form of `gb`; a byte sequence that does not convert becomes
// U+FFFD and the conversion goes on after its first byte. ASCII is copied.
std::string GbToUtf8(const std::string& gb);

}  // namespace kelvo_overview

#endif  // KELVO_OVERVIEW_GBTOUTF8_H_
