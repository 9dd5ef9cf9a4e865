// The four most recently left files, kept in the per-user settings store.
#pragma once

#include <QStringList>

class PlatformServices;

// The File menu's caption for entry 0 to 3: its number as access key, then the path, elided in
// the middle when long (the whole path is the entry's status tip) and its '&' shown as it is.
QString recentEntryCaption(int entry, const QString& path);

class RecentFiles
{
public:
    explicit RecentFiles(PlatformServices& platform) : platform_(platform) {}

    // Puts the path first and shifts the others down, the oldest dropping out; a path already
    // kept (compared exactly) keeps its place. An empty path records nothing.
    void record(const QString& path);
    // The paths to show, entry by entry; an empty text for an entry to hide.
    QStringList shown();

    static constexpr int kCount = 4;

private:
    QString read(int slot, const QString& defaultValue);
    void write(int slot, const QString& value);

    PlatformServices& platform_;
};
