// What the list shows after Accept is what a save and a load give back: dates in every form the
// date reading takes, the forms loading shows, notes with their line breaks, and texts at the
// length limit.
#include "form_fixture.h"
#include "sample_events.h"
#include "scoped_locale.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <random>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kInvalidDate = u"Please enter a valid date.\rie: dd mmm yyyy"_s;

struct DateCase
{
    QString typed;
    std::optional<StoredDate> stored; // nothing: refused with the message
};

// Texts of one locale, typed as users write dates there.
std::vector<DateCase> typedDates(const QString& locale)
{
    std::vector<DateCase> cases = {
        {u"15 Jun 1850"_s, StoredDate{1850, 6, 15}},
        {u"Jun 1850"_s, StoredDate{1850, 6, 0}},
        {u"1850"_s, StoredDate{1850, 0, 0}},
        {u"1850 Jan"_s, StoredDate{1850, 1, 0}},
        {u"1850 Jun 15"_s, StoredDate{1850, 6, 15}},
        {u"1850-Jun"_s, StoredDate{1850, 6, 0}},
        {u"15.June 1850"_s, StoredDate{1850, 6, 15}},
        {u"15-June 1850"_s, StoredDate{1850, 6, 15}},
        {u"15/Jun 1850"_s, StoredDate{1850, 6, 15}},
        {u"1850-06-15"_s, StoredDate{1850, 6, 15}},
        {u"15 Mar 44"_s, StoredDate{44, 3, 15}},
        {u"15 Mar"_s, StoredDate{0, 3, 15}},
        {u"Mar"_s, StoredDate{0, 3, 0}},
        {u"7"_s, StoredDate{7, 0, 0}},
        {u"9999"_s, StoredDate{9999, 0, 0}},
        {u" 1 Jan 100 "_s, StoredDate{100, 1, 1}},
        {u"-44"_s, std::nullopt},
        {u"-5"_s, std::nullopt},
        {u"1.5"_s, std::nullopt},
        {u"1850.5"_s, std::nullopt},
        {u"1850.0"_s, std::nullopt},
        {u"0"_s, std::nullopt},
        {u"-9999"_s, std::nullopt},
        {u"31 Feb 1850"_s, std::nullopt},
        {u"about 1850"_s, std::nullopt},
    };
    if (locale == u"de_DE") {
        cases.push_back({u"15. Juni 1850"_s, StoredDate{1850, 6, 15}});
        cases.push_back({u"1. August 1850"_s, StoredDate{1850, 8, 1}});
        cases.push_back({u"12. Dezember 1850"_s, StoredDate{1850, 12, 12}});
        cases.push_back({u"15.6.1850"_s, StoredDate{1850, 6, 15}});
        cases.push_back({u"1850,5"_s, std::nullopt});
    } else if (locale == u"en_US") {
        cases.push_back({u"6/15/1850"_s, StoredDate{1850, 6, 15}});
    } else if (locale == u"en_GB") {
        cases.push_back({u"15/6/1850"_s, StoredDate{1850, 6, 15}});
    } else if (locale == u"sv_SE") {
        cases.push_back({u"15 juni 1850"_s, StoredDate{1850, 6, 15}});
        cases.push_back({u"1850-06-15"_s, StoredDate{1850, 6, 15}});
    }
    return cases;
}

// Display texts of random stored dates, years -9999 to 9999: every form that loading shows
// must be taken back as the numbers it shows.
std::vector<DateCase> displayedDates(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> year(-9999, 9999), month(0, 12), day(1, 31);
    std::vector<DateCase> cases;
    while (cases.size() < 60) {
        StoredDate date{year(random), month(random), 0};
        if (date.month != 0 && random() % 3 != 0) {
            date.day = day(random);
            const bool exists = date.year <= 0
                                    ? date.day <= QDate(2000, date.month, 1).daysInMonth()
                                    : QDate(date.year, date.month, date.day).isValid();
            if (!exists)
                continue;
        }
        // Loading shows no year of 0 or below: such a date is kept as its day and month.
        const StoredDate shown{qMax(date.year, 0), date.month, date.day};
        // The empty text is no date of an event; typing it for both dates is refused otherwise.
        if (shown != StoredDate{})
            cases.push_back({DisplayDateText(date), shown});
    }
    return cases;
}

// What users type in this locale and the display texts of random stored dates.
std::vector<DateCase> typedAndDisplayedDates(const QString& locale)
{
    std::vector<DateCase> cases = typedDates(locale);
    const std::vector<DateCase> displayed = displayedDates(static_cast<unsigned>(qHash(locale)));
    cases.insert(cases.end(), displayed.begin(), displayed.end());
    return cases;
}

class StoredAsShownTest : public FormTest
{
protected:
    void SetUp() override { openDocument(); }

    // Adds an event through the panel; false when Accept refused it with the date message.
    bool addThroughThePanel(const QString& title, const QString& startDate, const QString& endDate,
                            const QString& notes = {})
    {
        // An event refused before is dropped when Add asks about it.
        answerMessages({MessageAnswer::No});
        triggerMenu("mnuAddHistEvent");
        typeInto(form.panel().TitleEd, title);
        typeInto(form.panel().StartDateEd, startDate);
        typeInto(form.panel().EndDateEd, endDate);
        const QStringList lines = notes.split(u'\n');
        for (qsizetype line = 0; line < lines.size(); ++line) {
            if (line > 0)
                QTest::keyClick(form.panel().NotesEd, Qt::Key_Return);
            typeInto(form.panel().NotesEd, lines[line]);
        }
        platform.messages.clear();
        clickAccept();
        if (platform.messages.isEmpty())
            return true;
        EXPECT_EQ(platform.messageTexts(), QStringList{kInvalidDate}) << title.toStdString();
        return false;
    }

    std::map<QString, EditPanelTexts> rowsByTitle()
    {
        std::map<QString, EditPanelTexts> rows;
        for (int position = 1; position <= form.list().count(); ++position)
            rows[form.list().title(position)] = rowTexts(position);
        return rows;
    }

    // Saves the list, loads the file again and returns what the file holds.
    std::vector<FileEvent> saveAndLoad()
    {
        const QString path = QString::fromStdString(folder.file("stored.hst"));
        EXPECT_TRUE(SaveHistoryFile(document, path));
        const auto stored = readLibraryFile(library, path.toStdString());
        EXPECT_TRUE(LoadHistoryFile(document, path));
        return stored;
    }
};

TEST_F(StoredAsShownTest, AcceptedDatesShowWhatASaveAndALoadGiveBackInEveryLocale)
{
    for (const QString& locale : {u"en_US"_s, u"en_GB"_s, u"de_DE"_s, u"sv_SE"_s, u"C"_s}) {
        SCOPED_TRACE(locale.toStdString());
        const ScopedLocale scoped(locale);
        openDocument();
        std::vector<DateCase> cases = typedAndDisplayedDates(locale);

        std::map<QString, StoredDate> expected;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const QString title = u"Event %1"_s.arg(static_cast<int>(i), 3, 10, QLatin1Char('0'));
            SCOPED_TRACE('"' + cases[i].typed.toStdString() + '"');
            // Each text is typed as the start date, and as the end date of an undated event.
            const bool accepted = addThroughThePanel(title, cases[i].typed, cases[i].typed);
            EXPECT_EQ(accepted, cases[i].stored.has_value());
            if (accepted)
                expected[title] = *cases[i].stored;
        }

        const auto shown = rowsByTitle();
        const auto stored = saveAndLoad();
        EXPECT_EQ(rowsByTitle(), shown);
        ASSERT_EQ(stored.size(), expected.size());
        for (const FileEvent& event : stored) {
            const StoredDate want = expected[QString::fromStdString(event.title)];
            SCOPED_TRACE(event.title);
            for (const FileDate& date : {event.start, event.end})
                EXPECT_EQ((StoredDate{date.year, date.month, date.day}), want);
        }
    }
}

// The line under a date box tells while the text is typed what Accept then stores, and says the
// same of the stored text when the event is shown again; showing it is no change of the panel.
TEST_F(StoredAsShownTest, TheHintWhileTypingTellsWhatAcceptStores)
{
    const QString notADate = u"not a date: type e.g. 15 Jun 1850, Jun 1850 or 1850"_s;
    for (const QString& locale : {u"en_US"_s, u"de_DE"_s, u"C"_s}) {
        SCOPED_TRACE(locale.toStdString());
        const ScopedLocale scoped(locale);
        openDocument();
        std::vector<DateCase> cases = typedAndDisplayedDates(locale);
        cases.push_back({u"15 J"_s, std::nullopt});
        cases.push_back({u"  "_s, std::nullopt});
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const QString title = u"Event %1"_s.arg(static_cast<int>(i), 3, 10, QLatin1Char('0'));
            SCOPED_TRACE('"' + cases[i].typed.toStdString() + '"');
            answerMessages({MessageAnswer::No});
            triggerMenu("mnuAddHistEvent");
            // A hint too wide for its line goes on two.
            const auto hintOf = [](const QLabel* hint) {
                return QString(hint->text()).replace(u'\n', u' ');
            };
            EXPECT_TRUE(form.panel().StartDateHint->text().isEmpty());
            typeInto(form.panel().TitleEd, title);
            typeInto(form.panel().StartDateEd, cases[i].typed);
            typeInto(form.panel().EndDateEd, cases[i].typed);
            const QString hint = hintOf(form.panel().StartDateHint);
            EXPECT_EQ(hintOf(form.panel().EndDateHint), hint);
            platform.messages.clear();
            clickAccept();
            const bool accepted = platform.messages.isEmpty();
            ASSERT_EQ(accepted, cases[i].stored.has_value());
            if (!accepted) {
                EXPECT_EQ(hint, notADate);
                continue;
            }
            EXPECT_EQ(hint, DateHintText(DisplayDateText(*cases[i].stored)));
            EXPECT_TRUE(hint.startsWith(u"stored as "_s));
            const int position = titles().indexOf(title) + 1;
            EXPECT_EQ(form.list().subItem(position, 1), DisplayDateText(*cases[i].stored));
            clickRow(position);
            EXPECT_EQ(hintOf(form.panel().StartDateHint), hint);
            EXPECT_TRUE(form.state().DetailsSaved);
            EXPECT_FALSE(form.panel().differsFromShown());
        }
    }
}

TEST_F(StoredAsShownTest, LoadedDatesAreTakenBackUnchangedWhenAnotherTextIsEdited)
{
    const std::vector<FileEvent> file = {
        {.title = "Ides", .start = {.year = 44, .month = 3, .day = 15}},
        {.title = "Year 0", .start = {.year = 0, .month = 3, .day = 15}},
        {.title = "Before year 0", .start = {.year = -44, .month = 3, .qualifier = 1}},
        {.title = "Far", .start = {.year = 12000, .month = 1, .day = 1}},
    };
    loadHistoryFile("loaded.hst", file);
    for (const FileEvent& event : file) {
        const QString title = QString::fromStdString(event.title);
        clickRow(titles().indexOf(title) + 1);
        const QString shown = form.panel().StartDateEd->text();
        typeInto(form.panel().PlaceEd, u"x"_s);
        platform.messages.clear();
        clickAccept();
        EXPECT_TRUE(platform.messages.isEmpty()) << shown.toStdString();
        EXPECT_EQ(form.list().subItem(titles().indexOf(title) + 1, 1), shown);
    }
}

TEST_F(StoredAsShownTest, NotesKeepTheirLineBreaksAsCarriageReturnAndLineFeed)
{
    ASSERT_TRUE(addThroughThePanel(u"Typed"_s, u"1850"_s, {}, u"first\nsecond"_s));
    EXPECT_EQ(form.list().subItem(1, 4), u"first\r\nsecond"_s);
    auto stored = saveAndLoad();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].notes, "first\r\nsecond");

    // A loaded note goes back byte for byte once its event is accepted with another change.
    clickRow(1);
    EXPECT_EQ(form.panel().NotesEd->toPlainText(), u"first\nsecond"_s);
    EXPECT_TRUE(form.state().DetailsSaved) << "showing a note is no change";
    typeInto(form.panel().PlaceEd, u"York"_s);
    clickAccept();
    stored = saveAndLoad();
    EXPECT_EQ(stored[0].notes, "first\r\nsecond");
    EXPECT_EQ(stored[0].place, "York");
}

TEST_F(StoredAsShownTest, TypingPastTheLimitIsRefusedAtTheCursorAndNothingIsLost)
{
    const QString full = QString(kMaxFieldLength - 3, u'a') + u"\nz"_s; // CR LF weighs two
    ASSERT_TRUE(addThroughThePanel(u"Full"_s, u"1850"_s, {}, {}));
    clickRow(1);
    QPlainTextEdit* notes = form.panel().NotesEd;
    notes->setPlainText(full);
    notes->moveCursor(QTextCursor::Start);
    typeInto(notes, u"b"_s);
    EXPECT_EQ(notes->toPlainText(), full);
    EXPECT_EQ(notes->textCursor().position(), 0);
    EXPECT_FALSE(form.statusBar()->currentMessage().isEmpty());

    QLineEdit* title = form.panel().TitleEd;
    title->setText(QString(kMaxFieldLength, u't'));
    title->setCursorPosition(0);
    form.statusBar()->clearMessage();
    typeInto(title, u"b"_s);
    EXPECT_EQ(title->text(), QString(kMaxFieldLength, u't'));
    EXPECT_EQ(title->cursorPosition(), 0);
    EXPECT_FALSE(form.statusBar()->currentMessage().isEmpty());
}

TEST_F(StoredAsShownTest, LoadingRemovesOuterBlanksBeforeItMeasuresATextsLength)
{
    const std::string kept(kMaxFieldLength, 'k');
    loadHistoryFile("blanks.hst", {{.title = std::string(50, ' ') + kept + "   ",
                                    .start = {.year = 1850},
                                    .notes = "  " + kept}});
    EXPECT_EQ(form.list().title(1), QString::fromStdString(kept));
    EXPECT_EQ(form.list().subItem(1, 4), QString::fromStdString(kept));
    EXPECT_TRUE(platform.messages.isEmpty()) << "nothing was shortened";
}

} // namespace
