/*
 * Chooses how a corpus file reaches the library: a small UTF-8 file with non-ASCII text is read
 * and converted here, and the others go to CLUS_AddFile by path.
 */
#include "AddCorpusFile.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "KelvoCluster.h"
#include "platform/CodePage.h"

namespace {

// The bytes of a regular file of at most kLargestReadFile bytes; false for
// anything else (so that no pipe or device is ever opened here).
bool ReadSmallRegularFile(const std::string& path, std::string* bytes) {
  std::error_code error;
  const std::filesystem::path file(path);
  if (!std::filesystem::is_regular_file(file, error)) return false;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size > kLargestReadFile) return false;
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (stream == nullptr) return false;
  bytes->resize(static_cast<std::size_t>(size));
  const std::size_t read = std::fread(bytes->data(), 1, bytes->size(), stream);
  const bool failed = std::ferror(stream) != 0;
  std::fclose(stream);
  // Keeps only the bytes that were really read, in case the file shrank after its size was taken.
  bytes->resize(read);
  return !failed;
}

bool HasNonAscii(const std::string& bytes) {
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

}  // namespace

bool AddCorpusFile(const std::string& path) {
  std::string bytes;
  // The tests run in this order because the later two need the bytes. A pure ASCII file is valid
  // UTF-8 too, but HasNonAscii stops it and it goes to CLUS_AddFile.
  if (ReadSmallRegularFile(path, &bytes) && HasNonAscii(bytes) && platform::IsValidUtf8(bytes)) {
    const std::string text = platform::Utf8ToGb18030(bytes);
    return CLUS_AddContent(text.c_str(), path.c_str());
  }
  return CLUS_AddFile(path.c_str(), path.c_str());
}
