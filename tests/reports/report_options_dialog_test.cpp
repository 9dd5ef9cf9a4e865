// The "Simple Report Options" and "Detailed Report Options" dialogs on the real main window:
// what they offer for each sort column, how an option orders the list, and their buttons.
#include "images.h"
#include "reports_fixture.h"

#include <QFileInfo>
#include <array>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {

// One of the two options dialogs: the menu entry that opens it, the object name and title it must
// carry, and whether each of its six options Opt[0] to Opt[5] is enabled. The Simple dialog
// enables options 0, 1 and 3, and the Detailed dialog also enables 4 and 5; option 2 is disabled
// in both.
struct DialogKind : NamedCase
{
    const char* menu;
    const char* objectName;
    const char16_t* title;
    std::array<bool, 6> enabled;
};

// The menu entries' names do not match their captions: "Simple..." is mnuDetailed.
const DialogKind kSimple{"Simple",
                         "mnuDetailed",
                         "frmSimpleprint",
                         u"Simple Report Options",
                         {true, true, false, true, false, false}};
const DialogKind kDetailed{"Detailed",
                           "mnuViewPrint",
                           "frmDetailedprint",
                           u"Detailed Report Options",
                           {true, true, false, true, true, true}};

// A list state before a dialog opens: the heading clicked, the sort column that click leaves on
// the list, and the option the dialog must then check. Heading numbers do not equal column
// numbers. Heading 2 (start date) sorts by column 8 and checks option 1, while heading 4 (place)
// sorts by column 3 and checks option 3.
struct SortState : NamedCase
{
    int headingClicked; // 0 for none: the list as opened, not sorted
    int sortColumn;
    int optionSelected;
};

const SortState kSortStates[] = {
    {"Unsorted", 0, 0, 0}, {"ByTitle", 1, 0, 0}, {"ByStartDate", 2, 8, 1},
    {"ByPlace", 4, 3, 3},  {"ByNotes", 5, 4, 4}, {"BySource", 6, 5, 5},
};

class DialogLoad : public ReportTestWithParam<std::tuple<DialogKind, SortState>>
{};

// A disabled option is shown selected all the same, and showing the option reorders nothing.
TEST_P(DialogLoad, SelectsTheOptionOfTheSortColumnAndOffersOnlyItsOwnFields)
{
    // Each case pairs one dialog with one sort state, so the checks below run twelve times: the
    // Simple and Detailed dialogs against each of the six sort states.
    const auto& [kind, sort] = GetParam();
    openDocument(fourEvents());
    if (sort.headingClicked != 0)
        clickHeading(sort.headingClicked);
    // The order and sorted flag are taken before the dialog opens, so that the last three checks
    // can show that opening it reordered nothing.
    const QStringList order = titles();
    const bool sorted = form.list().isSorted();

    triggerMenu(kind.menu);

    // Exactly one dialog must be a child of the main window, and it is the one under test.
    const auto dialogs = form.findChildren<ReportOptionsDialog*>();
    ASSERT_EQ(dialogs.size(), 1);
    ReportOptionsDialog* dialog = dialogs.constFirst();
    EXPECT_EQ(dialog->objectName(), QString::fromLatin1(kind.objectName));
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf16(kind.title));
    EXPECT_TRUE(dialog->isVisible());
    // Not modal, so the main window stays usable while the dialog is open, which a later test
    // relies on.
    EXPECT_FALSE(dialog->isModal());
    for (int index = 0; index < 6; ++index) {
        SCOPED_TRACE(testing::Message() << "option " << index);
        const QRadioButton* option = dialog->Opt[static_cast<std::size_t>(index)];
        // The checked option follows the sort column even where that option is disabled. For
        // example, the Simple dialog opened on a list sorted by notes checks option 4 although
        // option 4 is greyed out.
        EXPECT_EQ(option->isChecked(), index == sort.optionSelected);
        EXPECT_EQ(option->isEnabled(), kind.enabled[static_cast<std::size_t>(index)]);
        EXPECT_EQ(option->isHidden(), index == 2); // nobody sorts a report by end date
    }
    EXPECT_EQ(form.list().sortColumn(), sort.sortColumn);
    EXPECT_EQ(form.list().isSorted(), sorted);
    EXPECT_EQ(titles(), order);
}

INSTANTIATE_TEST_SUITE_P(Reports, DialogLoad,
                         testing::Combine(testing::Values(kSimple, kDetailed),
                                          testing::ValuesIn(kSortStates)),
                         [](const auto& info) {
                             // Names cases like "SimpleDialogByPlace" from the two parts' own
                             // names.
                             return std::string(std::get<0>(info.param).name) + "Dialog" +
                                    std::get<1>(info.param).name;
                         });

// The dialog's frame is centred on the main window's frame, wherever that stands.
TEST_F(ReportTest, TheDialogOpensCentredOnTheMainWindow)
{
    openDocument(fourEvents());
    // Moving the window away from where it opened makes the centring depend on the window's actual
    // position.
    form.move(300, 200);
    triggerMenu("mnuViewPrint");
    const QRect main = form.frameGeometry();
    const QRect dialog = detailedDialog()->frameGeometry();
    // The top left moves by half the difference in size on each axis, using integer division. For
    // example, a frame 800 wide with a dialog 400 wide gives an offset of 200.
    EXPECT_EQ(dialog.topLeft(), main.topLeft() + QPoint((main.width() - dialog.width()) / 2,
                                                        (main.height() - dialog.height()) / 2));
}

TEST_F(ReportTest, AnOptionSortsByItsFieldKeepingTheDirectionAndTheHeadingTriangle)
{
    openDocument(fourEvents());
    // Two clicks on the place heading give descending place order: Coronation, Armada, Blitz,
    // Domesday.
    clickHeading(4);
    clickHeading(4);
    ASSERT_EQ(titles(), (QStringList{kCoronation, kArmada, kBlitz, kDomesday}));
    triggerMenu("mnuViewPrint");

    // Option 4 sorts by notes but keeps the descending direction. Ascending by notes would be
    // Blitz, Coronation, Armada, Domesday, so descending gives the reverse.
    clickOption(detailedDialog(), 4);
    EXPECT_EQ(form.list().sortColumn(), 4);
    EXPECT_EQ(titles(), (QStringList{kDomesday, kArmada, kCoronation, kBlitz}));
    // Option 1 maps to column 8, the same column a click on the start date heading gives.
    // Descending, that puts 1940 first and 1066 last.
    clickOption(detailedDialog(), 1);
    EXPECT_EQ(form.list().sortColumn(), 8);
    EXPECT_EQ(form.list().sortOrder(), Qt::DescendingOrder);
    const QStringList byStartDateDescending{kBlitz, kArmada, kDomesday, kCoronation};
    EXPECT_EQ(titles(), byStartDateDescending);
    // The heading recorded as clicked and its triangle image stay those of the place heading, even
    // though the list now sorts by another field.
    EXPECT_EQ(form.sorting().hClick(), 4);
    EXPECT_EQ(form.headings().headingImage(4), Images::Descending);

    // Command2 previews. The shell is asked to open report.htm, written in the current order, and
    // the dialog is then deleted.
    clickDialogButton(detailedDialog(), "Command2");
    EXPECT_EQ(platform.opened, QStringList{reportPath("report.htm")});
    EXPECT_EQ(reportTitles("report.htm"), byStartDateDescending);
    EXPECT_TRUE(closedForGood(&ReportFixture::detailedDialog));
}

TEST_F(ReportTest, AnOptionSwitchesSortingOnForAListNeverSorted)
{
    openDocument(fourEvents());
    // mnuDetailed opens the Simple dialog, as noted at kSimple.
    triggerMenu("mnuDetailed");
    // The list was never sorted, so choosing an option must also turn sorting on, in ascending
    // order.
    clickOption(simpleDialog(), 3);
    EXPECT_TRUE(form.list().isSorted());
    EXPECT_EQ(form.list().sortOrder(), Qt::AscendingOrder);
    EXPECT_EQ(titles(), (QStringList{kDomesday, kBlitz, kArmada, kCoronation}));
}

// The event in the edit panel is followed through the reordering, so that accepting the edit
// changes that event and no other.
TEST_F(ReportTest, AnOptionKeepsTheEditedEventItsIdentity)
{
    openDocument(fourEvents());
    triggerMenu("mnuViewPrint");
    // Row 1 is the Blitz. The edit in its source field is still pending when the list is
    // reordered.
    clickRow(1);
    typeInto(form.panel().SourceEd, u" archive"_s);

    clickOption(detailedDialog(), 3);
    ASSERT_EQ(titles(), (QStringList{kDomesday, kBlitz, kArmada, kCoronation}));
    // Sorted by place, the Blitz moves to the second row, and the selection follows it there.
    EXPECT_EQ(form.state().SelectedIndex, 2);
    clickAccept();

    EXPECT_EQ(form.list().count(), 4);
    EXPECT_EQ(rowTexts(2), (EditPanelTexts{kBlitz, u"7 Sep 1940"_s, u"11 May 1941"_s, u"London"_s,
                                           u"Air raids"_s, u"Newspapers archive"_s}));
    // Domesday, now in the row the Blitz held when the edit began, keeps its own source. This
    // shows that accepting changed the followed event, not whatever event stands in the original
    // row.
    EXPECT_EQ(form.list().subItem(1, 5), u"Exchequer"_s);
}

// One button press: the dialog, the button's object name, the report file it writes, and whether
// the file goes to the printer or to the viewer.
struct ReportButton : NamedCase
{
    DialogKind kind;
    const char* button;
    const char* reportFile;
    bool printed; // else previewed
};

class ReportButtons : public ReportTestWithParam<ReportButton>
{};

TEST_P(ReportButtons, WriteTheDialogsReportInTheChosenOrderAndClose)
{
    const ReportButton& press = GetParam();
    openDocument(fourEvents());
    triggerMenu(press.kind.menu);
    auto* const dialog = form.findChild<ReportOptionsDialog*>();
    ASSERT_NE(dialog, nullptr);
    clickOption(dialog, 3);
    clickDialogButton(dialog, press.button);

    const QStringList handedOver{reportPath(press.reportFile)};
    EXPECT_EQ(platform.printed, press.printed ? handedOver : QStringList());
    EXPECT_EQ(platform.opened, press.printed ? QStringList() : handedOver);
    // Only the one report is written to the user's report folder, and nothing is written to the
    // program's folder.
    EXPECT_EQ(reportFolderFiles(), QStringList{QString::fromLatin1(press.reportFile)});
    EXPECT_TRUE(programFolderFiles().isEmpty());
    EXPECT_EQ(reportTitles(press.reportFile),
              (QStringList{kDomesday, kBlitz, kArmada, kCoronation}));
    // The dialog is deleted later, not at once, so the test waits until it is gone.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form.findChild<ReportOptionsDialog*>(); }));
}

const ReportButton kReportButtons[] = {
    {"SimplePrint", kSimple, "Command1", "simpreport.htm", true},
    {"SimplePreview", kSimple, "Command2", "simpreport.htm", false},
    {"DetailedPrint", kDetailed, "Command1", "report.htm", true},
    {"DetailedPreview", kDetailed, "Command2", "report.htm", false},
};

INSTANTIATE_TEST_SUITE_P(Reports, ReportButtons, testing::ValuesIn(kReportButtons),
                         [](const auto& info) { return std::string(info.param.name); });

class EnterInDialog : public ReportTestWithParam<DialogKind>
{};

// Enter after choosing the sort field previews, which costs no paper.
TEST_P(EnterInDialog, PreviewsTheReportAndPrintsNothing)
{
    openDocument(fourEvents());
    triggerMenu(GetParam().menu);
    auto* const dialog = form.findChild<ReportOptionsDialog*>();
    ASSERT_NE(dialog, nullptr);
    clickOption(dialog, 3);

    // Return pressed on the focused option activates the dialog's default button.
    QTest::keyClick(dialog->Opt[3], Qt::Key_Return);

    EXPECT_TRUE(platform.printed.isEmpty());
    ASSERT_EQ(platform.opened.size(), 1);
    // The case does not name the report file, so the name is taken from the path handed to the
    // shell.
    EXPECT_EQ(reportTitles(qPrintable(QFileInfo(platform.opened[0]).fileName())),
              (QStringList{kDomesday, kBlitz, kArmada, kCoronation}));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form.findChild<ReportOptionsDialog*>(); }));
}

INSTANTIATE_TEST_SUITE_P(Reports, EnterInDialog, testing::Values(kSimple, kDetailed),
                         [](const auto& info) { return std::string(info.param.name); });

struct DialogClosing : NamedCase
{
    // A way of closing the Detailed dialog without writing a report.
    void (*close)(ReportFixture&);
};

class DialogClosings : public ReportTestWithParam<DialogClosing>
{};

TEST_P(DialogClosings, WriteNothingAndKeepTheChosenSortColumn)
{
    openDocument(fourEvents());
    triggerMenu("mnuViewPrint");
    clickOption(detailedDialog(), 3);
    GetParam().close(*this);

    EXPECT_TRUE(closedForGood(&ReportFixture::detailedDialog));
    // An option takes effect as soon as it is clicked, and closing the dialog does not undo it.
    EXPECT_EQ(form.list().sortColumn(), 3);
    EXPECT_EQ(titles(), (QStringList{kDomesday, kBlitz, kArmada, kCoronation}));
    EXPECT_TRUE(reportFolderFiles().isEmpty());
    EXPECT_TRUE(platform.printed.isEmpty());
    EXPECT_TRUE(platform.opened.isEmpty());
}

// Command3 is the Cancel button; the close box is reached through QWidget::close.
const DialogClosing kDialogClosings[] = {
    {"Cancel", [](ReportFixture& f) { f.clickDialogButton(f.detailedDialog(), "Command3"); }},
    {"CloseBox", [](ReportFixture& f) { f.detailedDialog()->close(); }},
};

INSTANTIATE_TEST_SUITE_P(Reports, DialogClosings, testing::ValuesIn(kDialogClosings),
                         [](const auto& info) { return std::string(info.param.name); });

// While the dialog is open the main window still sorts the list; the dialog is not told, and
// its Print writes the order of that moment.
TEST_F(ReportTest, AnOpenDialogIsOnlyRaisedAndPrintsTheListAsItStands)
{
    openDocument(fourEvents());
    triggerMenu("mnuViewPrint");
    ReportOptionsDialog* const dialog = detailedDialog();
    clickOption(dialog, 3);
    // Sorting by start date from the main window sets column 8 while the dialog still shows option
    // 3.
    clickHeading(2);

    // Choosing the menu entry again only raises the existing dialog, so there is still a single
    // instance.
    triggerMenu("mnuViewPrint");
    EXPECT_EQ(form.findChildren<ReportOptionsDialog*>(), QList<ReportOptionsDialog*>{dialog});
    EXPECT_TRUE(dialog->Opt[3]->isChecked()); // not loaded again, which would select Start Date
    EXPECT_EQ(form.list().sortColumn(), 8);

    clickDialogButton(dialog, "Command1");
    // The report uses ascending start date order, the list's order at that moment, not the order
    // of the checked option.
    EXPECT_EQ(reportTitles("report.htm"), (QStringList{kCoronation, kDomesday, kArmada, kBlitz}));
}

} // namespace
