// Reading the library's result file after a run.
#ifndef KELVO_DEMO_READRESULTFILE_H_
#define KELVO_DEMO_READRESULTFILE_H_

#include <string>

// The result file a run asks the library for, in the working directory.
extern const char* const kResultFileName;  // "./ClusterResult.xml"

// `text` becomes the bytes of kResultFileName up to its first NUL byte; it
// stays empty when the file cannot be opened, is empty or cannot be read.
void ReadResultFile(std::string& text);

#endif  // KELVO_DEMO_READRESULTFILE_H_
