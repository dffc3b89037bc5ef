// The FLTK backend's own captions, in the system code page (GB2312) like
// every text of the program; they are converted for display.
#ifndef KELVO_DEMO_PLATFORM_FLTK_FLTKTEXTS_H_
#define KELVO_DEMO_PLATFORM_FLTK_FLTKTEXTS_H_

namespace platform {

inline constexpr char kFltkTextOk[] = "\xC8\xB7\xB6\xA8";                      // "确定"
inline constexpr char kFltkTextCancel[] = "\xC8\xA1\xCF\xFB";                  // "取消"
inline constexpr char kFltkTextFolder[] = "\xCE\xC4\xBC\xFE\xBC\xD0\xA3\xBA";  // "文件夹："

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_FLTK_FLTKTEXTS_H_
