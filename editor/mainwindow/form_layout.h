// Where the main window's controls go for a window size, in twips (1/1440 inch): a pure
// function, so that the rules can be tried without a window.
#pragma once

#include <array>

namespace FormDesign {
// Design sizes of the window and of the controls that the layout moves or reads.
inline constexpr double kWindowWidth = 9630;
inline constexpr double kWindowHeight = 7920;
inline constexpr double kListLeft = 120;
inline constexpr double kListTop = 480;
inline constexpr double kBoxHeight = 285;
inline constexpr double kNotesHeight = 1455;
inline constexpr double kComboWidth = 6615;
inline constexpr double kComboHeight = 315;
inline constexpr double kLabelLeft = 120;
inline constexpr double kLabelWidth = 975;
inline constexpr double kBoxLeft = 1200;
inline constexpr double kWideBoxWidth = 8175;
inline constexpr double kStartDateWidth = 3495;
inline constexpr double kEndDateLabelLeft = 4920;
inline constexpr double kEndDateLeft = 6000;
inline constexpr double kEndDateWidth = 3375;
inline constexpr double kSubTagWidth = 5055;
inline constexpr double kAcceptLeft = 6360;
inline constexpr double kCancelLeft = 7920;
inline constexpr double kButtonWidth = 1455;
} // namespace FormDesign

// The six visible columns' shares of the list's width.
inline constexpr std::array<double, 6> kColumnShares = {0.185, 0.12, 0.12, 0.167, 0.204, 0.204};

struct FormLayout
{
    double listWidth = 0;
    double listHeight = 0;
    std::array<double, 6> columnWidths{};
    // Tops of the panel's rows; each label takes the top of its box.
    double titleTop = 0;
    double datesTop = 0;
    double placeTop = 0;
    double notesTop = 0;
    double sourceTop = 0;
    double subTagTop = 0; // also the Accept and Cancel buttons
    double comboLeft = 0;
};

// windowWidth and windowHeight are the window's outer size in twips; the list takes less of the
// height on a screen of 640 pixels or narrower.
FormLayout Form_Resize(double windowWidth, double windowHeight, double screenWidthPixels);

// Twips per pixel at a logical resolution, and a length in twips as whole pixels.
double twipsPerPixel(double logicalDpi);
int twipsToPixels(double twips, double logicalDpi);
