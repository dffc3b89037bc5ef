// The resource script that Windows builds its dialogs from
// (demo/win32/DemoKelvoCluster.rc, compiled into this program) says what the
// program's resource tables say (demo/DemoResources.cpp), from which the
// platform layer takes each dialog's settings and the FLTK backend draws:
// the same templates, controls, texts (GB2312), string and icon.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "DemoResources.h"
#include "Resource.h"

namespace {

using platform::ControlKind;

// Code page 936 is the Windows page for GBK, which contains GB2312, so GB2312 text gets the same
// bytes.
constexpr UINT kGb2312 = 936;

// Converts in two calls: the first has no output buffer and only returns the byte count, the
// second fills a string of that size. The length is passed explicitly, so no terminating NUL is
// counted; two Chinese characters give n = 4.
std::string ToGb2312(const std::wstring& text) {
  // WideCharToMultiByte treats a length of 0 as an error, so empty text must return before the
  // calls.
  if (text.empty()) return std::string();
  const int n = ::WideCharToMultiByte(kGb2312, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(kGb2312, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
  return out;
}

// Reads an extended dialog template (DLGTEMPLATEEX and DLGITEMTEMPLATEEX).
class TemplateReader {
 public:
  // The reader only borrows the bytes, which must stay valid as long as it is used.
  TemplateReader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool ok() const { return ok_; }
  uint16_t Word() { return static_cast<uint16_t>(Take(2)); }
  uint32_t Dword() { return static_cast<uint32_t>(Take(4)); }
  int16_t Short() { return static_cast<int16_t>(Word()); }
  uint8_t Byte() { return static_cast<uint8_t>(Take(1)); }
  // Rounds the offset up to a multiple of four: 18 becomes 20, and 20 stays 20.
  void AlignToDword() { at_ = (at_ + 3) & ~static_cast<std::size_t>(3); }
  // A skip past the end clears ok_, and later reads then give 0.
  void Skip(std::size_t n) {
    at_ += n;
    ok_ = ok_ && at_ <= size_;
  }

  // A NUL-terminated UTF-16 string.
  std::wstring String() {
    std::wstring s;
    // A failed read returns 0 and clears ok_, so a string without its terminator ends at the end
    // of the data.
    for (uint16_t c = Word(); ok_ && c != 0; c = Word()) s += static_cast<wchar_t>(c);
    return s;
  }
  // A string or ordinal field: the ordinal (or -1) and the string.
  void StringOrOrdinal(int& ordinal, std::wstring& text) {
    ordinal = -1;
    text.clear();
    // The first word decides the form: 0 is an empty field, 0xFFFF announces an ordinal in the
    // next word, and anything else is already the first character of a string. The words 0xFFFF
    // 0x0080 give ordinal 128 and empty text.
    const uint16_t first = Word();
    if (first == 0) return;
    if (first == 0xFFFF) {
      ordinal = Word();
      return;
    }
    text += static_cast<wchar_t>(first);
    text += String();
  }

 private:
  // Every read except Skip goes through here. The first read that does not fit clears ok_ for
  // good, so callers can read a whole run of fields and test ok() once at the end.
  uint64_t Take(std::size_t n) {
    if (!ok_ || at_ + n > size_) {
      ok_ = false;
      return 0;
    }
    uint64_t v = 0;
    // Puts the lowest byte first and reads bytewise, so the offset needs no alignment: 34 12 gives
    // 0x1234.
    for (std::size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(data_[at_ + i]) << (8 * i);
    at_ += n;
    return v;
  }

  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// One control as the template stores it. An ordinal of -1 means that the field held a string,
// possibly an empty one.
struct Control {
  uint32_t exStyle, style;
  int x, y, cx, cy;
  int32_t id;
  int classOrdinal;
  std::wstring className;
  int titleOrdinal;
  std::wstring title;
};

struct Dialog {
  uint32_t exStyle, style;
  int cx, cy;
  std::wstring caption, face;
  int pointSize;
  std::vector<Control> controls;
};

// Fills the dialog from this program's own resources. The fields have no offsets of their own, so
// each must be read in template order, even when its value is dropped. Returns false when the
// resource is absent, is not an extended template or ends too early; the dialog may then be partly
// filled.
bool LoadDialog(int id, Dialog& dialog) {
  HMODULE module = ::GetModuleHandleA(nullptr);
  // RT_DIALOG is narrow or wide depending on the UNICODE setting; the number 5 in MAKEINTRESOURCEA
  // suits FindResourceA in both cases.
  HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5));  // RT_DIALOG
  if (found == nullptr) return false;
  const auto* data = static_cast<const uint8_t*>(::LockResource(::LoadResource(module, found)));
  TemplateReader r(data, ::SizeofResource(module, found));
  // The left operand is read first, so this consumes the version and then the signature.
  if (r.Word() != 1 || r.Word() != 0xFFFF) return false;  // DIALOGEX
  r.Dword();                                              // help id
  dialog.exStyle = r.Dword();
  dialog.style = r.Dword();
  const int count = r.Word();
  // The dialog's x and y are read only to move past them; they are not compared.
  r.Short();
  r.Short();
  dialog.cx = r.Short();
  dialog.cy = r.Short();
  int ordinal;
  std::wstring ignored;
  r.StringOrOrdinal(ordinal, ignored);  // menu
  r.StringOrOrdinal(ordinal, ignored);  // class
  dialog.caption = r.String();
  // The fields from here to the face name are present only when the style includes DS_SETFONT, so
  // a dialog read here must set a font.
  dialog.pointSize = r.Word();
  r.Word();  // weight
  r.Byte();  // italic
  r.Byte();  // character set
  dialog.face = r.String();
  for (int i = 0; i < count && r.ok(); ++i) {
    // Each item starts on a four-byte boundary, while the strings before it can end on any even
    // offset.
    r.AlignToDword();
    Control c;
    r.Dword();  // help id
    c.exStyle = r.Dword();
    c.style = r.Dword();
    c.x = r.Short();
    c.y = r.Short();
    c.cx = r.Short();
    c.cy = r.Short();
    c.id = static_cast<int32_t>(r.Dword());
    r.StringOrOrdinal(c.classOrdinal, c.className);
    r.StringOrOrdinal(c.titleOrdinal, c.title);
    r.Skip(r.Word());  // creation data
    dialog.controls.push_back(c);
  }
  return r.ok();
}

// The predefined class of a control: its ordinal, or the ordinal of the
// class that its name names.
int ClassOf(const Control& c) {
  // An ordinal wins over the name. Names are compared without regard to case, as Windows does for
  // class names, and an unlisted class gives -1.
  if (c.classOrdinal >= 0) return c.classOrdinal;
  if (_wcsicmp(c.className.c_str(), L"Button") == 0) return 0x0080;
  if (_wcsicmp(c.className.c_str(), L"Edit") == 0) return 0x0081;
  if (_wcsicmp(c.className.c_str(), L"Static") == 0) return 0x0082;
  return -1;
}

ControlKind KindOf(const Control& c) {
  switch (ClassOf(c)) {
    case 0x0080:  // button
      // The low four bits hold one button type as a number, not as flags. BS_GROUPBOX is 7 and
      // BS_DEFPUSHBUTTON is 1, so a bit test would take a group box for a default button.
      switch (c.style & 0x0F) {
        case BS_DEFPUSHBUTTON:
          return ControlKind::kDefaultPushButton;
        case BS_GROUPBOX:
          return ControlKind::kGroupBox;
        default:
          return ControlKind::kPushButton;
      }
    case 0x0081:  // edit
      return (c.style & ES_MULTILINE) ? ControlKind::kMultiLineEditBox : ControlKind::kEditBox;
    case 0x0082:  // static
      return (c.style & 0x1F) == SS_ICON ? ControlKind::kIcon : ControlKind::kStaticText;
    default:
      // Every class not handled above lands here; the template test then checks that the name
      // really is that of the progress bar.
      return ControlKind::kProgressBar;
  }
}

// The table's settings of a control, as the resource script's styles give them.
unsigned StyleOf(const Control& c, ControlKind kind) {
  unsigned style = platform::kStyleNone;
  if (c.style & WS_BORDER) style |= platform::kStyleBorder;
  if (c.exStyle & WS_EX_CLIENTEDGE) style |= platform::kStyleSunkenEdge;
  if (c.exStyle & WS_EX_TRANSPARENT) style |= platform::kStyleTransparent;
  if (c.style & WS_VSCROLL) style |= platform::kStyleVScrollBar;
  // The low style bits mean different things for each class: ES_AUTOHSCROLL and SS_NOPREFIX are
  // both 0x80. They may be read only once the kind is known.
  if (kind == ControlKind::kEditBox || kind == ControlKind::kMultiLineEditBox) {
    if (c.style & ES_AUTOHSCROLL) style |= platform::kStyleAutoHScroll;
    if (c.style & ES_AUTOVSCROLL) style |= platform::kStyleAutoVScroll;
    if (c.style & ES_READONLY) style |= platform::kStyleReadOnly;
  }
  if (kind == ControlKind::kStaticText && (c.style & SS_NOPREFIX)) {
    style |= platform::kStyleNoPrefix;
  }
  return style;
}

unsigned DialogStyleOf(const Dialog& d) {
  unsigned style = platform::kDialogNone;
  // WS_CAPTION is two bits, one of them WS_BORDER, so both must be set; a plain nonzero test would
  // accept a dialog with only a border.
  if ((d.style & WS_CAPTION) == WS_CAPTION) style |= platform::kDialogCaption;
  if (d.style & WS_SYSMENU) style |= platform::kDialogSystemMenu;
  if (d.style & DS_MODALFRAME) style |= platform::kDialogModalFrame;
  if (d.exStyle & WS_EX_APPWINDOW) style |= platform::kDialogAppWindow;
  return style;
}

class DemoResourcesTest : public ::testing::TestWithParam<int> {};

// Runs once per dialog id. Controls are compared by position, so their order in the script must
// equal the order in the table.
TEST_P(DemoResourcesTest, ScriptTemplateMatchesTheTable) {
  const platform::DialogTemplate* table = DemoResources().FindDialog(GetParam());
  ASSERT_NE(table, nullptr);
  Dialog script;
  ASSERT_TRUE(LoadDialog(GetParam(), script));
  EXPECT_EQ(ToGb2312(script.caption), table->caption);
  EXPECT_EQ(ToGb2312(script.face), table->fontFace);
  EXPECT_EQ(script.pointSize, table->pointSize);
  EXPECT_EQ(script.cx, table->cx);
  EXPECT_EQ(script.cy, table->cy);
  EXPECT_EQ(DialogStyleOf(script), table->style);
  // Must stop the test on a mismatch, because the loop indexes both lists with the table's count.
  ASSERT_EQ(script.controls.size(), table->controlCount);
  for (std::size_t i = 0; i < table->controlCount; ++i) {
    const platform::ControlTemplate& want = table->controls[i];
    const Control& got = script.controls[i];
    SCOPED_TRACE("control " + std::to_string(i));
    EXPECT_EQ(got.id, want.id);
    const ControlKind kind = KindOf(got);
    EXPECT_EQ(static_cast<int>(kind), static_cast<int>(want.kind));
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.cx, want.cx);
    EXPECT_EQ(got.cy, want.cy);
    EXPECT_EQ(StyleOf(got, kind), want.style);
    // An icon control's title field carries the ordinal of the icon resource instead of text.
    if (kind == ControlKind::kIcon) {
      EXPECT_EQ(got.titleOrdinal, want.iconId);
    } else {
      EXPECT_EQ(ToGb2312(got.title), want.text);
    }
    if (kind == ControlKind::kProgressBar) {
      EXPECT_EQ(_wcsicmp(got.className.c_str(), L"msctls_progress32"), 0);
    }
  }
}

// A dialog added to the resources is compared only once its id is listed here.
INSTANTIATE_TEST_SUITE_P(Templates, DemoResourcesTest,
                         ::testing::Values(IDD_ABOUTBOX, IDD_DEMOKELVOCLUSTER_DIALOG,
                                           IDD_SHOWDIALOG));

TEST(DemoResources, StringAndIconOfTheScript) {
  wchar_t buffer[256];
  // Returns the number of characters copied without the NUL, and 0 when the string is missing.
  const int n = ::LoadStringW(::GetModuleHandleA(nullptr), IDS_ABOUTBOX, buffer, 256);
  ASSERT_GT(n, 0);
  const platform::StringResource* table = DemoResources().FindString(IDS_ABOUTBOX);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(ToGb2312(std::wstring(buffer, static_cast<std::size_t>(n))), table->text);
  EXPECT_NE(::FindResourceA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME),
                            MAKEINTRESOURCEA(14)),  // RT_GROUP_ICON
            nullptr);
  // Finding the group proves only that it exists; loading also needs a usable image in it.
  EXPECT_NE(::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME)), nullptr);
}

}  // namespace
