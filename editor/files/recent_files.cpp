/*
 * Keeps the recent paths as keys File1 to File4 of the PrevFile section, File1 the newest. Slots
 * never written read as "0", which shown turns into empty entries.
 */
#include "recent_files.h"

#include "platform_services.h"

namespace {
const QString kNeverFilled = QStringLiteral("0");
const QString kSection = QStringLiteral("PrevFile");

// Long enough for a folder or two and the file name, short enough to keep the menu narrow.
constexpr qsizetype kLongestShownPath = 60;

QString slotKey(int slot)
{
    return QStringLiteral("File%1").arg(slot);
}
} // namespace

QString recentEntryCaption(int entry, const QString& path)
{
    QString shown = path;
    if (shown.size() > kLongestShownPath) {
        // More of the end, which holds the file name, than of the start.
        const qsizetype head = kLongestShownPath / 3;
        const qsizetype tail = kLongestShownPath - head - 1;
        shown = path.left(head) + QChar(0x2026) + path.right(tail);
    }
    // A doubled '&' shows as itself, and entry 0 gets access key 1.
    return QStringLiteral("&%1 ").arg(entry + 1) + shown.replace(u'&', QStringLiteral("&&"));
}

QString RecentFiles::read(int slot, const QString& defaultValue)
{
    return platform_.readSetting(PlatformServices::applicationTitle(), kSection, slotKey(slot),
                                 defaultValue);
}

void RecentFiles::write(int slot, const QString& value)
{
    platform_.writeSetting(PlatformServices::applicationTitle(), kSection, slotKey(slot), value);
}

void RecentFiles::record(const QString& path)
{
    if (path.isEmpty())
        return;
    for (int slot = 1; slot <= kCount; ++slot) {
        if (read(slot, kNeverFilled) == path)
            return;
    }
    // Shifts from the last slot upward, so each slot takes its neighbour's value before that is
    // overwritten; the oldest path, in slot 4, is lost.
    for (int slot = kCount; slot > 1; --slot)
        write(slot, read(slot - 1, kNeverFilled));
    write(1, path);
}

QStringList RecentFiles::shown()
{
    QStringList paths;
    const QString first = read(1, QString());
    // The first slot reads empty by default and hides any value shorter than two characters, the
    // "0" placeholder included.
    paths.append(first.size() < 2 ? QString() : first);
    for (int slot = 2; slot <= kCount; ++slot) {
        const QString path = read(slot, kNeverFilled);
        paths.append(path == kNeverFilled ? QString() : path);
    }
    return paths;
}
