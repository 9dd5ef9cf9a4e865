// Letters a history file cannot hold: the panel names them while they are typed; Accept stores
// their plain letters, so that the list shows what a save keeps, or refuses characters that
// have none and keeps the edit in the panel.
#include "form_fixture.h"

#include <QLabel>
#include <QPlainTextEdit>

using namespace Qt::Literals::StringLiterals;

namespace {

// The suffix that ends every hint.
const QString kCannotBeStored = u" cannot be stored in a history file"_s;

// One language's letters: the box's objectName, the text typed into it, the hint expected while it
// is typed, and the text the list must show after Accept.
struct LetterCase
{
    const char* name;
    const char* box;
    QString typed;
    QString hint; // what the panel says while the text is typed
    QString stored;
};

// Types any character, one key each, as a keyboard of its language would.
void typeLetters(QWidget* box, const QString& text)
{
    // toUcs4 yields whole code points, so a character outside the basic plane arrives as one key
    // event rather than two halves. Key_unknown makes the text the only thing the box acts on.
    for (const char32_t character : text.toUcs4()) {
        const QString typed = QString::fromUcs4(&character, 1);
        QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, typed, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, typed, Qt::NoModifier);
    }
}

void PrintTo(const LetterCase& c, std::ostream* out)
{
    *out << c.name;
}

class PlainLettersTest : public FormTestWithParam<LetterCase>
{};

TEST_P(PlainLettersTest, AcceptStoresThePlainLettersTheListThenShows)
{
    const LetterCase& c = GetParam();
    // A file holding one event, "Event", so row 1 is always that event.
    loadHistoryFile("letters.hst", {{"Event", {1850}}});
    clickRow(1);
    auto* box = form.findChild<QWidget*>(QLatin1StringView(c.box));
    // The box is emptied first, so the typed text is its whole content.
    eraseByKeyboard(box);
    typeLetters(box, c.typed);
    EXPECT_EQ(form.panel().LettersSt->text(), c.hint + kCannotBeStored);
    EXPECT_FALSE(form.panel().LettersSt->isHidden());

    clickAccept();
    EXPECT_TRUE(platform.messages.isEmpty());
    // A box's index in this list is its list column; the two empty entries fill indexes 1 and 2,
    // which no case uses. For example, NotesEd gives column 4.
    const QStringList boxes = {u"TitleEd"_s,  {},           {}, u"PlaceEd"_s, u"NotesEd"_s,
                               u"SourceEd"_s, u"SubTagEd"_s};
    const int column = static_cast<int>(boxes.indexOf(QLatin1StringView(c.box)));
    EXPECT_EQ(form.list().subItem(1, column), c.stored);
    EXPECT_TRUE(form.panel().LettersSt->isHidden());
}

// Each hint names every flagged character once, in the order it was typed, followed by the box's
// caption. In the Decomposed case, each base letter and combining mark count as one character, and
// only the pair the hint names is flagged.
INSTANTIATE_TEST_SUITE_P(
    Letters, PlainLettersTest,
    testing::Values(LetterCase{"Polish", "TitleEd", u"Zażółć gęślą jaźń Łódź"_s,
                               u"ż, ł, ć, ę, ś, ą, ź, ń, Ł in Event"_s,
                               u"Zazólc gesla jazn Lódz"_s},
                    LetterCase{"Czech", "PlaceEd", u"Příliš žluťoučký kůň Ďáblice"_s,
                               u"ř, ť, č, ů, ň, Ď in Place"_s, u"Príliš žlutoucký kun Dáblice"_s},
                    LetterCase{"Hungarian", "NotesEd", u"Győr Ődön űr Ű"_s,
                               u"ő, Ő, ű, Ű in Notes"_s, u"Gyor Odön ur U"_s},
                    LetterCase{"Romanian", "SourceEd", u"Timișoara Țară Brașov ţ ş ă Ă"_s,
                               u"ș, Ț, ă, ţ, ş, Ă in Source"_s, u"Timisoara Tara Brasov t s a A"_s},
                    LetterCase{"Turkish", "SubTagEd", u"İstanbul Iğdır Şişli"_s,
                               u"İ, ğ, ı, Ş, ş in Sub Tag"_s, u"Istanbul Igdir Sisli"_s},
                    LetterCase{"Baltic", "TitleEd", u"Rīga Ķemeri Ļ Ņ ē Ė ė Į į Ų ų"_s,
                               u"ī, Ķ, Ļ, Ņ, ē, Ė, ė, Į, į, Ų, ų in Event"_s,
                               u"Riga Kemeri L N e E e I i U u"_s},
                    LetterCase{"Strokes", "TitleEd", u"Đakovo đ ħ Ŧ"_s, u"Đ, đ, ħ, Ŧ in Event"_s,
                               u"Dakovo d h T"_s},
                    LetterCase{"Decomposed", "TitleEd", u"Le\u0301on Be\u030Cla"_s, u"ě in Event"_s,
                               u"Léon Bela"_s}),
    [](const testing::TestParamInfo<LetterCase>& info) { return std::string(info.param.name); });

class LettersTest : public FormTest
{
protected:
    // Every test here edits the single event, row 1, of the same one-event file.
    void SetUp() override { loadHistoryFile("letters.hst", {{"Event", {1850}}}); }
};

TEST_F(LettersTest, LettersOfTheCodePageAreNeitherNamedNorChanged)
{
    clickRow(1);
    // These characters are kept unchanged and raise no hint.
    typeLetters(form.panel().TitleEd, u" Ørsted Straße Œuvre Ž š €"_s);
    EXPECT_TRUE(form.panel().LettersSt->isHidden());
    clickAccept();
    EXPECT_EQ(form.list().title(1), u"Event Ørsted Straße Œuvre Ž š €"_s);
}

TEST_F(LettersTest, CharactersWithoutPlainLettersAreRefusedByNameAndTheEditKept)
{
    EditPanel& panel = form.panel();
    clickRow(1);
    eraseByKeyboard(panel.TitleEd);
    // Ł and ź have plain letters, but the Cyrillic, Greek, CJK and emoji characters do not, so
    // Accept refuses and names only the latter.
    typeLetters(panel.TitleEd, u"Łódź Москва"_s);
    typeLetters(panel.NotesEd, u"Αθήνα 東京 😀"_s);
    const QString hint = u"Ł, ź, М, о, с, к, в, а in Event and Α, θ, ή, ν, α, 東, 京, 😀 in Notes"_s;
    EXPECT_EQ(panel.LettersSt->text(), hint + kCannotBeStored);

    const EditPanelTexts typed = panelTexts();
    clickAccept();
    EXPECT_EQ(
        platform.messageTexts(),
        QStringList{u"М, о, с, к, в, а in Event and Α, θ, ή, ν, α, 東, 京, 😀 in Notes cannot be "
                    "stored in a history file, and no plain letters stand for them.\r"
                    "Please replace them."_s});
    // On refusal nothing is replaced: the panel keeps the typed text and the row keeps its old
    // title.
    EXPECT_EQ(panelTexts(), typed) << "nothing is replaced until the event is stored";
    EXPECT_EQ(form.list().title(1), u"Event"_s);
    EXPECT_FALSE(form.state().DetailsSaved);
    EXPECT_EQ(form.state().SelectedIndex, 1);

    // Once they are gone, the rest is stored with its plain letters.
    eraseByKeyboard(panel.NotesEd);
    // Seven backspaces remove the space and the six Cyrillic letters, leaving "Łódź", whose
    // flagged letters all have plain forms.
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(panel.TitleEd, Qt::Key_Backspace);
    EXPECT_EQ(panel.LettersSt->text(), u"Ł, ź in Event"_s + kCannotBeStored);
    clickAccept();
    EXPECT_EQ(form.list().title(1), u"Lódz"_s);
}

} // namespace
