// Opening of index block files, on the system calls of base/PlatformFile.
//
// Block files have fixed names in the working directory, so a name may
// already be taken by something planted there. Both functions open only a
// regular file reached without following a symbolic link at that name, and
// never wait on a device or pipe.
#ifndef KELVO_ENGINE_BLOCKFILE_H_
#define KELVO_ENGINE_BLOCKFILE_H_

#include <cstdint>
#include <cstdio>

namespace kelvo {

// Creates (or truncates) the block file for binary writing, mode 0600.
// nullptr when the name is a symbolic link or not a regular file, or when the
// file cannot be created.
std::FILE* CreateBlockFile(const char* name);

// Opens the block file for binary reading and gives its size in bytes.
// nullptr under the same conditions as CreateBlockFile, or when it is absent.
std::FILE* OpenBlockFile(const char* name, int64_t* size);

// A number that tells this process's index controllers apart from each
// other and from those of every other process, past or present: the process
// id, the clock and a counter, mixed. Not a secret, only never the same.
uint64_t NewBlockNonce();

}  // namespace kelvo

#endif  // KELVO_ENGINE_BLOCKFILE_H_
