// Conversion of texts in the system code page to UTF-8 for display. The
// program keeps every text as bytes of the system code page, GB2312 as on a
// Chinese Windows. A backend that draws UTF-8 converts them here: each line
// is decoded as GB18030 (a superset of GB2312), except a line that already
// reads as UTF-8 and not as GB2312, such as a path the file system gave,
// which is shown as it is.
#ifndef KELVO_DEMO_PLATFORM_CODEPAGE_H_
#define KELVO_DEMO_PLATFORM_CODEPAGE_H_

#include <string>
#include <string_view>

namespace platform {

// True when the bytes are well-formed UTF-8 (no overlong form, no surrogate,
// nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// True when the bytes are well-formed GB2312 in its EUC-CN form: ASCII bytes,
// and pairs of a lead byte 0xA1..0xF7 with a trail byte 0xA1..0xFE.
bool IsValidGb2312(std::string_view bytes);

// Decodes GB18030 bytes to UTF-8. A byte that starts no valid character
// becomes U+FFFD and decoding goes on with the next byte. Each system
// implements this with its own converter (posix/, win32/).
std::string Gb18030ToUtf8(std::string_view bytes);

// Encodes well-formed UTF-8 to GB18030 (GB2312 text stays GB2312), dropping
// a leading byte-order mark. Each system implements this with its own
// converter (posix/, win32/); a character the converter cannot encode
// becomes "?".
std::string Utf8ToGb18030(std::string_view utf8);

// A system-code-page text for display, line by line as described above.
// Line feeds and every other ASCII byte stay as they are.
std::string SystemTextToUtf8(std::string_view text);

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_CODEPAGE_H_
