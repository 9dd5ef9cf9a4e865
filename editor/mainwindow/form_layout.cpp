/*
 * Turns a window's outer size in twips into the list's size, its six column widths and the tops of
 * the edit panel's rows, each row stacked a fixed pitch below the one above; the two helpers turn
 * design lengths in twips into pixels at a screen's logical resolution.
 */
#include "form_layout.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTwipsPerInch = 1440;
constexpr double kRowPitch = 1.3;
constexpr double kNotesGap = 0.3;
constexpr double kSmallScreenPixels = 640;
} // namespace

FormLayout Form_Resize(double windowWidth, double windowHeight, double screenWidthPixels)
{
    using namespace FormDesign;
    // A window the system shrinks to nothing, or below, still gets sizes of zero, not less.
    windowWidth = std::max(windowWidth, 0.0);
    windowHeight = std::max(windowHeight, 0.0);

    FormLayout layout;
    layout.listWidth = 0.97 * windowWidth;
    for (std::size_t column = 0; column < kColumnShares.size(); ++column)
        layout.columnWidths[column] = kColumnShares[column] * layout.listWidth;
    // A screen wider than 640 pixels gives the list 40% of the window's height, any other 25%: at
    // the design height of 7920 that is 3168 or 1980.
    layout.listHeight = (screenWidthPixels > kSmallScreenPixels ? 0.4 : 0.25) * windowHeight;

    layout.titleTop = kListTop + 1.05 * layout.listHeight;
    layout.datesTop = layout.titleTop + kRowPitch * kBoxHeight;
    layout.placeTop = layout.datesTop + kRowPitch * kBoxHeight;
    layout.notesTop = layout.placeTop + kRowPitch * kBoxHeight;
    // The notes box is taller than a row, so the source row sits its whole height plus a 0.3-row
    // gap below it: notesTop + 1455 + 85.5.
    layout.sourceTop = layout.notesTop + kNotesHeight + kNotesGap * kBoxHeight;
    layout.subTagTop = layout.sourceTop + kRowPitch * kBoxHeight;
    // The combo's right edge meets the list's: at the design width the list is 0.97 * 9630 =
    // 9341.1 wide, so the combo starts at 2726.1.
    layout.comboLeft = layout.listWidth - kComboWidth;
    return layout;
}

double twipsPerPixel(double logicalDpi)
{
    // At 96 dpi a pixel is 1440 / 96 = 15 twips, so twipsToPixels(1440, 96) rounds 96.0 to 96.
    return kTwipsPerInch / logicalDpi;
}

int twipsToPixels(double twips, double logicalDpi)
{
    return static_cast<int>(std::lround(twips / twipsPerPixel(logicalDpi)));
}
