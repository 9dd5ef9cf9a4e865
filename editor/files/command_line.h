// The program's command line: annalex [options] [FILE]. It is read before the application object
// is made, so that --help, --version and a wrong command line are answered in a terminal that
// has no display.
#pragma once

#include <QString>
#include <QStringList>

// The arguments as the program was given them, its own name first.
QStringList commandLineArguments(int argc, const char* const* argv);

// The absolute path of the file to open at start-up, or "" for none. --help and --version print
// their texts and end the program, as do a wrong option and a second file with an error; the
// help text names the help page. Qt's own options (-platform, -style, ...) are let through for
// the application object, which takes them.
QString startUpFile(const QStringList& arguments, const QString& helpPage);
