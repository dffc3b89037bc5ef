// Conversion of dialog units to pixels. A dialog template measures in
// dialog units: a horizontal unit is a quarter of the template font's
// average character width, a vertical unit an eighth of its character
// height. Both base values are measured from the template's font by the
// backend that draws the dialog.
#ifndef KELVO_DEMO_PLATFORM_DIALOGUNITS_H_
#define KELVO_DEMO_PLATFORM_DIALOGUNITS_H_

namespace platform {

// The two base values of a font, in pixels.
struct FontBaseUnits {
  int averageCharWidth;  // average width of the 52 Latin letters, rounded
  int charHeight;        // ascent + descent
};

// A rectangle in pixels.
struct PixelRect {
  int x, y, width, height;
};

// a * b / c rounded to the nearest integer, halves away from zero (c > 0).
int MultiplyDivide(int a, int b, int c);

// Horizontal and vertical dialog units in pixels.
int DialogUnitsToPixelsX(int du, const FontBaseUnits& base);
int DialogUnitsToPixelsY(int du, const FontBaseUnits& base);

// A rectangle of dialog units in pixels.
PixelRect DialogRectToPixels(int x, int y, int cx, int cy, const FontBaseUnits& base);

// The average character width from the pixel width of the string
// "A...Za...z" (52 letters), rounded as dialog managers do.
int AverageCharWidth(int widthOf52Letters);

// Pixel height of a font of `points` points on a screen of `dotsPerInch`.
int PointsToPixels(int points, int dotsPerInch);

}  // namespace platform

#endif  // KELVO_DEMO_PLATFORM_DIALOGUNITS_H_
