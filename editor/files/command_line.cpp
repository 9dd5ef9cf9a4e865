#include "command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

QString startUpFile(const QStringList& arguments, const QString& helpPage)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Edits history files: lists of dated historical events.\n"
                       "The help page: %1")
            .arg(helpPage));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("The history file to open."),
                                 QStringLiteral("[file]"));
    parser.process(arguments);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "%s: only one file can be opened at a time\n",
                     qPrintable(QCoreApplication::applicationName()));
        std::exit(EXIT_FAILURE);
    }
    // The path is kept whole, as the recent files and the window title show it.
    return files.isEmpty() || files.constFirst().isEmpty()
               ? QString()
               : QFileInfo(files.constFirst()).absoluteFilePath();
}
