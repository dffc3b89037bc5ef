// The program's own messages, in the system code page (GB2312).
#ifndef KELVO_DEMO_DEMOTEXTS_H_
#define KELVO_DEMO_DEMOTEXTS_H_

#include "DemoSettings.h"

// The program's name: the caption of its message boxes.
#define KELVO_TEXT_PROGRAM_NAME "DemoKelvoCluster"
// Title of the folder chooser: "请选择语料所在的文件夹（*.txt）".
#define KELVO_TEXT_CHOOSE_FOLDER                                                                 \
  "\xC7\xEB\xD1\xA1\xD4\xF1\xD3\xEF\xC1\xCF\xCB\xF9\xD4\xDA\xB5\xC4\xCE\xC4\xBC\xFE\xBC\xD0\xA3" \
  "\xA8*.txt\xA3\xA9"
// When no folder came back: "未选择文件夹！".
#define KELVO_TEXT_NO_FOLDER "\xCE\xB4\xD1\xA1\xD4\xF1\xCE\xC4\xBC\xFE\xBC\xD0\xA3\xA1"
// Written to the standard output before the files are added: "加载文章\n".
#define KELVO_TEXT_LOADING "\xBC\xD3\xD4\xD8\xCE\xC4\xD5\xC2\n"
// Result box text when the library does not start.
#define KELVO_TEXT_INIT_FAILED \
  "KelvoCluster init failed! Please download the new version from " KELVO_DOWNLOAD_WEB_ADDRESS
// Result box text around the path of a file that the library refused.
#define KELVO_TEXT_REFUSED_BEFORE "the content of "
#define KELVO_TEXT_REFUSED_AFTER " is null or too long!"

#endif  // KELVO_DEMO_DEMOTEXTS_H_
