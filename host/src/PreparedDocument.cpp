/*
 * Turns the raw bytes of one document into GB text for the library, or into a refusal that carries
 * its reason. PrepareFile opens the file, checks its size before and after reading, and passes the
 * bytes to PrepareBytes, which classifies and converts them. A refusal at any step ends the work
 * at once, so `text` is filled only when `state` is kText.
 */
#include "PreparedDocument.h"

#include <unistd.h>

#include <utility>

#include "FileBytes.h"
#include "TextKind.h"

namespace kelvocluster {

namespace {

PreparedDocument Refused(std::string reason) {
  PreparedDocument refused;
  refused.state = PreparedDocument::State::kRefused;
  refused.reason = std::move(reason);
  return refused;
}

}  // namespace

std::string TooLargeReason(long long size) {
  return "too large (" + std::to_string(size) + " bytes; the library takes texts of up to " +
         std::to_string(kLibraryLimit) + " bytes)";
}

PreparedDocument PrepareBytes(const std::string& bytes, InputEncoding encoding) {
  const TextKind kind = ClassifyText(bytes);
  PreparedDocument prepared;
  bool ok = true;
  if (kind == TextKind::kUtf16 || kind == TextKind::kUtf32) {
    // The first classification only told the encoding; the converted text is classified again, so
    // its content is judged by the same rule as any other text.
    const std::string utf8 = UnicodeWithBomToUtf8(bytes, kind);
    const TextKind inner = ClassifyText(utf8);
    if (inner != TextKind::kText) return Refused(SkipReason(inner));
    prepared.text = PrepareForLibrary(utf8, InputEncoding::kUtf8, &ok);
  } else if (kind != TextKind::kText) {
    return Refused(SkipReason(kind));
  } else {
    prepared.text = PrepareForLibrary(bytes, encoding, &ok);
    if (!ok) return Refused("not valid UTF-8");
  }
  prepared.state = PreparedDocument::State::kText;
  return prepared;
}

PreparedDocument PrepareFile(const InputFile& file, InputEncoding encoding) {
  std::string error;
  long long size = 0;
  const int fd = OpenRegularFile(file.absolutePath, &size, &error);
  if (fd < 0) return Refused(error);
  // Exactly 2880000 bytes (4 * 720000) still pass; one more is refused without reading the file.
  if (size > static_cast<long long>(kReadLimit)) {
    close(fd);
    return Refused(TooLargeReason(size));
  }
  std::string bytes;
  const bool read = ReadUpTo(fd, kReadLimit, &bytes, &error, static_cast<size_t>(size));
  close(fd);
  if (!read) return Refused("cannot read: " + error);
  // The file can have grown since its size was taken, so the bytes really read are counted too.
  if (bytes.size() > kReadLimit)
    return Refused(TooLargeReason(static_cast<long long>(bytes.size())));
  return PrepareBytes(bytes, encoding);
}

}  // namespace kelvocluster
