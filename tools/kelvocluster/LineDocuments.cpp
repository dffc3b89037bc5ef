/*
 * Cuts a buffer into numbered lines in one pass.
 */
#include "LineDocuments.h"

namespace kelvocluster {

std::vector<LineDocument> SplitLineDocuments(const std::string& bytes) {
  std::vector<LineDocument> lines;
  size_t start = 0;
  int number = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    const size_t next = end == std::string::npos ? bytes.size() : end + 1;
    if (end == std::string::npos) end = bytes.size();
    ++number;
    size_t length = end - start;
    if (length > 0 && bytes[start + length - 1] == '\r') --length;
    if (length > 0) lines.push_back(LineDocument{number, bytes.substr(start, length)});
    start = next;
  }
  return lines;
}

}  // namespace kelvocluster
