// Adding one file of the corpus folder to the library, by the command-line
// tool's encoding rule.
#ifndef KELVO_DEMO_ADDCORPUSFILE_H_
#define KELVO_DEMO_ADDCORPUSFILE_H_

#include <cstddef>
#include <string>

// Largest file that is read here to see whether it is UTF-8: four times
// what the library takes as one document. A larger file goes to the
// library as it is, which refuses it.
inline constexpr std::size_t kLargestReadFile = 4 * 720000;

// Adds the file at `path`, signed with `path`. A regular file that is
// well-formed UTF-8 and holds a byte of 0x80 or above is converted to
// GB18030 (a leading byte-order mark dropped) and added with
// CLUS_AddContent; every other file (GB2312 text, ASCII, anything that
// cannot be read here) is left to CLUS_AddFile with `path` as its name, as
// the program has always added it. Returns the library's answer.
bool AddCorpusFile(const std::string& path);

#endif  // KELVO_DEMO_ADDCORPUSFILE_H_
