// GbConverter: turns texts of a source encoding into GB2312 bytes with
// iconv(3), telling apart the texts that GB2312 cannot hold.
#ifndef KELVO_TOOLS_LEXICON_GBCONVERTER_H_
#define KELVO_TOOLS_LEXICON_GBCONVERTER_H_

#include <iconv.h>

#include <string>

namespace kelvo_lexicon {

class GbConverter {
 public:
  // A converter from `sourceEncoding` ("UTF-8", "GB2312" or any name that
  // iconv knows). ok() is false when iconv cannot convert from it.
  explicit GbConverter(const std::string& sourceEncoding);
  ~GbConverter();
  GbConverter(const GbConverter&) = delete;
  GbConverter& operator=(const GbConverter&) = delete;

  bool ok() const { return toGb_ != reinterpret_cast<iconv_t>(-1); }
  // The GB2312 bytes of `text` in *out; false when some character has no
  // GB2312 form or the text is not valid in the source encoding. A dash
  // (U+2014) and a middle dot (U+00B7) are taken as the GB2312 dash and
  // middle dot, which iconv maps from U+2015 and U+30FB.
  bool Convert(const std::string& text, std::string* out);

 private:
  static bool Run(iconv_t cd, const std::string& in, std::string* out);

  bool fromUtf8_;
  iconv_t toGb_;
};

}  // namespace kelvo_lexicon

#endif  // KELVO_TOOLS_LEXICON_GBCONVERTER_H_
