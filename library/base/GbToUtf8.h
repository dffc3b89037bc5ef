// GB18030 (and so GB2312) text to UTF-8, the library side's one conversion
// of text encodings (iconv on POSIX, the code pages on Windows): for the
// overview's JSON and report, and for any component that shows the
// library's GB bytes as UTF-8. The library itself never decodes text.
#ifndef KELVO_BASE_GBTOUTF8_H_
#define KELVO_BASE_GBTOUTF8_H_

#include <string>

namespace kelvo {

// The UTF-8 form of `gb`; a byte sequence that does not convert becomes
// U+FFFD and the conversion goes on after its first byte. ASCII is copied.
std::string GbToUtf8(const std::string& gb);

}  // namespace kelvo

#endif  // KELVO_BASE_GBTOUTF8_H_
