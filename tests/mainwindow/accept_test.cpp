/*
 * Types an event into the edit panel of a window holding four sample events, clicks Accept, and
 * checks the outcome. Either the event is stored and shown trimmed and highlighted, or one message
 * refuses it and leaves the typed text in the panel. A parameter table covers titles and date
 * forms. Other tests check a new event's sorted place, a trimmed change, and typing after an
 * accepted change.
 */
#include "form_fixture.h"
#include "sample_events.h"

#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::Literals::StringLiterals;

namespace {

// Lines in the message are broken with \r, and the text is compared exactly.
const QString kEmptyEvent =
    u"Empty historical events cannot be added.\r\rEvents must contain an event and\ra start date "
    "or end date."_s;
const QString kInvalidDate = u"Please enter a valid date.\rie: dd mmm yyyy"_s;

class AcceptTest : public FormTest
{
protected:
    // Every test starts from the four sample events, which is why the refused cases expect the
    // list to stay at 4 rows.
    void SetUp() override { openDocument(sampleEvents()); }

    void typeEvent(const EditPanelTexts& texts)
    {
        EditPanel& panel = form.panel();
        typeInto(panel.TitleEd, texts.title);
        typeInto(panel.StartDateEd, texts.startDate);
        typeInto(panel.EndDateEd, texts.endDate);
        typeInto(panel.PlaceEd, texts.place);
        typeInto(panel.NotesEd, texts.notes);
        typeInto(panel.SourceEd, texts.source);
    }

    // The position is 1-based; a title not in the list gives 0.
    int positionOf(const QString& title) { return titles().indexOf(title) + 1; }
};

// Outcome names the refusal message and, for a bad date, which date field gets focus.
enum class Outcome
{
    Stored,
    EmptyEvent,
    InvalidStartDate,
    InvalidEndDate
};

struct AcceptCase
{
    const char* name;
    QString title;
    QString startDate;
    QString endDate;
    Outcome outcome;
    // What the row shows of a stored event's dates: the form the file keeps them in.
    QString shownStart = {};
    QString shownEnd = {};
};

// gtest prints the case's name instead of its raw fields.
void PrintTo(const AcceptCase& c, std::ostream* out)
{
    *out << c.name;
}

class AcceptingANewEvent : public AcceptTest, public testing::WithParamInterface<AcceptCase>
{};

TEST_P(AcceptingANewEvent, StoresItOrRefusesWithTheMessage)
{
    const AcceptCase& c = GetParam();
    triggerMenu("mnuAddHistEvent");
    // The place is typed with a trailing blank, and the stored row shows it trimmed to "York".
    const EditPanelTexts typed{c.title, c.startDate, c.endDate, u"York "_s, u"Notes"_s, u""_s};
    typeEvent(typed);
    clickAccept();

    if (c.outcome == Outcome::Stored) {
        EXPECT_TRUE(platform.messages.isEmpty())
            << platform.messageTexts().join(u'|').toStdString();
        ASSERT_EQ(form.list().count(), 5);
        // A stored event is expected with its title trimmed, its place trimmed, and its dates in
        // the form the file keeps.
        const EditPanelTexts stored{c.title.trimmed(), c.shownStart, c.shownEnd,
                                    u"York"_s,         u"Notes"_s,   u""_s};
        const int position = positionOf(stored.title);
        EXPECT_EQ(rowTexts(position), stored);
        // The event stays shown as it was stored, and highlighted.
        EXPECT_EQ(editState(), (EditState{position, EditModeChanging, true, true, stored.title,
                                          u"Accept Changes"_s, u"Changing Event"_s}));
        EXPECT_EQ(panelTexts(), stored);
        EXPECT_EQ(selectedRow(), position);
        return;
    }
    // A refusal shows exactly one message and changes neither the panel, the list, nor the adding
    // mode.
    ASSERT_EQ(platform.messages.size(), 1);
    const ScriptedPlatformServices::Message& refusal = platform.messages.first();
    EXPECT_EQ(refusal.text, c.outcome == Outcome::EmptyEvent ? kEmptyEvent : kInvalidDate);
    EXPECT_EQ(refusal.buttons, MessageButtons::Ok);
    EXPECT_EQ(refusal.title, u"Annalex"_s);
    EXPECT_EQ(panelTexts(), typed);
    EXPECT_EQ(form.list().count(), 4);
    EXPECT_EQ(editState(), (EditState{-1, EditModeAdding, false, false, c.title, u"Add Event"_s,
                                      u"Adding Event"_s}));
    // When both dates are words, the start field gets focus, as the BothDatesWords case expects.
    if (c.outcome == Outcome::InvalidStartDate) {
        EXPECT_TRUE(form.panel().StartDateEd->hasFocus());
    } else if (c.outcome == Outcome::InvalidEndDate) {
        EXPECT_TRUE(form.panel().EndDateEd->hasFocus());
    }
}

// One blank as a title is refused but two blanks are stored. One blank as a start date reads as
// empty but two are invalid. "12/1/1850" is read month first, a year below 100 is kept as written,
// and an end before its start is stored unchanged.
const AcceptCase kAcceptCases[] = {
    {"TitleWithoutDates", u"Treaty"_s, u""_s, u""_s, Outcome::EmptyEvent},
    {"TitleWithBlankDates", u"Treaty"_s, u" "_s, u" "_s, Outcome::EmptyEvent},
    {"EmptyTitle", u""_s, u"1850"_s, u""_s, Outcome::EmptyEvent},
    {"OneBlankTitle", u" "_s, u"1850"_s, u""_s, Outcome::EmptyEvent},
    {"TwoBlankTitle", u"  "_s, u"1850"_s, u""_s, Outcome::Stored, u"1850"_s},
    {"WordStartDate", u"Treaty"_s, u"abc"_s, u""_s, Outcome::InvalidStartDate},
    {"WordEndDate", u"Treaty"_s, u""_s, u"abc"_s, Outcome::InvalidEndDate},
    {"BothDatesWords", u"Treaty"_s, u"abc"_s, u"def"_s, Outcome::InvalidStartDate},
    {"DayOutsideItsMonth", u"Treaty"_s, u"32 Jan 1850"_s, u""_s, Outcome::InvalidStartDate},
    {"TwoBlankStartDate", u"Treaty"_s, u"  "_s, u""_s, Outcome::InvalidStartDate},
    {"NegativeNumber", u"Treaty"_s, u"-5"_s, u""_s, Outcome::InvalidStartDate},
    {"DecimalNumber", u"Treaty"_s, u"1.5"_s, u""_s, Outcome::InvalidStartDate},
    {"DecimalEndYear", u"Treaty"_s, u"1850"_s, u"1850.0"_s, Outcome::InvalidEndDate},
    {"EndDateOnly", u"Treaty"_s, u""_s, u"1851"_s, Outcome::Stored, u""_s, u"1851"_s},
    {"BlankStartWithEnd", u"Treaty"_s, u" "_s, u"1851"_s, Outcome::Stored, u""_s, u"1851"_s},
    {"BareYear", u"Treaty"_s, u"1850"_s, u""_s, Outcome::Stored, u"1850"_s},
    {"DayMonthYear", u"Treaty"_s, u"12 january 1850"_s, u""_s, Outcome::Stored, u"12 Jan 1850"_s},
    {"MonthYear", u"Treaty"_s, u"Jan 1850"_s, u""_s, Outcome::Stored, u"Jan 1850"_s},
    {"YearFirst", u"Treaty"_s, u"1850 Jun 15"_s, u"1850 Jun"_s, Outcome::Stored, u"15 Jun 1850"_s,
     u"Jun 1850"_s},
    {"NumericDate", u"Treaty"_s, u"12/1/1850"_s, u""_s, Outcome::Stored, u"1 Dec 1850"_s},
    {"YearBelow100", u"Treaty"_s, u"15 Mar 44"_s, u""_s, Outcome::Stored, u"15 Mar 44"_s},
    {"EndBeforeStart", u"Treaty"_s, u"1860"_s, u"1850"_s, Outcome::Stored, u"1860"_s, u"1850"_s},
    {"TitleWithOuterBlanks", u"  Treaty  "_s, u" 1850 "_s, u""_s, Outcome::Stored, u"1850"_s},
};

// Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(MainWindow, AcceptingANewEvent, testing::ValuesIn(kAcceptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AcceptTest, ANewEventTakesItsSortedPlaceAndTheButtonItsChangeCaption)
{
    triggerMenu("mnuAddHistEvent");
    // The '&' mnemonic marker is removed before comparing the caption.
    ASSERT_EQ(QString(form.panel().Accept->text()).remove(u'&'), u"Add Event"_s);
    typeEvent({u"Coronation"_s, u"2 Jun 1953"_s, u""_s, u""_s, u""_s, u""_s});
    clickAccept();
    EXPECT_EQ(titles(), (QStringList{u"Armistice"_s, u"Battle of Hastings"_s, u"Coronation"_s,
                                     u"Great Fire"_s, u"Moon landing"_s}));
    // Column 8 of the new row holds its start date as digits: "2 Jun 1953" gives "000019530602".
    EXPECT_EQ(form.list().subItem(3, 8), u"000019530602"_s);
    EXPECT_EQ(QString(form.panel().Accept->text()).remove(u'&'), u"Accept Changes"_s);
}

TEST_F(AcceptTest, AChangeIsStoredWithoutOuterBlanks)
{
    // Row 2 is changed: the title is retyped with outer blanks, blanks are typed after the place,
    // and the subtag gets blanks on both sides. All of them are dropped when stored.
    clickRow(2);
    EditPanel& panel = form.panel();
    eraseByKeyboard(panel.TitleEd);
    typeInto(panel.TitleEd, u"  Battle of Hastings  "_s);
    eraseByKeyboard(panel.StartDateEd);
    typeInto(panel.StartDateEd, u"15 Jun 1850"_s);
    typeInto(panel.PlaceEd, u"  "_s);
    typeInto(panel.SubTagEd, u" tag "_s);
    clickAccept();

    EXPECT_EQ(form.list().count(), 4);
    const int position = positionOf(u"Battle of Hastings"_s);
    EditPanelTexts expected = sampleEvent(2);
    expected.startDate = u"15 Jun 1850"_s;
    expected.place = u"Hastings"_s;
    expected.subTag = u"tag"_s;
    EXPECT_EQ(rowTexts(position), expected);
    // The new start date "15 Jun 1850" shows in column 8 as "000018500615".
    EXPECT_EQ(form.list().subItem(position, 8), u"000018500615"_s);
    EXPECT_EQ(panelTexts(), expected);
    EXPECT_EQ(editState(), (EditState{position, EditModeChanging, true, true, expected.title,
                                      u"Accept Changes"_s, u"Changing Event"_s}));
}

// After Accept the panel goes on showing the event it stored, as stored: further typing changes
// that event, which the list highlights, and a new event needs Add.
TEST_F(AcceptTest, TypingAfterAnAcceptedChangeChangesTheEventShownAndNoOther)
{
    // Row 1 is changed: ", Oise" is appended to the place and the date is retyped in lower case,
    // which is shown back as "11 Nov 1918".
    clickRow(1);
    typeInto(form.panel().PlaceEd, u", Oise"_s);
    eraseByKeyboard(form.panel().StartDateEd);
    typeInto(form.panel().StartDateEd, u"11 november 1918"_s);
    clickAccept();
    ASSERT_EQ(form.state().SelectedIndex, 1);
    EXPECT_EQ(form.panel().StartDateEd->text(), u"11 Nov 1918"_s);
    EXPECT_EQ(selectedRow(), 1);

    // The second Accept changes the same event rather than adding one: the list still holds four
    // titles and the other rows match the samples.
    typeInto(form.panel().SourceEd, u" (copy)"_s);
    clickAccept();
    EXPECT_EQ(titles(), (QStringList{u"Armistice"_s, u"Battle of Hastings"_s, u"Great Fire"_s,
                                     u"Moon landing"_s}));
    EXPECT_EQ(form.list().subItem(1, 3), u"Rethondes, Oise"_s);
    EXPECT_EQ(form.list().subItem(1, 5), u"Treaty archive (copy)"_s);
    for (int position = 2; position <= 4; ++position) {
        EXPECT_EQ(rowTexts(position), sampleEvent(position));
    }
}

} // namespace
