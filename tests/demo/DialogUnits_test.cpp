// Dialog units to pixels: a quarter of the average character width across,
// an eighth of the character height down, rounded to the nearest pixel.
#include <gtest/gtest.h>

#include "platform/DialogUnits.h"

namespace {

using platform::FontBaseUnits;

TEST(DialogUnits, RoundsToTheNearestPixel) {
  EXPECT_EQ(platform::MultiplyDivide(3, 5, 2), 8);    // 7.5
  EXPECT_EQ(platform::MultiplyDivide(-3, 5, 2), -8);  // halves away from zero
  EXPECT_EQ(platform::MultiplyDivide(7, 3, 4), 5);    // 5.25
}

TEST(DialogUnits, ConvertsARectWithTheFontsBaseUnits) {
  // A 9-point font of 6 x 12 pixels: the edit box 42,6 287x14 of the main dialog.
  const FontBaseUnits base{6, 12};
  const platform::PixelRect r = platform::DialogRectToPixels(42, 6, 287, 14, base);
  EXPECT_EQ(r.x, 63);
  EXPECT_EQ(r.y, 9);
  EXPECT_EQ(r.width, 431);  // 430.5
  EXPECT_EQ(r.height, 21);
  // A wider, taller font grows the dialog with it.
  const FontBaseUnits large{7, 15};
  EXPECT_EQ(platform::DialogUnitsToPixelsX(498, large), 872);  // 871.5
  EXPECT_EQ(platform::DialogUnitsToPixelsY(314, large), 589);  // 588.75
}

TEST(DialogUnits, MeasuresTheAverageWidthAndPointSizes) {
  EXPECT_EQ(platform::AverageCharWidth(338), 7);  // 52 letters of 6.5 pixels
  EXPECT_EQ(platform::AverageCharWidth(312), 6);
  EXPECT_EQ(platform::PointsToPixels(9, 96), 12);
  EXPECT_EQ(platform::PointsToPixels(8, 96), 11);
}

}  // namespace
