/*
 * Converts an icon's XPM lines on first request and serves later ones from a map keyed by the
 * resource's address.
 */
#include "platform/fltk/FltkIcons.h"

#include <FL/Fl_Pixmap.H>

#include <map>
#include <memory>

namespace platform {

Fl_RGB_Image* FltkIconImage(const IconResource* icon) {
  static std::map<const IconResource*, std::unique_ptr<Fl_RGB_Image>> images;
  if (icon == nullptr || icon->xpm == nullptr) return nullptr;
  auto found = images.find(icon);
  if (found != images.end()) return found->second.get();
  Fl_Pixmap pixmap(icon->xpm);
  std::unique_ptr<Fl_RGB_Image> image;
  if (pixmap.w() > 0 && pixmap.h() > 0) image = std::make_unique<Fl_RGB_Image>(&pixmap);
  // Taken before the move empties image; a pixmap without a size is cached as null.
  Fl_RGB_Image* result = image.get();
  images[icon] = std::move(image);
  return result;
}

}  // namespace platform
