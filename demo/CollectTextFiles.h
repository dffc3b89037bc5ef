// The ".txt" files directly inside a folder, as the clustering run takes
// them.
#ifndef KELVO_DEMO_COLLECTTEXTFILES_H_
#define KELVO_DEMO_COLLECTTEXTFILES_H_

#include <string>
#include <vector>

// The full paths of the entries of `folder` that match "*.txt" (extension
// in any case), in the order the listing returns them. A path is the folder
// text, the platform's path separator and the entry's name; the folder text
// is not checked (an empty one lists the root folder, one that ends in a
// separator gives doubled separators). Entries whose names begin with "."
// and folders are left out; subfolders are not entered.
std::vector<std::string> CollectTextFiles(const std::string& folder);

#endif  // KELVO_DEMO_COLLECTTEXTFILES_H_
