// Reading and writing through descriptors, with errno texts instead of
// exceptions.
#ifndef KELVOHOST_FILEBYTES_H_
#define KELVOHOST_FILEBYTES_H_

#include <string>

namespace kelvocluster {

// Reads the file at `path` whole into `*bytes`. False, with the reason in
// `*error`, when it cannot be opened or read. For the tool's own files.
bool ReadFileBytes(const std::string& path, std::string* bytes, std::string* error);

// Opens an input the user named for reading without ever blocking on the
// open (a FIFO, a terminal) and requires a regular file. Returns the
// descriptor (close-on-exec, blocking reads) and its size in `*size`; -1,
// with the reason in `*error` ("not a regular file", "a folder", or
// "cannot read: " and errno's text), when it cannot be used.
int OpenRegularFile(const std::string& path, long long* size, std::string* error);

// Reads from `fd` until end of file or until more than `limit` bytes came;
// `*bytes` then holds at most limit + 1 bytes. `expected`, the size the
// file is thought to have, saves copies when it is right; any size is read
// whole in any case. False, with the reason in `*error`, on a read error.
bool ReadUpTo(int fd, size_t limit, std::string* bytes, std::string* error, size_t expected = 0);

// Writes all of `data` to descriptor `fd`, going on after short writes and
// interruptions. False, with the reason in `*error`, on failure; `*error`
// is then strerror(errno), and errno is kept.
bool WriteAll(int fd, const std::string& data, std::string* error);

}  // namespace kelvocluster

#endif  // KELVOHOST_FILEBYTES_H_
