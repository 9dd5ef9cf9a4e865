// The program's command line: annalex [FILE].
#pragma once

#include <QString>
#include <QStringList>

// The absolute path of the file to open at start-up, or "" for none. --help and --version print
// their texts and end the program, as do a wrong option and a second file with an error; the
// help text names the help page.
QString startUpFile(const QStringList& arguments, const QString& helpPage);
