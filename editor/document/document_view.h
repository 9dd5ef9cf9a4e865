// What the document routines change in the window around the list: the main window implements
// it, tests record it.
#pragma once

#include <QString>

class DocumentView
{
public:
    virtual ~DocumentView() = default;

    virtual void setCaption(const QString& caption) = 0;
    // Panel 1 of the status bar.
    virtual void setStatusText(const QString& text) = 0;
    // A passing note in the status bar, shown over panel 1 for a while.
    virtual void showStatusNote(const QString& text) = 0;
    // The File menu's Save and Save As entries.
    virtual void setSaveCommandsEnabled(bool enabled) = 0;
    virtual void showAndActivate() = 0;
    // The list now holds what its file holds: it has just been loaded or saved.
    virtual void listMatchesFile() {}
};
