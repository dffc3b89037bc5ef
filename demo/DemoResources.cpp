// Dialog templates and strings of DemoKelvoCluster, sizes and positions in
// dialog units, texts in GB2312 (the comments show them).
#include "DemoResources.h"

#include <iterator>

#include "DemoSettings.h"
#include "ProgramIcon.h"
#include "Resource.h"

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;
using platform::kStaticId;

// Font "宋体", 9 points.
#define KELVO_FONT_SONGTI "\xCB\xCE\xCC\xE5"
// "确定"
#define KELVO_TEXT_OK_BUTTON "\xC8\xB7\xB6\xA8"

// Dialog 100: the program's about box.
const ControlTemplate kAboutControls[] = {
    {kStaticId, ControlKind::kIcon, "", 11, 17, 20, 20, platform::kStyleNone, IDR_MAINFRAME},
    // "KelvoClusterDemo 1.0 版"
    {kStaticId, ControlKind::kStaticText, "KelvoClusterDemo 1.0 \xB0\xE6", 40, 10, 119, 8,
     platform::kStyleNoPrefix, 0},
    // "版权所有 (C) Kelvo"
    {kStaticId, ControlKind::kStaticText, "\xB0\xE6\xC8\xA8\xCB\xF9\xD3\xD0 (C) Kelvo", 40, 25, 119,
     8, platform::kStyleNone, 0},
    {1, ControlKind::kDefaultPushButton, KELVO_TEXT_OK_BUTTON, 178, 7, 50, 16, platform::kStyleNone,
     0},
};

// Dialog 102: the main dialog.
const ControlTemplate kMainControls[] = {
    // "语料源："
    {kStaticId, ControlKind::kStaticText, "\xD3\xEF\xC1\xCF\xD4\xB4\xA3\xBA", 7, 11, 32, 12,
     platform::kStyleNone, 0},
    {IDC_EDIT_FOLDER, ControlKind::kEditBox, "", 42, 6, 287, 14,
     platform::kStyleBorder | platform::kStyleSunkenEdge | platform::kStyleAutoHScroll, 0},
    {IDC_BUTTON_BROWSE, ControlKind::kPushButton, "...", 332, 6, 25, 14, platform::kStyleNone, 0},
    // "语料聚类"
    {IDC_BUTTON_CLUSTER, ControlKind::kPushButton, "\xD3\xEF\xC1\xCF\xBE\xDB\xC0\xE0", 360, 6, 50,
     14, platform::kStyleNone, 0},
    // "关于"
    {2, ControlKind::kDefaultPushButton, "\xB9\xD8\xD3\xDA", 420, 6, 29, 13, platform::kStyleNone,
     0},
    // "退出"
    {1, ControlKind::kDefaultPushButton, "\xCD\xCB\xB3\xF6", 453, 6, 29, 13, platform::kStyleNone,
     0},
    // "聚类结果"
    {kStaticId, ControlKind::kGroupBox, "\xBE\xDB\xC0\xE0\xBD\xE1\xB9\xFB", 7, 25, 484, 263,
     platform::kStyleNone, 0},
    {IDC_EDIT_RESULT, ControlKind::kMultiLineEditBox, "", 20, 43, 458, 235,
     platform::kStyleBorder | platform::kStyleVScrollBar | platform::kStyleAutoVScroll, 0},
    {IDC_PROGRESS, ControlKind::kProgressBar, "", 7, 293, 484, 14, platform::kStyleBorder, 0},
};

// Dialog 129: the library's about box. The description: three paragraphs
// separated by an empty line.
const ControlTemplate kShowControls[] = {
    {1, ControlKind::kDefaultPushButton, KELVO_TEXT_OK_BUTTON, 123, 104, 50, 14,
     platform::kStyleNone, 0},
    {kStaticId, ControlKind::kIcon, "", 3, 2, 20, 20, platform::kStyleNone, IDR_MAINFRAME},
    {kStaticId, ControlKind::kStaticText,
     // "文本聚类是基于相似性算法的自动聚类技术，自动对大量无类别的文档进行归类，
     //  把内容相近的文档归为一类，并自动为该类生成特征主题词。适用于自动生成热点
     //  舆论专题、重大新闻事件追踪、情报的可视化分析等诸多应用。"
     "\xCE\xC4\xB1\xBE\xBE\xDB\xC0\xE0\xCA\xC7\xBB\xF9\xD3\xDA\xCF\xE0\xCB\xC6\xD0\xD4\xCB\xE3"
     "\xB7\xA8\xB5\xC4\xD7\xD4\xB6\xAF\xBE\xDB\xC0\xE0\xBC\xBC\xCA\xF5\xA3\xAC\xD7\xD4\xB6\xAF"
     "\xB6\xD4\xB4\xF3\xC1\xBF\xCE\xDE\xC0\xE0\xB1\xF0\xB5\xC4\xCE\xC4\xB5\xB5\xBD\xF8\xD0\xD0"
     "\xB9\xE9\xC0\xE0\xA3\xAC\xB0\xD1\xC4\xDA\xC8\xDD\xCF\xE0\xBD\xFC\xB5\xC4\xCE\xC4\xB5\xB5"
     "\xB9\xE9\xCE\xAA\xD2\xBB\xC0\xE0\xA3\xAC\xB2\xA2\xD7\xD4\xB6\xAF\xCE\xAA\xB8\xC3\xC0\xE0"
     "\xC9\xFA\xB3\xC9\xCC\xD8\xD5\xF7\xD6\xF7\xCC\xE2\xB4\xCA\xA1\xA3\xCA\xCA\xD3\xC3\xD3\xDA"
     "\xD7\xD4\xB6\xAF\xC9\xFA\xB3\xC9\xC8\xC8\xB5\xE3\xD3\xDF\xC2\xDB\xD7\xA8\xCC\xE2\xA1\xA2"
     "\xD6\xD8\xB4\xF3\xD0\xC2\xCE\xC5\xCA\xC2\xBC\xFE\xD7\xB7\xD7\xD9\xA1\xA2\xC7\xE9\xB1\xA8"
     "\xB5\xC4\xBF\xC9\xCA\xD3\xBB\xAF\xB7\xD6\xCE\xF6\xB5\xC8\xD6\xEE\xB6\xE0\xD3\xA6\xD3\xC3"
     "\xA1\xA3"
     "\n\n"
     // "Kelvo（" address "）基于核心特征发现技术，不仅聚类速度快，而且准确率高，
     //  空间消耗小，特别适合于超大规模的语料聚类和短文本的语料聚类。"
     "Kelvo\xA3\xA8" KELVO_MAKER_WEB_ADDRESS
     "\xA3\xA9\xBB\xF9\xD3\xDA\xBA\xCB\xD0\xC4\xCC\xD8\xD5\xF7\xB7\xA2\xCF\xD6\xBC\xBC\xCA\xF5"
     "\xA3\xAC\xB2\xBB\xBD\xF6\xBE\xDB\xC0\xE0\xCB\xD9\xB6\xC8\xBF\xEC\xA3\xAC\xB6\xF8\xC7\xD2"
     "\xD7\xBC\xC8\xB7\xC2\xCA\xB8\xDF\xA3\xAC\xBF\xD5\xBC\xE4\xCF\xFB\xBA\xC4\xD0\xA1\xA3\xAC"
     "\xCC\xD8\xB1\xF0\xCA\xCA\xBA\xCF\xD3\xDA\xB3\xAC\xB4\xF3\xB9\xE6\xC4\xA3\xB5\xC4\xD3\xEF"
     "\xC1\xCF\xBE\xDB\xC0\xE0\xBA\xCD\xB6\xCC\xCE\xC4\xB1\xBE\xB5\xC4\xD3\xEF\xC1\xCF\xBE\xDB"
     "\xC0\xE0\xA1\xA3"
     "\n\n"
     // "详情访问：" address
     "\xCF\xEA\xC7\xE9\xB7\xC3\xCE\xCA\xA3\xBA" KELVO_SUPPORT_FORUM_WEB_ADDRESS,
     33, 15, 278, 81, platform::kStyleTransparent, 0},
};

// Each row gives id, caption, font and point size, width and height, style, then the controls with
// their count, taken by std::size so that it follows the array. A control must fit its dialog's
// size: in the main dialog the progress bar ends at 7 + 484 = 491 of 498 across and at 293 + 14 =
// 307 of 314 down, which leaves a margin of 7 both ways. When editing a caption, remember that a
// \x escape swallows every hex digit after it, so a literal must be split before a following digit
// or a letter from A to F.
const DialogTemplate kDialogs[] = {
    // "关于 KelvoClusterDemo"
    {IDD_ABOUTBOX, "\xB9\xD8\xD3\xDA KelvoClusterDemo", KELVO_FONT_SONGTI, 9, 235, 55,
     platform::kDialogModalFrame | platform::kDialogCaption | platform::kDialogSystemMenu,
     kAboutControls, std::size(kAboutControls)},
    // "Kelvo聚类技术演示系统KelvoClusterDemo - powered by " address
    {IDD_DEMOKELVOCLUSTER_DIALOG,
     "Kelvo\xBE\xDB\xC0\xE0\xBC\xBC\xCA\xF5\xD1\xDD\xCA\xBE\xCF\xB5\xCD\xB3"
     "KelvoClusterDemo - powered by " KELVO_MAKER_WEB_ADDRESS,
     KELVO_FONT_SONGTI, 9, 498, 314,
     platform::kDialogModalFrame | platform::kDialogCaption | platform::kDialogSystemMenu |
         platform::kDialogAppWindow,
     kMainControls, std::size(kMainControls)},
    // "关于聚类中间件KelvoCluster"
    {IDD_SHOWDIALOG,
     "\xB9\xD8\xD3\xDA\xBE\xDB\xC0\xE0\xD6\xD0\xBC\xE4\xBC\xFE"
     "KelvoCluster",
     "MS Shell Dlg", 8, 319, 122, platform::kDialogCaption | platform::kDialogSystemMenu,
     kShowControls, std::size(kShowControls)},
};

// Strings found by id through Application::LoadString. The main dialog's OnInitDialog loads this
// one for its system menu; were the text empty, it would add neither the separator nor the entry,
// and the about box could not be opened from there. The ampersand marks A as the entry's access
// key and is not part of the visible text.
const platform::StringResource kStrings[] = {
    // "关于 DemoKelvoCluster(&A)..."
    {IDS_ABOUTBOX, "\xB9\xD8\xD3\xDA DemoKelvoCluster(&A)..."},
};

// The same id serves two uses: the main dialog's constructor loads this icon for the window and
// for its minimised picture, and the icon controls of dialogs 100 and 129 name it in their last
// field. Changing the id in one place only would leave the others pointing at an icon that this
// table does not hold.
const platform::IconResource kIcons[] = {
    {IDR_MAINFRAME, kProgramIconXpm},
};

}  // namespace

// Hands out one table for the whole program. The application object's constructor asks for it
// while global objects are still being built, because theApp is itself a global in another source
// file.
const platform::ResourceTable& DemoResources() {
  // A local static is built on the first call, so it is ready however the globals of different
  // source files are ordered; a global table would have no such guarantee against theApp. It is
  // also finished before theApp is, and so is destroyed after it. The arrays passed in have static
  // storage and stay valid for the whole run, and their counts follow the rows by std::size.
  static const platform::ResourceTable table(kDialogs, std::size(kDialogs), kStrings,
                                             std::size(kStrings), kIcons, std::size(kIcons));
  return table;
}
