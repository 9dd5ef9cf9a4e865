#include "found_files.h"

#include "code_page.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

QString foundFilesPath(const QString& programFolder)
{
    return programFolder + QStringLiteral("/diskfiles.txt");
}

namespace {

QString decodedList(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? CodePage::toUnicode(bytes) : text;
}

} // namespace

QStringList LoadFoundFiles(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = decodedList(file.readAll());
    QStringList entries = text.split(u'\n');
    // The line end of the last line is no start of another.
    if (entries.constLast().isEmpty())
        entries.removeLast();
    for (QString& entry : entries) {
        if (entry.endsWith(u'\r'))
            entry.chop(1);
    }
    return entries;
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

QString foundFileEntry(QByteArrayView path)
{
    if (path.contains('\n'))
        return {};
    const QString entry = QFile::decodeName(path.toByteArray());
    return QFile::encodeName(entry) == path ? entry : QString();
}
