/*
 * Builds the result in a second string in one pass over the source.
 */
#include "ReplaceAll.h"

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // An empty pattern would match at start forever without advancing it.
  if (from.empty()) return;
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t found = text.find(from); found != std::string::npos;
       found = text.find(from, start)) {
    out.append(text, start, found - start);
    out += to;
    start = found + from.size();
  }
  if (start == 0) return;  // nothing found
  out.append(text, start, std::string::npos);
  text.swap(out);
}
