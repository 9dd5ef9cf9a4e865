/*
 * Checks how the program reads its command line in three ways. startUpFile is called directly to
 * see which argument it takes as the file and how it makes that path absolute. The built program
 * is run as a child process with no display, to check the exit code and the first lines it prints
 * for version, help and bad options. A parameterised test opens one file from the start-up
 * argument and the same file through File, Open in a second window, and requires both windows to
 * show and record the same.
 */
#include "command_line.h"
#include "file_commands_fixture.h"

#include <QDir>
#include <QProcess>

using namespace Qt::Literals::StringLiterals;

namespace {

using ::PrintTo;

// Passed to every startUpFile call; none of the expected paths here depends on it.
const QString kHelpPage = u"/opt/annalex/share/annalex/annalexhelp.htm"_s;

TEST(StartUpFileTest, IsTheOneFileNamedMadeAbsolute)
{
    // Relative names resolve against the current folder, with "sub/.." folded away, so the
    // expected absolute paths are built from it.
    const QString here = QDir::currentPath();
    // With no file argument, or an empty one, the result is an empty string.
    EXPECT_EQ(startUpFile({u"annalex"_s}, kHelpPage), u""_s);
    EXPECT_EQ(startUpFile({u"annalex"_s, u""_s}, kHelpPage), u""_s);
    EXPECT_EQ(startUpFile({u"annalex"_s, u"/data/Irish history.hst"_s}, kHelpPage),
              u"/data/Irish history.hst"_s);
    EXPECT_EQ(startUpFile({u"annalex"_s, u"sub/../Irish history.hst"_s}, kHelpPage),
              here + u"/Irish history.hst"_s);
    // A name that looks like an option, after "--".
    EXPECT_EQ(startUpFile({u"annalex"_s, u"--"_s, u"-odd.hst"_s}, kHelpPage),
              here + u"/-odd.hst"_s);
    // Qt's own options and their values are left to the application object, which takes them.
    EXPECT_EQ(startUpFile({u"annalex"_s, u"-platform"_s, u"offscreen"_s, u"-style=fusion"_s,
                           u"--stylesheet"_s, u"look.qss"_s, u"-reverse"_s, u"a.hst"_s},
                          kHelpPage),
              here + u"/a.hst"_s);
}

// The program built beside this test, run with a command line that ends it before any window,
// in a terminal with no display and no platform chosen.
struct ProgramRun
{
    int exitCode;
    QString out;
    QString err;
};

// Runs the program found beside this test binary with DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM
// removed from the inherited environment, so each case must end before a window is needed.
ProgramRun runProgram(const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationDirPath() + u"/annalex"_s, arguments);
    // A run still going after 60 seconds is killed; it then ends abnormally and is reported with
    // exit code -1, which no case expects.
    if (!program.waitForFinished(60000))
        program.kill();
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromLocal8Bit(program.readAllStandardOutput()),
            QString::fromLocal8Bit(program.readAllStandardError())};
}

QString firstLine(const QString& text)
{
    // Everything before the first line feed; an empty text gives an empty line.
    return text.section(u'\n', 0, 0);
}

struct CommandLineCase
{
    QStringList arguments;
    int exitCode;
    QString firstLineOut;
    QString firstLineErr;
};

TEST(CommandLineTest, IsAnsweredWithoutADisplay)
{
    const QString program = QCoreApplication::applicationDirPath() + u"/annalex"_s;
    // The usage line names the program by the full path it was started with.
    const QString usage = u"Usage: "_s + program + u" [options] [file]"_s;
    const QString tryHelp = u"Try 'annalex --help' for more information."_s;
    // "-h a.hst" shows that help wins over a file name, and "-platform xcb --version" that Qt's
    // options and their values are passed over before the program's own are read.
    const CommandLineCase cases[] = {
        {{u"--version"_s}, 0, u"Annalex 1.0"_s, u""_s},
        {{u"-v"_s}, 0, u"Annalex 1.0"_s, u""_s},
        {{u"-platform"_s, u"xcb"_s, u"--version"_s}, 0, u"Annalex 1.0"_s, u""_s},
        {{u"--help"_s}, 0, usage, u""_s},
        {{u"-h"_s, u"a.hst"_s}, 0, usage, u""_s},
        {{u"--help-all"_s}, 0, usage, u""_s},
        {{u"--frobnicate"_s}, 1, u""_s, u"Annalex: Unknown option 'frobnicate'."_s},
        {{u"-x"_s, u"a.hst"_s}, 1, u""_s, u"Annalex: Unknown option 'x'."_s},
        {{u"-platform"_s}, 1, u""_s, u"Annalex: Missing value after '-platform'."_s},
        {{u"a.hst"_s, u"b.hst"_s}, 1, u""_s, u"Annalex: only one file can be opened at a time"_s},
    };
    for (const CommandLineCase& expected : cases) {
        // Labels every failure with the arguments of its case.
        SCOPED_TRACE(expected.arguments.join(u' ').toStdString());
        const ProgramRun run = runProgram(expected.arguments);
        EXPECT_EQ(run.exitCode, expected.exitCode) << run.err.toStdString();
        EXPECT_EQ(firstLine(run.out), expected.firstLineOut);
        EXPECT_EQ(firstLine(run.err), expected.firstLineErr);
        if (expected.exitCode != 0) {
            // For every failing run, stderr after its first line must be exactly the pointer to
            // --help followed by a line feed.
            EXPECT_EQ(run.err.section(u'\n', 1), tryHelp + u'\n');
        }
    }
}

TEST(CommandLineTest, HelpNamesTheHelpPageAndHelpAllQtsOptions)
{
    // --help lists the program's own options but not Qt's; --help-all adds Qt's, where the
    // platform option shows as --platform.
    const ProgramRun help = runProgram({u"--help"_s});
    EXPECT_TRUE(help.out.contains(u"\n  -v, --version "_s)) << help.out.toStdString();
    EXPECT_FALSE(help.out.contains(u"-platform"_s)) << help.out.toStdString();
    // In the build tree the help page stands beside the program.
    EXPECT_TRUE(help.out.contains(u"The help page: "_s + QCoreApplication::applicationDirPath() +
                                  u"/annalexhelp.htm\n"_s))
        << help.out.toStdString();

    const ProgramRun helpAll = runProgram({u"--help-all"_s});
    EXPECT_TRUE(helpAll.out.contains(u"\n  --platform <name[:options]> "_s))
        << helpAll.out.toStdString();
}

// A file named on the command line, and a window that opens the same file through Open.
struct StartUpCase
{
    const char* name;
    void (*makeFile)(FileCommandsFixture&, const std::string& path);
};

// Each case prepares the path before either window opens it: a two-event history file, nothing, a
// few bytes that are not a history file, or a history file without events.
const StartUpCase kStartUpCases[] = {
    {"HistoryFile",
     [](FileCommandsFixture& f, const std::string& path) {
         writeLibraryFile(f.library, path, twoEvents());
     }},
    {"Missing", [](FileCommandsFixture&, const std::string&) {}},
    {"NotAHistoryFile",
     [](FileCommandsFixture&, const std::string& path) {
         writeBytes(path, {'n', 'o', 't', 'e'});
     }},
    {"NoEvents", [](FileCommandsFixture& f,
                    const std::string& path) { writeLibraryFile(f.library, path, {}); }},
};

class StartUpFileOpeningTest : public FileCommandsTestWithParam<StartUpCase>
{};

TEST_P(StartUpFileOpeningTest, OpensAsOpenDoesAndIsRecordedWhenLeft)
{
    const QString path = pathOf(u"Irish history.hst"_s);
    // The fixture's window opens the file through startUpFile below; throughOpen gets scripted
    // services of its own, so the messages and settings of the two windows stay apart.
    GetParam().makeFile(*this, path.toStdString());
    ScriptedPlatformServices openPlatform(pathOf(QString()));
    Form1 throughOpen(openPlatform);
    throughOpen.show();
    // The answer is queued before the trigger because the Open dialog takes it from this queue
    // while the action runs.
    openPlatform.fileDialogAnswers.enqueue(path);
    throughOpen.findChild<QAction*>(u"mnuOpen"_s)->trigger();

    form.files().openFile(startUpFile({u"annalex"_s, path}, kHelpPage));

    EXPECT_EQ(windowState(), windowStateOf(throughOpen));
    EXPECT_EQ(platform.messageTexts(), openPlatform.messageTexts());
    EXPECT_EQ(titles().size(), throughOpen.list().count());
    EXPECT_EQ(form.Combo1->currentText(), throughOpen.Combo1->currentText());
    // The start-up route must reach the file without any file dialog.
    EXPECT_TRUE(platform.fileDialogs.isEmpty());

    // Closing each window is when it records the file it leaves; only keys holding "/PrevFile/"
    // are compared, as "key=value" strings, so geometry settings do not count.
    form.close();
    throughOpen.close();
    const auto recentFiles = [](const ScriptedPlatformServices& services) {
        QStringList values;
        for (auto setting = services.settings.begin(); setting != services.settings.end();
             ++setting) {
            if (setting.key().contains(u"/PrevFile/"_s))
                values.append(setting.key() + u'=' + setting.value());
        }
        return values;
    };
    EXPECT_EQ(recentFiles(platform), recentFiles(openPlatform));
}

// Each instance is named by its case, such as Missing, in the test listing.
INSTANTIATE_TEST_SUITE_P(Files, StartUpFileOpeningTest, testing::ValuesIn(kStartUpCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
