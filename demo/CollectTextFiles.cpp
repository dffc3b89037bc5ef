/*
 * Lists a folder's text files by walking a platform listing; when nothing matches, the result is
 * empty.
 */
#include "CollectTextFiles.h"

#include "platform/Platform.h"

std::vector<std::string> CollectTextFiles(const std::string& folder) {
  std::vector<std::string> paths;
  const std::string prefix = folder + platform::kPathSeparator;
  const std::string pattern = prefix + "*.txt";
  platform::FileListing listing;
  platform::FileEntry entry;
  if (!listing.FindFirst(pattern, entry)) return paths;
  // A continue still evaluates FindNext, so a skipped entry moves the loop on.
  do {
    if (entry.name.empty() || entry.name[0] == '.') continue;
    if (entry.isDirectory) continue;
    paths.push_back(prefix + entry.name);
  } while (listing.FindNext(entry));
  listing.Close();
  return paths;
}
