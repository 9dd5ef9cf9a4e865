// The report commands as the user reaches them: the Report menu, the File menu's "Print...",
// the toolbar's and the pop-up menu's Print, each with what it checks first, and a report that
// cannot be written.
#include "reports_fixture.h"

#include <QStatusBar>
#include <filesystem>

using namespace Qt::Literals::StringLiterals;

namespace {

// The question asked when a command meets an edit in the details panel that has not been stored.
const QString kAcceptQuestion = u"Accept changes to details?"_s;

// With no document the panel stays locked, and none of the four commands opens a dialog, writes a
// page, asks anything or prints.
TEST_F(ReportTest, NoMenuCommandDoesAnythingBeforeADocumentIsOpen)
{
    for (const char* menu : {"mnuDetailed", "mnuViewPrint", "mnuPrint", "mnuPrintSelectedEvent"})
        triggerMenu(menu);

    EXPECT_TRUE(form.panel().isLocked());
    EXPECT_TRUE(form.findChildren<ReportOptionsDialog*>().isEmpty());
    EXPECT_TRUE(reportFolderFiles().isEmpty());
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_TRUE(platform.printed.isEmpty());
}

struct PromptingCommand : NamedCase
{
    // The menu action's object name, which triggerMenu uses to find it.
    const char* menu;
    // The dialog the command opens; none for "Print...", which prints at once.
    ReportOptionsDialog* (ReportFixture::*dialog)();
};

class PromptingCommands : public ReportTestWithParam<PromptingCommand>
{
protected:
    void SetUp() override
    {
        openDocument(fourEvents());
        makePendingEdit();
    }

    // A dialog command has run if its dialog is shown; "Print..." has run if report.htm alone went
    // to the printer.
    bool ran()
    {
        const PromptingCommand& command = GetParam();
        if (command.dialog) {
            // Calls the fixture's accessor through the member pointer. A null dialog counts as not
            // run.
            const ReportOptionsDialog* dialog = (this->*command.dialog)();
            return dialog && dialog->isVisible();
        }
        return platform.printed == QStringList{reportPath("report.htm")};
    }
};

TEST_P(PromptingCommands, CancelKeepsTheEditAndRunsNothing)
{
    // Cancel stops the command: the question is asked once, nothing runs, the edit stays in the
    // panel unstored, and no report file is written.
    answerMessages({MessageAnswer::Cancel});
    triggerMenu(GetParam().menu);
    EXPECT_EQ(platform.messageTexts(), QStringList{kAcceptQuestion});
    EXPECT_FALSE(ran());
    EXPECT_FALSE(form.state().DetailsSaved);
    EXPECT_EQ(form.panel().TitleEd->text(), editedTitle);
    EXPECT_TRUE(reportFolderFiles().isEmpty());
}

TEST_P(PromptingCommands, NoDropsTheEditThenRuns)
{
    // No discards the edit: the panel's title is cleared and the list keeps its first, unsorted
    // order.
    answerMessages({MessageAnswer::No});
    triggerMenu(GetParam().menu);
    EXPECT_EQ(platform.messageTexts(), QStringList{kAcceptQuestion});
    EXPECT_TRUE(ran());
    EXPECT_TRUE(form.panel().TitleEd->text().isEmpty());
    EXPECT_EQ(titles(), (QStringList{kBlitz, kDomesday, kArmada, kCoronation}));
}

TEST_P(PromptingCommands, YesStoresTheEditThenRuns)
{
    // Yes stores the edit before the command runs.
    answerMessages({MessageAnswer::Yes});
    triggerMenu(GetParam().menu);
    EXPECT_EQ(platform.messageTexts(), QStringList{kAcceptQuestion});
    EXPECT_TRUE(ran());
    // Storing an event switches the list's sorting on.
    EXPECT_EQ(titles(), (QStringList{kArmada, editedTitle, kCoronation, kDomesday}));
}

// Simple and Detailed open dialogs. FilePrint prints report.htm at once, so its dialog pointer is
// null and ran() checks the printer instead.
const PromptingCommand kPromptingCommands[] = {
    {"Simple", "mnuDetailed", &ReportFixture::simpleDialog},
    {"Detailed", "mnuViewPrint", &ReportFixture::detailedDialog},
    {"FilePrint", "mnuPrint", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Reports, PromptingCommands, testing::ValuesIn(kPromptingCommands),
                         [](const auto& info) { return std::string(info.param.name); });

// This command prints what the panel holds, so the unstored title appears alone in specreport.htm.
// Nothing is asked, the edit stays unsaved, and the list's second row keeps its old title.
TEST_F(ReportTest, PrintSelectedEventPrintsAnUnacceptedEditWithoutAsking)
{
    openDocument(fourEvents());
    makePendingEdit();
    triggerMenu("mnuPrintSelectedEvent");

    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(platform.printed, QStringList{reportPath("specreport.htm")});
    EXPECT_EQ(reportTitles("specreport.htm"), QStringList{editedTitle});
    EXPECT_FALSE(form.state().DetailsSaved);
    EXPECT_EQ(form.list().title(1), kBlitz);
}

// The three ways of printing the detailed report at once, and what each checks first.
struct PrintRoute : NamedCase
{
    // Triggers the route through the fixture.
    void (*print)(ReportFixture&);
    // Only the pop-up menu prints a report before any document is open.
    bool printsWithoutADocument;
    // Only the File menu asks about a pending edit; the toolbar and the pop-up menu print without
    // asking.
    bool asksAboutAPendingEdit;
};

class PrintRoutes : public ReportTestWithParam<PrintRoute>
{};

TEST_P(PrintRoutes, BeforeADocumentIsOpen)
{
    // Before any document, every route leaves the panel locked and asks nothing.
    GetParam().print(*this);
    const QStringList printed =
        GetParam().printsWithoutADocument ? QStringList{reportPath("report.htm")} : QStringList();
    EXPECT_EQ(platform.printed, printed);
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_TRUE(form.panel().isLocked());
}

TEST_P(PrintRoutes, WithAPendingEdit)
{
    openDocument(fourEvents());
    makePendingEdit();
    answerMessages({MessageAnswer::Yes});
    // Yes is queued for every route but used only where the route asks.
    GetParam().print(*this);

    const bool asks = GetParam().asksAboutAPendingEdit;
    EXPECT_EQ(platform.messageTexts(), asks ? QStringList{kAcceptQuestion} : QStringList());
    EXPECT_EQ(platform.printed, QStringList{reportPath("report.htm")});
    // Stored before the report is written (which sorts the list), or left in the panel and not
    // printed.
    const QStringList listed = asks ? QStringList{kArmada, editedTitle, kCoronation, kDomesday}
                                    : QStringList{kBlitz, kDomesday, kArmada, kCoronation};
    EXPECT_EQ(reportTitles("report.htm"), listed);
    // Stored, the edit stays shown as its event; left unaccepted, it stays in the panel.
    EXPECT_EQ(form.panel().TitleEd->text(), editedTitle);
    // DetailsSaved is true only where the question was asked and answered Yes.
    EXPECT_EQ(form.state().DetailsSaved, asks);
}

// Each row holds a name, how the route is triggered, whether it prints with no document, and
// whether it asks.
const PrintRoute kPrintRoutes[] = {
    {"FileMenu", [](ReportFixture& f) { f.triggerMenu("mnuPrint"); }, false, true},
    {"Toolbar", [](ReportFixture& f) { f.clickToolbarButton("Print"); }, false, false},
    {"PopUpMenu", [](ReportFixture& f) { f.triggerMenu("ppU2"); }, true, false},
};

INSTANTIATE_TEST_SUITE_P(Reports, PrintRoutes, testing::ValuesIn(kPrintRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

// A report that cannot be written is never handed to the shell: the user is told, and that is
// all.
struct UnwritableReport : NamedCase
{
    void (*write)(ReportFixture&);
    const char* reportFile;
};

class UnwritableReports : public ReportTestWithParam<UnwritableReport>
{};

TEST_P(UnwritableReports, AreReportedAndNotPrintedWhenTheReportFolderCannotBeMade)
{
    openDocument(fourEvents());
    // The fixture's folder is replaced by a one-byte plain file, so no report folder can be made
    // at that path.
    std::filesystem::remove_all(folder.path());
    writeBytes(folder.path().string(), Bytes{'x'});

    GetParam().write(*this);

    // The message names the full path of the report file that the command would have written.
    EXPECT_EQ(platform.messageTexts(),
              QStringList{u"Error: cannot write report "_s + reportPath(GetParam().reportFile)});
    EXPECT_TRUE(platform.printed.isEmpty());
    // Nothing is opened either, so no page that was never written is handed to the shell.
    EXPECT_TRUE(platform.opened.isEmpty());
}

const UnwritableReport kUnwritableReports[] = {
    {"FileMenuPrint", [](ReportFixture& f) { f.triggerMenu("mnuPrint"); }, "report.htm"},
    {"SimplePreview",
     [](ReportFixture& f) {
         f.triggerMenu("mnuDetailed");
         // Command2 in the simple dialog is the preview, as in the preview routes below, so its
         // failure names simpreport.htm.
         f.clickDialogButton(f.simpleDialog(), "Command2");
     },
     "simpreport.htm"},
    {"PrintSelectedEvent", [](ReportFixture& f) { f.triggerMenu("mnuPrintSelectedEvent"); },
     "specreport.htm"},
};

INSTANTIATE_TEST_SUITE_P(Reports, UnwritableReports, testing::ValuesIn(kUnwritableReports),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder standing at report.htm makes the write fail. That folder must survive, and no other
// file may be left in the report folder.
TEST_F(ReportTest, AReportNameTakenByAFolderIsReportedAndNothingIsLeftBehind)
{
    openDocument(fourEvents());
    const std::filesystem::path taken = reportPath("report.htm").toStdString();
    std::filesystem::create_directories(taken);

    clickToolbarButton("Print");

    EXPECT_EQ(platform.messageTexts(),
              QStringList{u"Error: cannot write report "_s + reportPath("report.htm")});
    EXPECT_TRUE(platform.printed.isEmpty());
    EXPECT_TRUE(std::filesystem::is_directory(taken));
    EXPECT_TRUE(reportFolderFiles().isEmpty());
}

// The print job, and so the PDF printed from it, is named after the file and the report; a list
// never saved is the window's newfile.
TEST_F(ReportTest, PrintJobsAreNamedAfterTheFileAndTheReport)
{
    // Example: the first print comes before CurrentFile is set, so its job is "newfile - Detailed
    // Report". Setting CurrentFile to Événements.hst then names the next two jobs after the file
    // without its extension, with its accented letter kept.
    openDocument(fourEvents());
    triggerMenu("mnuPrint");
    form.state().CurrentFile = programFolder() + u"/Événements.hst"_s;
    triggerMenu("mnuDetailed");
    // Command1 in the simple dialog prints, which gives the Simple Report job.
    clickDialogButton(simpleDialog(), "Command1");
    triggerMenu("mnuPrintSelectedEvent");

    EXPECT_EQ(platform.printJobNames,
              (QStringList{u"newfile - Detailed Report"_s, u"Événements - Simple Report"_s,
                           u"Événements - Selected Event Report"_s}));
}

struct PreviewRoute : NamedCase
{
    const char* menu;
    ReportOptionsDialog* (ReportFixture::*dialog)();
    const char* reportFile;
    const char16_t* jobName;
};

class PreviewRoutes : public ReportTestWithParam<PreviewRoute>
{
protected:
    // Opens the four events and names the file events.hst, so the job is "events - ...". It then
    // opens the route's dialog and presses Command2 to preview.
    void preview()
    {
        openDocument(fourEvents());
        form.state().CurrentFile = programFolder() + u"/events.hst"_s;
        triggerMenu(GetParam().menu);
        clickDialogButton((this->*GetParam().dialog)(), "Command2");
    }
    // The fallback's note appears as the status bar's current message.
    QString statusNote() const { return form.statusBar()->currentMessage(); }
};

TEST_P(PreviewRoutes, WithoutAProgramToShowThePageOpenTheEditorsOwnPreviewAndSayWhy)
{
    // The shell refuses the page. It is still recorded as offered to the shell, then shown in the
    // program's own preview under its job name, with a note in the status bar. Nothing is printed.
    platform.shellOpens = false;
    preview();

    const QStringList report{reportPath(GetParam().reportFile)};
    EXPECT_EQ(platform.opened, report);
    EXPECT_EQ(platform.previewed, report);
    EXPECT_EQ(platform.printJobNames, QStringList{QString::fromUtf16(GetParam().jobName)});
    EXPECT_EQ(statusNote(), u"No program could be started to show "_s +
                                QLatin1StringView(GetParam().reportFile) +
                                u": this is Annalex's own preview."_s);
    EXPECT_TRUE(platform.printed.isEmpty());
}

// When the shell opens the page, no internal preview follows and the status bar stays empty.
TEST_P(PreviewRoutes, APageTheShellOpensIsNotPreviewedAgain)
{
    preview();

    EXPECT_EQ(platform.opened, QStringList{reportPath(GetParam().reportFile)});
    EXPECT_TRUE(platform.previewed.isEmpty());
    EXPECT_TRUE(statusNote().isEmpty());
}

// Each row holds the menu, the dialog accessor, the page written and the job name expected for a
// file named events.hst.
const PreviewRoute kPreviewRoutes[] = {
    {"Simple", "mnuDetailed", &ReportFixture::simpleDialog, "simpreport.htm",
     u"events - Simple Report"},
    {"Detailed", "mnuViewPrint", &ReportFixture::detailedDialog, "report.htm",
     u"events - Detailed Report"},
};

INSTANTIATE_TEST_SUITE_P(Reports, PreviewRoutes, testing::ValuesIn(kPreviewRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
