/*
 * Reads and writes the found-files list kept between runs. Loading accepts only a regular file
 * within the size limit, drops lines longer than a path, decodes the rest as UTF-8 or through the
 * code page, and splits them into entries. Saving writes every entry as UTF-8 with a carriage
 * return and line feed through QSaveFile, so the old file is replaced only when the whole list
 * commits. The kept list comes from the data folder, and from the former folder only while the
 * data folder has none; a non-empty former list is copied into the data folder.
 */
#include "found_files.h"

#include "code_page.h"
#include "regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <unistd.h>

namespace {

QString foundFilesPath(const QString& folder)
{
    return folder + QStringLiteral("/diskfiles.txt");
}

// An installed program's folder may hold a list the superuser kept there: only the user's own
// comes over.
bool isOwnFile(const QString& path)
{
    // The file's owner is compared with the effective user id, so a list that root or another user
    // owns in the former folder is not read.
    return QFileInfo(path).ownerId() == ::geteuid();
}

QString decodedList(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // A single invalid UTF-8 sequence sends the whole list through the code page, not just the
    // line that holds it.
    return utf8.hasError() ? CodePage::toUnicode(bytes) : text;
}

// The lines of the file without their line ends, and how many were too long to be a path.
struct Lines
{
    QByteArray kept;
    int tooLong = 0;
};

// Lengths are counted in bytes before decoding. For example, "a\r\nb" keeps "a\nb\n" with tooLong
// 0: the carriage return is dropped, and a last line without a line end still gets one.
Lines linesNoLongerThanAPath(QByteArrayView bytes)
{
    Lines lines;
    lines.kept.reserve(bytes.size());
    while (!bytes.isEmpty()) {
        qsizetype end = bytes.indexOf('\n');
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        QByteArrayView line = bytes.first(end < 0 ? bytes.size() : end);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.size() > kMaxPathBytes) {
            ++lines.tooLong;
        } else {
            lines.kept.append(line);
            lines.kept.append('\n');
        }
        bytes = bytes.sliced(next);
    }
    return lines;
}

} // namespace

FoundFilesRead LoadFoundFiles(const QString& path)
{
    const SmallFile file = readSmallRegularFile(path, kMaxFoundFilesBytes);
    const QString name = QStringLiteral("diskfiles.txt");
    // Any kind but a regular file gives no entries and only the note that unreadFileNote makes for
    // that kind.
    if (file.kind != FileKind::Regular)
        return {{}, unreadFileNote(name, file.kind, kMaxFoundFilesBytes)};
    const Lines lines = linesNoLongerThanAPath(file.bytes);
    FoundFilesRead read;
    // An empty kept text splits into one empty string, which removeLast drops, so an empty file
    // gives no entries.
    read.entries = decodedList(lines.kept).split(u'\n');
    // The line end of the last line is no start of another.
    read.entries.removeLast();
    if (lines.tooLong > 0) {
        read.note =
            lines.tooLong == 1
                ? QStringLiteral("1 line of %1 was left out: it is longer than any path.").arg(name)
                : QStringLiteral("%1 lines of %2 were left out: they are longer than any "
                                 "path.")
                      .arg(lines.tooLong)
                      .arg(name);
    }
    return read;
}

bool SaveFoundFiles(const QString& path, const QStringList& entries)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString& entry : entries)
        file.write(entry.toUtf8() + "\r\n");
    return file.commit();
}

FoundFilesRead LoadKeptFoundFiles(const QString& dataFolder, const QString& formerFolder)
{
    const QString path = foundFilesPath(dataFolder);
    // Any kind but Missing stops the fallback, including a file too large or not regular, which
    // then loads as no entries with a note.
    if (regularFileKind(path, kMaxFoundFilesBytes) != FileKind::Missing)
        return LoadFoundFiles(path);
    const QString formerPath = foundFilesPath(formerFolder);
    if (!isOwnFile(formerPath))
        return {};
    // The entries read are returned whether or not the copy into the data folder is saved.
    FoundFilesRead former = LoadFoundFiles(formerPath);
    // A former file that gave nothing (none, or no regular file) leaves nothing to carry over.
    if (!former.entries.isEmpty())
        SaveKeptFoundFiles(dataFolder, former.entries);
    return former;
}

bool SaveKeptFoundFiles(const QString& dataFolder, const QStringList& entries)
{
    // If the folder cannot be made, nothing is written and the result is false.
    return QDir().mkpath(dataFolder) && SaveFoundFiles(foundFilesPath(dataFolder), entries);
}

QString foundFileEntry(QByteArrayView path)
{
    if (path.contains('\n'))
        return {};
    // Decoding and encoding again must give back the same bytes. A name whose bytes do not decode
    // cleanly would come back different and name another file, so it gives "".
    const QString entry = QFile::decodeName(path.toByteArray());
    return QFile::encodeName(entry) == path ? entry : QString();
}
