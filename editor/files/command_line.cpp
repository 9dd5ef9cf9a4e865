#include "command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

namespace {

struct QtOption
{
    const char* name;
    const char* valueName; // "" for a switch
    const char* description;
};

// The options Qt's application objects take from the command line; listed here only so that
// they count as known, and shown by --help-all.
constexpr QtOption kQtOptions[] = {
    {"platform", "name[:options]", "The platform plugin to use: xcb, wayland, offscreen, ..."},
    {"platformpluginpath", "path", "A further folder of platform plugins."},
    {"platformtheme", "theme", "The platform theme to use."},
    {"plugin", "plugin", "A further plugin to load."},
    {"qwindowgeometry", "geometry", "The window's geometry, such as 800x600+50+50."},
    {"qwindowicon", "icon", "The window's icon."},
    {"qwindowtitle", "title", "The window's title."},
    {"reverse", "", "Lays the window out from right to left."},
    {"session", "session", "The session to restore."},
    {"display", "display", "The X11 display to use."},
    {"geometry", "geometry", "The window's geometry on X11."},
    {"style", "style", "The widget style to use."},
    {"stylesheet", "file", "A style sheet for the window."},
    {"widgetcount", "", "Reports the widgets left at the end."},
};

// The command line's options and file. A word after a single dash is one option, as Qt's are
// (-platform, not -p -l -a ...).
void setUp(QCommandLineParser& parser, const QString& helpPage, bool qtOptionsShown)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Edits history files: lists of dated historical events.\n"
                       "The help page: %1")
            .arg(helpPage));
    parser.addHelpOption();
    parser.addVersionOption();
    for (const QtOption& qt : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name), QString::fromLatin1(qt.description),
                                  QString::fromLatin1(qt.valueName));
        if (!qtOptionsShown)
            option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("The history file to open."),
                                 QStringLiteral("[file]"));
}

QString programName(const QStringList& arguments)
{
    return arguments.isEmpty() ? QStringLiteral("annalex") : arguments.constFirst();
}

[[noreturn]] void endWith(std::FILE* stream, const QString& text, int exitCode)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::exit(exitCode);
}

// The parser's help text with its usage line naming the program as it was started: the parser
// knows that name only from an application object, which does not exist yet.
[[noreturn]] void showHelp(const QStringList& arguments, const QString& helpPage,
                           bool qtOptionsShown)
{
    QCommandLineParser parser;
    setUp(parser, helpPage, qtOptionsShown);
    endWith(stdout,
            QStringLiteral("Usage: %1 [options] [file]\n").arg(programName(arguments)) +
                parser.helpText().section(u'\n', 1),
            EXIT_SUCCESS);
}

[[noreturn]] void refuse(const QStringList& arguments, const QString& error)
{
    endWith(stderr,
            QStringLiteral("%1: %2\nTry '%3 --help' for more information.\n")
                .arg(QCoreApplication::applicationName(), error,
                     QFileInfo(programName(arguments)).fileName()),
            EXIT_FAILURE);
}

} // namespace

QStringList commandLineArguments(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

QString startUpFile(const QStringList& arguments, const QString& helpPage)
{
    QCommandLineParser parser;
    setUp(parser, helpPage, false);
    if (!parser.parse(arguments))
        refuse(arguments, parser.errorText());
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")))
        showHelp(arguments, helpPage, parser.isSet(QStringLiteral("help-all")));
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        refuse(arguments, QStringLiteral("only one file can be opened at a time"));
    // The path is kept whole, as the recent files and the window title show it.
    return files.isEmpty() || files.constFirst().isEmpty()
               ? QString()
               : QFileInfo(files.constFirst()).absoluteFilePath();
}
