// Whole-file reading and complete writes to a descriptor, with errno texts
// instead of exceptions.
#ifndef KELVOCLUSTER_TOOL_FILEBYTES_H_
#define KELVOCLUSTER_TOOL_FILEBYTES_H_

#include <string>

namespace kelvocluster {

// Reads the file at `path` whole into `*bytes`. False, with the reason in
// `*error`, when it cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::string* bytes, std::string* error);

// Writes all of `data` to descriptor `fd`, going on after short writes and
// interruptions. False, with the reason in `*error`, on failure.
bool WriteAll(int fd, const std::string& data, std::string* error);

}  // namespace kelvocluster

#endif  // KELVOCLUSTER_TOOL_FILEBYTES_H_
