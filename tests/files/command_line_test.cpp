#include "command_line.h"
#include "file_commands_fixture.h"

#include <QDir>
#include <QProcess>

using namespace Qt::Literals::StringLiterals;

namespace {

using ::PrintTo;

const QString kHelpPage = u"/opt/annalex/share/annalex/annalexhelp.htm"_s;

TEST(StartUpFileTest, IsTheOneFileNamedMadeAbsolute)
{
    const QString here = QDir::currentPath();
    EXPECT_EQ(startUpFile({u"annalex"_s}, kHelpPage), u""_s);
    EXPECT_EQ(startUpFile({u"annalex"_s, u""_s}, kHelpPage), u""_s);
    EXPECT_EQ(startUpFile({u"annalex"_s, u"/data/Irish history.hst"_s}, kHelpPage),
              u"/data/Irish history.hst"_s);
    EXPECT_EQ(startUpFile({u"annalex"_s, u"sub/../Irish history.hst"_s}, kHelpPage),
              here + u"/Irish history.hst"_s);
    // A name that looks like an option, after "--".
    EXPECT_EQ(startUpFile({u"annalex"_s, u"--"_s, u"-odd.hst"_s}, kHelpPage),
              here + u"/-odd.hst"_s);
}

// The program built beside this test, run with a command line that ends it before any window.
struct ProgramRun
{
    int exitCode;
    QString out;
    QString err;
};

ProgramRun runProgram(const QStringList& arguments)
{
    QProcess program;
    program.start(QCoreApplication::applicationDirPath() + u"/annalex"_s, arguments);
    if (!program.waitForFinished(60000))
        program.kill();
    return {program.exitCode(), QString::fromLocal8Bit(program.readAllStandardOutput()),
            QString::fromLocal8Bit(program.readAllStandardError())};
}

TEST(CommandLineTest, VersionAndHelpArePrintedAndEndTheProgram)
{
    const ProgramRun version = runProgram({u"--version"_s});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, u"Annalex 1.0\n"_s);

    const ProgramRun help = runProgram({u"--help"_s});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(u"Usage: "_s)) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(u"[options] [file]"_s)) << help.out.toStdString();
    // In the build tree the help page stands beside the program.
    EXPECT_TRUE(help.out.contains(u"The help page: "_s + QCoreApplication::applicationDirPath() +
                                  u"/annalexhelp.htm\n"_s))
        << help.out.toStdString();
}

TEST(CommandLineTest, AWrongCommandLineIsRefusedWithAnError)
{
    const ProgramRun unknown = runProgram({u"--frobnicate"_s});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.err.contains(u"Unknown option 'frobnicate'"_s))
        << unknown.err.toStdString();

    const ProgramRun twoFiles = runProgram({u"a.hst"_s, u"b.hst"_s});
    EXPECT_EQ(twoFiles.exitCode, 1);
    EXPECT_TRUE(twoFiles.err.endsWith(u"Annalex: only one file can be opened at a time\n"_s))
        << twoFiles.err.toStdString();
}

// A file named on the command line, and a window that opens the same file through Open.
struct StartUpCase
{
    const char* name;
    void (*makeFile)(FileCommandsFixture&, const std::string& path);
};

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
    GetParam().makeFile(*this, path.toStdString());
    ScriptedPlatformServices openPlatform(pathOf(QString()));
    Form1 throughOpen(openPlatform);
    throughOpen.show();
    openPlatform.fileDialogAnswers.enqueue(path);
    throughOpen.findChild<QAction*>(u"mnuOpen"_s)->trigger();
    const WindowState opened = windowStateOf(throughOpen);
    // Closed, so that the file is not open for editing elsewhere when the window under test
    // opens it.
    throughOpen.close();

    form.files().openFile(startUpFile({u"annalex"_s, path}, kHelpPage));

    EXPECT_EQ(windowState(), opened);
    EXPECT_EQ(platform.messageTexts(), openPlatform.messageTexts());
    EXPECT_EQ(titles().size(), throughOpen.list().count());
    EXPECT_EQ(form.Combo1->currentText(), throughOpen.Combo1->currentText());
    EXPECT_TRUE(platform.fileDialogs.isEmpty());

    form.close();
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

INSTANTIATE_TEST_SUITE_P(Files, StartUpFileOpeningTest, testing::ValuesIn(kStartUpCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
