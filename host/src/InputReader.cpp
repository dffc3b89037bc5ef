/*
 * Turns inputs into GB texts for the sink, or into skip messages. Prepare may run early and
 * changes no member; Add then goes by the state it is given: a prepared text or refusal goes
 * straight to AddPrepared, a deferred input is read now. With one document per line, AddLines
 * surveys the input before handing over its first line, because a single encoding decision covers
 * all its lines. Texts meet in AddText, where a refusal by the sink becomes a skip like any other.
 */
#include "InputReader.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include <utility>

#include "FileBytes.h"
#include "LineReader.h"
#include "TextKind.h"

namespace kelvocluster {

namespace {

// Closes a descriptor on every way out.
class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() {
    // A failed open leaves -1 here, which must not reach close.
    if (fd_ >= 0) close(fd_);
  }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;

 private:
  int fd_;  // the descriptor, or -1
};

// What the first pass over --lines input found.
struct LinesSurvey {
  bool anyText = false;   // some line holds more than blanks
  bool nul = false;       // some line holds a NUL byte
  size_t bytes = 0;       // bytes of the lines looked at
  size_t controls = 0;    // control bytes among them
  bool validUtf8 = true;  // every line is well-formed UTF-8
  bool nonAscii = false;  // some line holds a byte of 0x80 or above
};

}  // namespace

InputReader::InputReader(DocumentSink* sink, bool lines, InputEncoding encoding,
                         std::string scratchDir, SkipListener onSkip)
    : sink_(sink),
      lines_(lines),
      encoding_(encoding),
      scratchDir_(std::move(scratchDir)),
      onSkip_(std::move(onSkip)) {}

void InputReader::Skip(const std::string& what, const std::string& why) {
  onSkip_("skipped " + what + ": " + why);
}

PreparedDocument InputReader::Prepare(const InputFile& file) const {
  if (file.standardInput || lines_) return PreparedDocument();
  return PrepareFile(file, encoding_);
}

void InputReader::Add(const InputFile& file, PreparedDocument prepared) {
  const std::string& name = file.displayPath;
  // Anything already prepared is settled without touching the file again; the code below is for
  // inputs left to their turn.
  if (prepared.state != PreparedDocument::State::kDeferred) {
    return AddPrepared(name, std::move(prepared));
  }
  std::string error;
  if (file.standardInput) {
    if (lines_) {
      const int fd = SpoolStandardInput();
      // The closer can be made before the test because it ignores -1. The spooled file has lost
      // its name by now, so closing the descriptor is what frees it.
      FdCloser closer(fd);
      if (fd >= 0) AddLines(fd, name, encoding_);
      return;
    }
    std::string bytes;
    if (!ReadUpTo(0, kReadLimit, &bytes, &error)) return Skip(name, "cannot read: " + error);
    // ReadUpTo can give back more than its limit, which is how an oversized input shows: exactly
    // kReadLimit bytes pass, one more is refused.
    if (bytes.size() > kReadLimit)
      return Skip(name, TooLargeReason(static_cast<long long>(bytes.size())));
    return AddWhole(bytes, name);
  }
  if (!lines_) return AddPrepared(name, PrepareFile(file, encoding_));
  long long size = 0;
  const int fd = OpenRegularFile(file.absolutePath, &size, &error);
  if (fd < 0) return Skip(name, error);
  FdCloser closer(fd);
  AddLines(fd, name, encoding_);
}

void InputReader::AddWhole(const std::string& bytes, const std::string& name) {
  AddPrepared(name, PrepareBytes(bytes, encoding_));
}

void InputReader::AddPrepared(const std::string& name, PreparedDocument prepared) {
  if (prepared.state == PreparedDocument::State::kRefused) return Skip(name, prepared.reason);
  AddText(std::move(prepared.text), name);
}

void InputReader::AddLines(int fd, const std::string& name, InputEncoding encoding) {
  std::string error;
  char head[4] = {0, 0, 0, 0};
  // Four bytes are enough for the longest byte-order mark, that of UTF-32. A failed or empty read
  // classifies an empty string instead of stopping here.
  const ssize_t headLength = pread(fd, head, sizeof head, 0);
  const TextKind headKind =
      ClassifyText(std::string(head, headLength > 0 ? static_cast<size_t>(headLength) : 0));
  if (headKind == TextKind::kUtf16 || headKind == TextKind::kUtf32) {
    // Converted whole into a spooled UTF-8 file, then read as any other.
    std::string bytes;
    if (!ReadUpTo(fd, kConvertLimit, &bytes, &error)) return Skip(name, "cannot read: " + error);
    if (bytes.size() > kConvertLimit) {
      return Skip(name, "too large to convert (more than " + std::to_string(kConvertLimit) +
                            " bytes of UTF-16 or UTF-32)");
    }
    // The counter keeps the names of one run apart, and O_EXCL makes open fail rather than reuse a
    // file that is already there.
    const std::string path = scratchDir_ + "/converted-" + std::to_string(++spooled_) + ".txt";
    const int out = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    FdCloser closer(out);
    if (out < 0 || !WriteAll(out, UnicodeWithBomToUtf8(bytes, headKind), &error)) {
      return Skip(name, "cannot convert: " + std::string(out < 0 ? strerror(errno) : error));
    }
    // Without a name the file lives only as long as its descriptor, so nothing has to be deleted
    // later.
    unlink(path.c_str());
    // The inner call finishes before `closer` closes `out`. It is given kUtf8 rather than the
    // caller's choice, because that is what the spooled text now is.
    return AddLines(out, name, InputEncoding::kUtf8);
  }

  // A file of up to kWholeLines bytes is read once, whole, and both passes
  // go over its bytes; a larger one is read twice, a line at a time.
  std::string whole;
  struct stat status;
  bool inMemory = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                  status.st_size <= static_cast<off_t>(kWholeLines);
  if (inMemory) {
    if (lseek(fd, 0, SEEK_SET) != 0 ||
        !ReadUpTo(fd, kWholeLines, &whole, &error, static_cast<size_t>(status.st_size))) {
      return Skip(name, "cannot read: " + (error.empty() ? std::string(strerror(errno)) : error));
    }
    // The file may have grown since fstat: when more than kWholeLines bytes came back, `whole` may
    // be incomplete, and both passes read from the descriptor instead.
    inMemory = whole.size() <= kWholeLines;
  }
  std::optional<LineReader> reader;
  // Each pass gets a new LineReader at the first byte, so line numbers start over and no state of
  // the survey leaks into the second pass.
  auto startReading = [&]() {
    if (inMemory) {
      reader.emplace(&whole, kReadLimit);
      return true;
    }
    if (lseek(fd, 0, SEEK_SET) != 0) return false;
    reader.emplace(fd, kReadLimit);
    return true;
  };

  // First pass: is it text, and in which encoding?
  LinesSurvey survey;
  Line line;
  {
    if (!startReading()) return Skip(name, std::string("cannot read: ") + strerror(errno));
    while (reader->Next(&line, &error)) {
      // Tested before line.cut, so a NUL in the kept part of an overlong line also marks the input
      // as binary.
      survey.nul = line.text.find('\0') != std::string::npos;
      if (survey.nul) break;   // binary: no need to read on
      if (line.cut) continue;  // refused in the second pass
      const TextKind kind = ClassifyText(line.text);
      survey.anyText = survey.anyText || kind != TextKind::kEmpty;
      survey.bytes += line.text.size();
      for (char c : line.text) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Tab, carriage return, form feed, vertical tab and escape occur in ordinary text and do
        // not count as control bytes here.
        if ((u < 0x20 && u != '\t' && u != '\r' && u != '\f' && u != '\v' && u != 0x1B) ||
            u == 0x7F) {
          ++survey.controls;
        }
      }
      survey.nonAscii = survey.nonAscii || HasNonAscii(line.text);
      survey.validUtf8 = survey.validUtf8 && IsValidUtf8(line.text);
    }
    if (!error.empty()) return Skip(name, "cannot read: " + error);
  }
  // More than one control byte in twenty means binary: of 100 bytes, 5 controls pass (100 > 100 is
  // false) and 6 do not (120 > 100). Multiplying avoids the rounding of a division.
  if (survey.nul || survey.controls * 20 > survey.bytes) {
    return Skip(name, SkipReason(TextKind::kNotText));
  }
  if (!survey.anyText) return Skip(name, SkipReason(TextKind::kEmpty));
  if (encoding == InputEncoding::kUtf8 && !survey.validUtf8) return Skip(name, "not valid UTF-8");
  // Validity was judged over all uncut lines together, so under kAuto a single malformed line
  // leaves every line unconverted. Pure ASCII has the same bytes in GB and needs no conversion.
  const bool convert = survey.nonAscii && survey.validUtf8 &&
                       (encoding == InputEncoding::kAuto || encoding == InputEncoding::kUtf8);

  // Second pass: the documents.
  if (!startReading()) return Skip(name, std::string("cannot read: ") + strerror(errno));
  while (reader->Next(&line, &error)) {
    const std::string signature = name + ":" + std::to_string(line.number);
    if (line.cut) {
      Skip(signature, "line longer than " + std::to_string(kReadLimit) + " bytes");
      continue;
    }
    if (line.text.empty()) continue;
    std::string gb = convert ? Utf8ToGb(line.text) : line.text;
    if (gb.empty()) continue;
    AddText(std::move(gb), signature);
  }
  // Documents handed over before the failure stay with the sink; only the rest of the input is
  // lost.
  if (!error.empty()) Skip(name, "cannot read: " + error);
}

void InputReader::AddText(std::string gb, const std::string& name) {
  std::string error;
  // A refusal concerns this one document; AddLines goes on with the next line.
  if (!sink_->Take(std::move(gb), name, &error)) Skip(name, error);
}

// AddLines needs input it can go back in, which a pipe does not allow, hence the copy. On success
// the caller owns the descriptor; on failure the reason has already been told, so Add stays silent
// on -1.
int InputReader::SpoolStandardInput() {
  const std::string path = scratchDir_ + "/standard-input-" + std::to_string(++spooled_) + ".txt";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    Skip("-", std::string("cannot keep standard input: ") + strerror(errno));
    return -1;
  }
  unlink(path.c_str());
  char buffer[65536];
  std::string error;
  for (;;) {
    const ssize_t n = read(0, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      Skip("-", std::string("cannot read: ") + strerror(errno));
      close(fd);
      return -1;
    }
    if (!WriteAll(fd, std::string(buffer, static_cast<size_t>(n)), &error)) {
      Skip("-", "cannot keep standard input: " + error);
      close(fd);
      return -1;
    }
  }
  return fd;
}

}  // namespace kelvocluster
