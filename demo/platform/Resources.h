// Resource tables of a dialog program: dialog templates, string resources
// and icons, looked up by numeric id. A program describes its resources as
// constant tables and hands them to its application object; the platform
// layer builds windows from them. Every text here is in the system code page
// (GB2312 for this program), exactly as a resource compiler would store it.
#ifndef KELVO_DEMO_PLATFORM_RESOURCES_H_
#define KELVO_DEMO_PLATFORM_RESOURCES_H_

#include <cstddef>

namespace platform {

// What a control of a dialog template is.
enum class ControlKind {
  kStaticText,         // a label; text is its caption
  kIcon,               // shows icon resource `iconId`
  kGroupBox,           // a frame with a caption at its top left
  kPushButton,         // a button that sends its id as a command
  kDefaultPushButton,  // a push button drawn as a default button
  kEditBox,            // a one-line edit box
  kMultiLineEditBox,   // a multi-line edit box
  kProgressBar,        // a bar from 0 to 100
};

// Control settings; any combination.
enum ControlStyle : unsigned {
  kStyleNone = 0,
  kStyleBorder = 1u << 0,       // a thin border
  kStyleSunkenEdge = 1u << 1,   // a sunken client edge
  kStyleAutoHScroll = 1u << 2,  // scrolls horizontally as text is typed
  kStyleAutoVScroll = 1u << 3,  // scrolls vertically as text grows
  kStyleVScrollBar = 1u << 4,   // has a vertical scroll bar
  kStyleReadOnly = 1u << 5,     // text cannot be edited
  kStyleNoPrefix = 1u << 6,     // '&' in the text is shown, not a mnemonic
  kStyleTransparent = 1u << 7,  // background is not painted
};

// Dialog window settings; any combination.
enum DialogStyle : unsigned {
  kDialogNone = 0,
  kDialogCaption = 1u << 0,     // has a caption bar
  kDialogSystemMenu = 1u << 1,  // has a system menu
  kDialogModalFrame = 1u << 2,  // fixed-size dialog frame
  kDialogAppWindow = 1u << 3,   // shows as an application window in the task bar
};

// Control id of controls that the program never addresses.
constexpr int kStaticId = -1;

// One control of a dialog template; position and size in dialog units.
struct ControlTemplate {
  int id;            // command / item id, or kStaticId
  ControlKind kind;  // what it is
  const char* text;  // caption in the system code page; "" for none
  int x, y;          // top left corner, dialog units
  int cx, cy;        // size, dialog units
  unsigned style;    // ControlStyle bits
  int iconId;        // icon resource shown by a kIcon control, else 0
};

// A dialog template: window settings and its controls in tab order.
struct DialogTemplate {
  int id;                           // template resource id
  const char* caption;              // system code page
  const char* fontFace;             // face name of the template font (system code page)
  int pointSize;                    // size of the template font, points
  int cx, cy;                       // client size, dialog units
  unsigned style;                   // DialogStyle bits
  const ControlTemplate* controls;  // the controls
  std::size_t controlCount;         // how many
};

// A string resource.
struct StringResource {
  int id;            // string id
  const char* text;  // system code page
};

// An icon resource: a square image in XPM form (header line, colour lines,
// pixel rows), kept as source text as an image editor writes it.
struct IconResource {
  int id;                  // icon resource id
  const char* const* xpm;  // the XPM lines
};

// The resources of one program. Tables are owned by the program (constant
// data); the table only points to them.
class ResourceTable {
 public:
  ResourceTable(const DialogTemplate* dialogs, std::size_t dialogCount,
                const StringResource* strings, std::size_t stringCount, const IconResource* icons,
                std::size_t iconCount);

  // The template / string / icon with this id, or nullptr when there is none.
  const DialogTemplate* FindDialog(int id) const;
  const StringResource* FindString(int id) const;
  const IconResource* FindIcon(int id) const;

 private:
  const DialogTemplate* dialogs_;
  std::size_t dialogCount_;
  const StringResource* strings_;
  std::size_t stringCount_;
  const IconResource* icons_;
  std::size_t iconCount_;
};

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_RESOURCES_H_
