// What a history file holds at a glance, read through the library without loading it: used to
// describe found files before the user opens one.
#pragma once

#include <QString>

class ChronelLibrary;

struct HistorySummary
{
    enum class Kind
    {
        History,
        NotHistory,
        Damaged,
        Unreadable
    };

    Kind kind = Kind::Unreadable;
    int eventCount = 0;
    // The earliest and latest year of the events' dates; 0 when no event has a year.
    int firstYear = 0;
    int lastYear = 0;

    bool operator==(const HistorySummary&) const = default;
};

// Reads the whole file in one reading session of its own, so it must not be called while
// another session is open. A damaged first note header marks the file as damaged rather than
// being shown to the user.
HistorySummary ReadHistorySummary(ChronelLibrary& library, const QString& path);

struct UnreadPart;
// What the file holds that a list loaded from it would not read (see UnreadPart), read in a
// session of its own as the summary is; nothing when it is read whole or is no history file.
UnreadPart ReadUnreadPart(ChronelLibrary& library, const QString& path);
