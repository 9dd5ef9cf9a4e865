// The four most recently left files, kept in the per-user settings store.
#pragma once

#include <QStringList>

class PlatformServices;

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
