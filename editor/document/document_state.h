// The state that goes with the event list: which file it belongs to, whether it changed, and
// what the edit panel is doing. One object, owned by the main window.
#pragma once

#include <QString>
#include <functional>

enum EditModes
{
    EditModeUnset = 0,
    EditModeAdding = 1,
    EditModeChanging = 2,
    EditModeIdle = 3
};

// A yes-or-no value that tells its listener whenever it changes, so that the window can show it.
class ChangeFlag
{
public:
    ChangeFlag& operator=(bool value)
    {
        if (value != value_) {
            value_ = value;
            if (onChange)
                onChange(value);
        }
        return *this;
    }
    // Reads as the plain flag it stands for.
    operator bool() const { return value_; }

    std::function<void(bool)> onChange;

private:
    bool value_ = false;
};

// What a file held that the list did not read from it: the events it counts that could not be
// read (it is damaged or cut short), or what stands past its counted events (events past its
// 16-bit count, bytes after its last event). A save over that file would leave it out.
struct UnreadPart
{
    // The file it was found in; "" for none.
    QString file;
    // The events read, and the events the file's header counts.
    qint64 eventsRead = 0;
    qint64 eventCount = 0;
    // Reading stopped at damage: what follows the events read is not known.
    bool damaged = false;
    // Past the counted events, all read: the whole events there, and the bytes after those.
    qint64 events = 0;
    qint64 bytes = 0;
    bool operator==(const UnreadPart&) const = default;
};

struct DocumentState
{
    // Full path of the file the list was loaded from or last saved to; "" for none.
    QString CurrentFile;
    // The list differs from the file on disk.
    ChangeFlag FileChanged;
    // The edit panel holds no typing that has not been stored or dropped.
    bool DetailsSaved = true;
    int EditMode = EditModeUnset;
    // 1-based position of the row shown in the edit panel; -1 when it shows none, in which
    // case storing the panel adds a row.
    int SelectedIndex = -1;
    // What the file last loaded held that the list does not, until the list is saved over it.
    UnreadPart Unread;
};

// The file name part of a path: the text after the last '/'.
QString FileNameOnly(const QString& path);
