// Escaping of the texts that the result file writes inside elements, so that
// the file is well-formed XML for every byte string a caller may pass as a
// signature (and every text a lexicon may hold), and the character set that
// its declaration must then name.
//
// The file's bytes are GB2312, or GB18030 once a text holds a GB18030
// character outside GB2312. Every byte that is no part of such a character
// is written as an XML character reference:
//   - "&" as "&amp;", "<" as "&lt;", and ">" as "&gt;" where it follows "]]"
//     (the one place XML forbids a bare ">");
//   - a control byte 0x01..0x1F other than tab and line feed, which XML does
//     not allow even as a reference, as the reference to its Unicode
//     picture U+2401..U+241F ("&#x2401;"); carriage return as "&#xD;", so
//     that a reader keeps it;
//   - a byte 0x80..0xFF that starts no character of GB18030 (a Latin-1
//     name, a stray byte) as the reference to the Latin-1 character of that
//     value ("&#xE9;" for 0xE9).
// Everything else is written as it is.
#ifndef KELVO_INTERFACE_XMLESCAPE_H_
#define KELVO_INTERFACE_XMLESCAPE_H_

#include <string>

namespace kelvo {

// The two declarations of the result file, of the same length, so that the
// second can replace the first once the whole file is known.
constexpr char kGb2312Declaration[] =
    "<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\" ?>";
constexpr char kGb18030Declaration[] =
    "<?xml version=\"1.0\" encoding=\"GB18030\" standalone=\"yes\"?>";
static_assert(sizeof kGb2312Declaration == sizeof kGb18030Declaration,
              "the declarations replace each other in place");

// Appends `text` to `out` escaped as above; sets *gb18030 when the text
// holds a character that GB2312 lacks (never clears it).
void AppendEscaped(std::string& out, const std::string& text, bool* gb18030);

}  // namespace kelvo

#endif  // KELVO_INTERFACE_XMLESCAPE_H_
