#include "ScriptOfText.h"

#include <opencc.h>

#include <mutex>

#include "TextEncoding.h"

namespace kelvo_host {

namespace {

// Share of Chinese characters outside GB2312 from which a text is
// Traditional: one in kTraditionalShare.
constexpr size_t kTraditionalShare = 8;
constexpr size_t kTraditionalAtLeast = 2;

// Whether a two-byte GB character is a GB2312 Chinese character (rows
// 16-87: lead 0xB0-0xF7, trail 0xA1-0xFE).
bool IsGb2312Hanzi(unsigned char lead, unsigned char trail) {
  return lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE;
}

// Whether a two-byte GBK character outside GB2312 is a Chinese character
// (GBK/3: lead 0x81-0xA0; GBK/4: lead 0xAA-0xFE, trail below 0xA1).
bool IsGbkOnlyHanzi(unsigned char lead, unsigned char trail) {
  if (lead >= 0x81 && lead <= 0xA0) return trail >= 0x40 && trail != 0x7F;
  return lead >= 0xAA && lead <= 0xFE && trail >= 0x40 && trail <= 0xA0 && trail != 0x7F;
}

// The one OpenCC converter of the process, opened on first use.
class Converter {
 public:
  static Converter& Get() {
    static Converter converter;
    return converter;
  }
  ~Converter() {
    if (ok()) opencc_close(handle_);
  }
  bool ok() const { return handle_ != reinterpret_cast<opencc_t>(-1); }
  const std::string& error() const { return error_; }
  // OpenCC's converter is not documented as thread-safe: one at a time.
  std::string Convert(const std::string& utf8) {
    std::lock_guard<std::mutex> lock(mutex_);
    char* out = opencc_convert_utf8(handle_, utf8.data(), utf8.size());
    if (out == nullptr) return utf8;
    std::string converted(out);
    opencc_convert_utf8_free(out);
    return converted;
  }

 private:
  Converter() : handle_(opencc_open(OPENCC_DEFAULT_CONFIG_TRAD_TO_SIMP)) {
    if (!ok()) {
      const char* why = opencc_error();
      error_ = std::string("OpenCC cannot convert Traditional Chinese: ") +
               (why != nullptr ? why : "its t2s configuration does not open");
    }
  }

  opencc_t handle_;
  std::string error_;
  std::mutex mutex_;
};

}  // namespace

Script ScriptOf(const std::string& gb) {
  size_t chinese = 0;
  size_t outside = 0;
  for (size_t i = 0; i < gb.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(gb[i]);
    if (c < 0x81 || i + 1 >= gb.size()) continue;
    const unsigned char d = static_cast<unsigned char>(gb[i + 1]);
    if (d >= 0x30 && d <= 0x39) {  // a four-byte character: CJK extensions among them
      if (i + 3 < gb.size()) {
        ++chinese;
        ++outside;
      }
      i += 3;
      continue;
    }
    if (IsGb2312Hanzi(c, d)) {
      ++chinese;
    } else if (IsGbkOnlyHanzi(c, d)) {
      ++chinese;
      ++outside;
    }
    ++i;
  }
  if (chinese == 0) return Script::kNoChinese;
  if (outside >= kTraditionalAtLeast && outside * kTraditionalShare >= chinese) {
    return Script::kTraditional;
  }
  return Script::kSimplified;
}

bool TraditionalToSimplified(const std::string& gb, std::string* simplified, std::string* error) {
  Converter& converter = Converter::Get();
  if (!converter.ok()) {
    *error = converter.error();
    return false;
  }
  *simplified = kelvocluster::Utf8ToGb(converter.Convert(kelvocluster::GbToUtf8(gb)));
  return true;
}

}  // namespace kelvo_host
