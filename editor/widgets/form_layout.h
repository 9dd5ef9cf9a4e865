// The main window's design sizes in twips (1/1440 inch) and the rule for the list's share of the
// window's height. The Qt layouts of the window start from these sizes and grow from them.
#pragma once

#include <array>

namespace FormDesign {
inline constexpr double kWindowWidth = 9630;
inline constexpr double kWindowHeight = 7920;
inline constexpr double kMargin = 120; // around the list and the panel
inline constexpr double kComboWidth = 6615;
inline constexpr double kComboHeight = 315;
inline constexpr double kLabelWidth = 975;
inline constexpr double kLabelGap = 105; // between a caption and its box, and between buttons
inline constexpr double kRowGap = 85.5;  // between the panel's rows
inline constexpr double kNotesHeight = 1455;
inline constexpr double kStartDateWidth = 3495;
inline constexpr double kDatesGap = 225; // between the start date box and the end date caption
inline constexpr double kEndDateWidth = 3375;
inline constexpr double kButtonWidth = 1455;
} // namespace FormDesign

// The six visible columns' shares of the list's width.
inline constexpr std::array<double, 6> kColumnShares = {0.185, 0.12, 0.12, 0.167, 0.204, 0.204};

// The list's share of the window's outer height: a quarter on a screen of 640 pixels or
// narrower, four tenths on a wider one.
double listShareOfHeight(int screenWidthPixels);

// Twips per pixel at a logical resolution, and a length in twips as whole pixels.
double twipsPerPixel(double logicalDpi);
int twipsToPixels(double twips, double logicalDpi);
