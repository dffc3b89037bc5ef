// PlatformFile: the library's calls of the operating system's file interface,
// for POSIX systems and Windows in one place, so that the readers and
// writers of files (lexicon/BinaryFile, engine/BlockFile,
// interface/ReplacingFile) hold no system-dependent code. Descriptors are
// the C run-time's (open/_open); each function says what it does on each
// system where they differ.
#ifndef KELVO_BASE_PLATFORMFILE_H_
#define KELVO_BASE_PLATFORMFILE_H_

#include <cstdint>
#include <cstdio>
#include <string>

namespace kelvo {

// Opens `path` for binary reading, a symbolic link at it followed, without
// waiting (POSIX opens it non-blocking, so a pipe never blocks the call;
// Windows has no FIFO in the file system). -1, with errno set, on failure.
int OpenForReading(const char* path);

// Opens `name` as the file itself, never the target of a symbolic link (or,
// on Windows, a junction) at that name and never waiting on a pipe, and only
// when it is a regular file with no second name (a planted hard link would
// otherwise let a write reach another file). For writing it is created when
// absent, mode 0600 (Windows: the folder's default permissions), and not
// truncated. Gives the file's size to *size when size is not null. -1 on
// failure.
int OpenOwnRegularFile(const char* name, bool writing, int64_t* size);

// Whether the open descriptor is a regular file (no device, pipe or folder);
// its size in bytes goes to *size.
bool IsRegularFile(int fd, int64_t* size);

// Truncates the open file to zero bytes.
bool TruncateFile(int fd);

// Closes a descriptor that no stream owns.
void CloseDescriptor(int fd);

// A stdio stream that owns `fd` (opened non-blocking or not; the stream reads
// and writes in blocking mode). nullptr, with fd closed, when that fails;
// nullptr for a negative fd.
std::FILE* StreamOnDescriptor(int fd, const char* mode);

// This process's id.
int CurrentProcessId();

// Opens `path` for binary writing in place (created when absent, emptied
// when a file), never waiting: POSIX opens it non-blocking, so a pipe that
// no process reads fails at once (ENXIO) instead of blocking the call; a
// pipe with a reader or a device is written in blocking mode as any
// stream. nullptr on failure.
std::FILE* OpenForWritingInPlace(const std::string& path);

// Whether `path` names something that exists but is no regular file.
bool ExistsAsNonRegularFile(const std::string& path);

// Creates `path`, which must not exist, for binary writing, with the
// permissions of `permissionsOf` when that file exists (POSIX; otherwise
// those fopen would give). nullptr on failure.
std::FILE* CreateNewFile(const std::string& path, const std::string& permissionsOf);

// Flushes what the system holds of an open stream's file to the disk (after
// fflush).
bool FlushToDisk(std::FILE* file);

// Renames `from` over `to`, replacing that file in one step.
bool RenameOver(const std::string& from, const std::string& to);

// The path a writer should replace for `path`: on POSIX, the file that a
// symbolic link at `path` names, so that the link stays; the path itself
// otherwise, and always on Windows, which keeps a link's target on its own.
std::string PathToReplace(const char* path);

}  // namespace kelvo

#endif  // KELVO_BASE_PLATFORMFILE_H_
