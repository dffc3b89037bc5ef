// The separator between a folder and a name in the paths of this platform:
// a slash on POSIX systems, a backslash on Windows. Programs join a folder
// and a file name with it, and the directory listing splits a pattern at its
// last separator.
#ifndef KELVO_DEMO_PLATFORM_PATHSEPARATOR_H_
#define KELVO_DEMO_PLATFORM_PATHSEPARATOR_H_

namespace platform {

#if defined(_WIN32)
inline constexpr char kPathSeparator[] = "\\";
#else
inline constexpr char kPathSeparator[] = "/";
#endif

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_PATHSEPARATOR_H_
