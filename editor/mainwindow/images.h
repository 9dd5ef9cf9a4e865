// The window's two image lists, drawn here so the program needs no image files: toolbar images
// 1 to 14, and column heading images 1 to 6 (5 a down arrow, 6 an up arrow).
#pragma once

#include <QIcon>

namespace Images {

enum Toolbar
{
    NewFile = 1,
    OpenFile = 2,
    SaveFile = 3,
    Print = 4,
    Help = 5,
    Add = 10,
    Delete = 11,
    Stop = 12,
    Undo = 13,
    Redo = 14
};
enum Heading
{
    NoImage = 0,
    Descending = 5,
    Ascending = 6
};

QIcon toolbarImage(int index);
QIcon headingImage(int index);

} // namespace Images
