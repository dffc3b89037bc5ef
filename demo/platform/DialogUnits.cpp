/*
 * Scales dialog units and font points to pixels through one rounded multiply-divide, whose product
 * is formed in 64 bits so that two large int factors cannot overflow before the division.
 */
#include "platform/DialogUnits.h"

#include <cstdint>

namespace platform {

int MultiplyDivide(int a, int b, int c) {
  const int64_t product = static_cast<int64_t>(a) * b;
  const int64_t half = c / 2;
  const int64_t rounded = product >= 0 ? (product + half) / c : (product - half) / c;
  return static_cast<int>(rounded);
}

int DialogUnitsToPixelsX(int du, const FontBaseUnits& base) {
  return MultiplyDivide(du, base.averageCharWidth, 4);
}

int DialogUnitsToPixelsY(int du, const FontBaseUnits& base) {
  return MultiplyDivide(du, base.charHeight, 8);
}

PixelRect DialogRectToPixels(int x, int y, int cx, int cy, const FontBaseUnits& base) {
  return PixelRect{DialogUnitsToPixelsX(x, base), DialogUnitsToPixelsY(y, base),
                   DialogUnitsToPixelsX(cx, base), DialogUnitsToPixelsY(cy, base)};
}

// Rounds in two integer steps: 390 pixels give 390 / 26 = 15, then (15 + 1) / 2 = 8 for an average
// of 7.5.
int AverageCharWidth(int widthOf52Letters) { return (widthOf52Letters / 26 + 1) / 2; }

int PointsToPixels(int points, int dotsPerInch) { return MultiplyDivide(points, dotsPerInch, 72); }

}  // namespace platform
