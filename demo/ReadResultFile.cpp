/*
 * Loads the whole file into a zeroed buffer sized by seeking to its end.
 */
#include "ReadResultFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* const kResultFileName = "./ClusterResult.xml";

void ReadResultFile(std::string& text) {
  // Cleared first, so an early return cannot leave the text of an earlier run.
  text.clear();
  std::FILE* file = std::fopen(kResultFileName, "rb");
  if (file == nullptr) return;
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
  }
  if (size > 0) {
    auto* buffer = static_cast<char*>(std::calloc(static_cast<std::size_t>(size) + 1, 1));
    if (buffer != nullptr) {
      const std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(size), file);
      // A short read gives fewer bytes than size, so the NUL search is bounded by got.
      text.assign(buffer, strnlen(buffer, got));
      std::free(buffer);
    }
  }
  std::fclose(file);
}
