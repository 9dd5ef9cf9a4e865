#include "found_files.h"

#include "code_page.h"

#include <QFile>
#include <QSaveFile>

QString foundFilesPath(const QString& programFolder)
{
    return programFolder + QStringLiteral("/diskfiles.txt");
}

QStringList LoadFoundFiles(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList entries;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        entries.append(CodePage::toUnicode(line));
    }
    return entries;
}

bool SaveFoundFiles(const QString& path, const QStringList& entries)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString& entry : entries)
        file.write(CodePage::fromUnicode(entry) + "\r\n");
    return file.commit();
}
