/*
 * Converts twip design sizes to whole pixels at a logical resolution and picks the list's share of
 * the height.
 */
#include "form_layout.h"

#include <cmath>

namespace {
constexpr double kTwipsPerInch = 1440;
constexpr int kSmallScreenPixels = 640;
} // namespace

double listShareOfHeight(int screenWidthPixels)
{
    return screenWidthPixels > kSmallScreenPixels ? 0.4 : 0.25;
}

double twipsPerPixel(double logicalDpi)
{
    return kTwipsPerInch / logicalDpi;
}

int twipsToPixels(double twips, double logicalDpi)
{
    // At 96 dpi a pixel is 15 twips, so 120 twips give 8 pixels.
    return static_cast<int>(std::lround(twips / twipsPerPixel(logicalDpi)));
}
