// The dialog templates, strings and texts of the program, as they show
// (decoded from GB2312).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DemoResources.h"
#include "DemoTexts.h"
#include "Resource.h"
#include "platform/CodePage.h"

namespace {

using platform::ControlKind;
using platform::SystemTextToUtf8;

// Returns a reference, so it cannot use ASSERT, which needs a void function. For an unknown id it
// records the failure and hands out an empty static template; its control count of 0 then fails
// ExpectControls too, instead of a null pointer being followed.
const platform::DialogTemplate& Dialog(int id) {
  const platform::DialogTemplate* found = DemoResources().FindDialog(id);
  EXPECT_NE(found, nullptr) << id;
  static const platform::DialogTemplate none{};
  return found != nullptr ? *found : none;
}

// One row per control, with position and size in dialog units rather than pixels. The text is
// UTF-8 here, while the template's text is decoded before the comparison.
struct ExpectedControl {
  int id;
  ControlKind kind;
  const char* text;  // UTF-8
  int x, y, cx, cy;
};

// Compares position by position, so the order of the controls in the template counts as well as
// their values. Styles and icon ids are not compared here; the tests check those separately.
void ExpectControls(const platform::DialogTemplate& t, const ExpectedControl* expected,
                    std::size_t count) {
  // Has to come before the loop, which indexes both arrays up to the same count. A mismatch leaves
  // this function but not the calling test.
  ASSERT_EQ(t.controlCount, count);
  for (std::size_t i = 0; i < count; ++i) {
    const platform::ControlTemplate& c = t.controls[i];
    const ExpectedControl& e = expected[i];
    EXPECT_EQ(c.id, e.id) << t.id << " #" << i;
    EXPECT_EQ(c.kind, e.kind) << t.id << " #" << i;
    EXPECT_EQ(SystemTextToUtf8(c.text), e.text) << t.id << " #" << i;
    EXPECT_EQ(c.x, e.x) << t.id << " #" << i;
    EXPECT_EQ(c.y, e.y) << t.id << " #" << i;
    EXPECT_EQ(c.cx, e.cx) << t.id << " #" << i;
    EXPECT_EQ(c.cy, e.cy) << t.id << " #" << i;
  }
}

TEST(DemoResources, MainDialog) {
  const platform::DialogTemplate& t = Dialog(IDD_DEMOKELVOCLUSTER_DIALOG);
  EXPECT_EQ(SystemTextToUtf8(t.caption),
            "Kelvo聚类技术演示系统KelvoClusterDemo - powered by http://www.kelvocluster.org");
  EXPECT_EQ(SystemTextToUtf8(t.fontFace), "宋体");
  EXPECT_EQ(t.pointSize, 9);
  // The style is tested bit by bit with masks, so other bits may be set without failing the test.
  EXPECT_NE(t.style & platform::kDialogSystemMenu, 0u);
  EXPECT_NE(t.style & platform::kDialogAppWindow, 0u);
  // The ids are written as numbers, so a renumbering in the resource header shows up here. The
  // exit button has id 1, the platform's OK id, which is how pressing it ends the dialog.
  const ExpectedControl expected[] = {
      {platform::kStaticId, ControlKind::kStaticText, "语料源：", 7, 11, 32, 12},
      {1000, ControlKind::kEditBox, "", 42, 6, 287, 14},
      {1001, ControlKind::kPushButton, "...", 332, 6, 25, 14},
      {1002, ControlKind::kPushButton, "语料聚类", 360, 6, 50, 14},
      {2, ControlKind::kDefaultPushButton, "关于", 420, 6, 29, 13},
      {1, ControlKind::kDefaultPushButton, "退出", 453, 6, 29, 13},
      {platform::kStaticId, ControlKind::kGroupBox, "聚类结果", 7, 25, 484, 263},
      {1020, ControlKind::kMultiLineEditBox, "", 20, 43, 458, 235},
      {1008, ControlKind::kProgressBar, "", 7, 293, 484, 14},
  };
  ExpectControls(t, expected, std::size(expected));
  // Every control lies inside the dialog.
  for (std::size_t i = 0; i < t.controlCount; ++i) {
    // Right and bottom edges are position plus size. From the table above, the group box reaches 7
    // + 484 = 491 across and the progress bar 293 + 14 = 307 down, so the dialog has to be at
    // least that large.
    EXPECT_LE(t.controls[i].x + t.controls[i].cx, t.cx);
    EXPECT_LE(t.controls[i].y + t.controls[i].cy, t.cy);
  }
}

TEST(DemoResources, ProgramAboutBox) {
  const platform::DialogTemplate& t = Dialog(IDD_ABOUTBOX);
  EXPECT_EQ(SystemTextToUtf8(t.caption), "关于 KelvoClusterDemo");
  EXPECT_EQ(SystemTextToUtf8(t.fontFace), "宋体");
  EXPECT_EQ(t.pointSize, 9);
  EXPECT_EQ(t.cx, 235);
  EXPECT_EQ(t.cy, 55);
  const ExpectedControl expected[] = {
      {platform::kStaticId, ControlKind::kIcon, "", 11, 17, 20, 20},
      {platform::kStaticId, ControlKind::kStaticText, "KelvoClusterDemo 1.0 版", 40, 10, 119, 8},
      {platform::kStaticId, ControlKind::kStaticText, "版权所有 (C) Kelvo", 40, 25, 119, 8},
      {1, ControlKind::kDefaultPushButton, "确定", 178, 7, 50, 16},
  };
  ExpectControls(t, expected, std::size(expected));
  // Indexes follow the table above: 0 is the icon and 1 the version line.
  EXPECT_EQ(t.controls[0].iconId, IDR_MAINFRAME);
  EXPECT_NE(t.controls[1].style & platform::kStyleNoPrefix, 0u);
}

TEST(DemoResources, LibraryAboutBox) {
  const platform::DialogTemplate& t = Dialog(IDD_SHOWDIALOG);
  EXPECT_EQ(SystemTextToUtf8(t.caption), "关于聚类中间件KelvoCluster");
  // A plain ASCII name, so the bytes are compared without decoding.
  EXPECT_STREQ(t.fontFace, "MS Shell Dlg");
  EXPECT_EQ(t.pointSize, 8);
  EXPECT_EQ(t.cx, 319);
  EXPECT_EQ(t.cy, 122);
  // Here the frame bit must be absent, unlike the bits the main dialog must have.
  EXPECT_EQ(t.style & platform::kDialogModalFrame, 0u);
  // Kept in a named string because the table below stores its c_str() pointer, which has to stay
  // valid until ExpectControls returns.
  const std::string description =
      "文本聚类是基于相似性算法的自动聚类技术，自动对大量无类别的文档进行归类，"
      "把内容相近的文档归为一类，并自动为该类生成特征主题词。适用于自动生成热点舆论专题、"
      "重大新闻事件追踪、情报的可视化分析等诸多应用。"
      "\n\n"
      "Kelvo（http://www.kelvocluster.org）基于核心特征发现技术，不仅聚类速度快，而且准确率高，"
      "空间消耗小，特别适合于超大规模的语料聚类和短文本的语料聚类。"
      "\n\n"
      "详情访问：http://www.kelvocluster.org/forum";
  const ExpectedControl expected[] = {
      {1, ControlKind::kDefaultPushButton, "确定", 123, 104, 50, 14},
      {platform::kStaticId, ControlKind::kIcon, "", 3, 2, 20, 20},
      {platform::kStaticId, ControlKind::kStaticText, description.c_str(), 33, 15, 278, 81},
  };
  ExpectControls(t, expected, std::size(expected));
  EXPECT_NE(t.controls[2].style & platform::kStyleTransparent, 0u);
}

TEST(DemoResources, StringsIconAndMessages) {
  const platform::StringResource* about = DemoResources().FindString(IDS_ABOUTBOX);
  // A null pointer ends the test here, before the text is read through it; the icon below is
  // guarded in the same way.
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(SystemTextToUtf8(about->text), "关于 DemoKelvoCluster(&A)...");
  const platform::IconResource* icon = DemoResources().FindIcon(IDR_MAINFRAME);
  ASSERT_NE(icon, nullptr);
  // The first line of an XPM image gives width, height and then the number of colours. Comparing
  // six characters fixes the size at 32 by 32 and leaves the colours free.
  EXPECT_EQ(std::strncmp(icon->xpm[0], "32 32 ", 6), 0);
  // Looking up an id with no resource of that kind gives null, not a default.
  EXPECT_EQ(DemoResources().FindDialog(101), nullptr);
  EXPECT_EQ(DemoResources().FindString(102), nullptr);

  EXPECT_EQ(SystemTextToUtf8(KELVO_TEXT_CHOOSE_FOLDER), "请选择语料所在的文件夹（*.txt）");
  EXPECT_EQ(SystemTextToUtf8(KELVO_TEXT_NO_FOLDER), "未选择文件夹！");
  // The line end belongs to the text itself, so whoever prints it need not add one.
  EXPECT_EQ(SystemTextToUtf8(KELVO_TEXT_LOADING), "加载文章\n");
  EXPECT_STREQ(KELVO_TEXT_INIT_FAILED,
               "KelvoCluster init failed! Please download the new version from "
               "http://www.kelvocluster.org/download");
  EXPECT_STREQ(KELVO_TEXT_PROGRAM_NAME, "DemoKelvoCluster");
}

}  // namespace
