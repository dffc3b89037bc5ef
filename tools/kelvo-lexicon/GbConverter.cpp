#include "GbConverter.h"

#include <cerrno>
#include <strings.h>

namespace kelvo_lexicon {

namespace {

// Replaces every `from` in *text by `to`.
void ReplaceAll(std::string* text, const std::string& from, const std::string& to) {
  for (size_t at = text->find(from); at != std::string::npos;
       at = text->find(from, at + to.size())) {
    text->replace(at, from.size(), to);
  }
}

}  // namespace

GbConverter::GbConverter(const std::string& sourceEncoding)
    : fromUtf8_(strcasecmp(sourceEncoding.c_str(), "UTF-8") == 0 ||
                strcasecmp(sourceEncoding.c_str(), "UTF8") == 0),
      toGb_(iconv_open("GB2312", sourceEncoding.c_str())) {}

GbConverter::~GbConverter() {
  if (ok()) iconv_close(toGb_);
}

bool GbConverter::Convert(const std::string& text, std::string* out) {
  if (!ok()) return false;
  if (!fromUtf8_) return Run(toGb_, text, out);
  std::string mapped = text;
  ReplaceAll(&mapped, "\xE2\x80\x94", "\xE2\x80\x95");  // U+2014 -> U+2015
  ReplaceAll(&mapped, "\xC2\xB7", "\xE3\x83\xBB");      // U+00B7 -> U+30FB
  return Run(toGb_, mapped, out);
}

bool GbConverter::Run(iconv_t cd, const std::string& in, std::string* out) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // initial shift state
  out->assign(in.size() * 2 + 8, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = &(*out)[0];
  size_t dstLeft = out->size();
  // Every character of the sources takes at most two GB2312 bytes, so one
  // call has room for all; any failure (EILSEQ, EINVAL) refuses the text.
  if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0) {
    return false;
  }
  if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
  out->resize(out->size() - dstLeft);
  return true;
}

}  // namespace kelvo_lexicon
