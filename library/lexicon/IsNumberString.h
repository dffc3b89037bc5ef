// Whether a whole string reads as a number: an optional sign, full-width or
// ASCII digits with at most one separator each, then an optional percent
// sign or magnitude characters (12, +3.5, 3.14%, 3/4, a number of ten
// thousands and so on).
#ifndef KELVO_LEXICON_ISNUMBERSTRING_H_
#define KELVO_LEXICON_ISNUMBERSTRING_H_

namespace kelvo {

// True when the NUL-terminated string is a number (the empty string is one).
// Never reads past the terminating NUL.
bool IsNumberString(const char* text);

}  // namespace kelvo

#endif  // KELVO_LEXICON_ISNUMBERSTRING_H_
