/*
 * Finds resources by id with a linear scan over the program's arrays and returns pointers into
 * them, which stay valid as long as the arrays do. With duplicate ids the first entry wins, and a
 * count of zero gives nullptr without touching the array pointer.
 */
#include "platform/Resources.h"

namespace platform {

ResourceTable::ResourceTable(const DialogTemplate* dialogs, std::size_t dialogCount,
                             const StringResource* strings, std::size_t stringCount,
                             const IconResource* icons, std::size_t iconCount)
    : dialogs_(dialogs),
      dialogCount_(dialogCount),
      strings_(strings),
      stringCount_(stringCount),
      icons_(icons),
      iconCount_(iconCount) {}

const DialogTemplate* ResourceTable::FindDialog(int id) const {
  for (std::size_t i = 0; i < dialogCount_; ++i) {
    if (dialogs_[i].id == id) return &dialogs_[i];
  }
  return nullptr;
}

const StringResource* ResourceTable::FindString(int id) const {
  for (std::size_t i = 0; i < stringCount_; ++i) {
    if (strings_[i].id == id) return &strings_[i];
  }
  return nullptr;
}

const IconResource* ResourceTable::FindIcon(int id) const {
  for (std::size_t i = 0; i < iconCount_; ++i) {
    if (icons_[i].id == id) return &icons_[i];
  }
  return nullptr;
}

}  // namespace platform
