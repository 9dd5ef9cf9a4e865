// The found-files list kept between runs: one path per line in diskfiles.txt in the program's
// folder, Windows-1252 text with carriage return and line feed.
#pragma once

#include <QStringList>

QString foundFilesPath(const QString& programFolder);
// The lines of the file; none when it cannot be read.
QStringList LoadFoundFiles(const QString& path);
// False when the file cannot be written whole.
bool SaveFoundFiles(const QString& path, const QStringList& entries);
