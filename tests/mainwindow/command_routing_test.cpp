#include "form_fixture.h"
#include "sample_events.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// One way of reaching Add and Delete: the Edit menu, the toolbar or the pop-up menu.
struct Route
{
    const char* name;
    void (*add)(FormFixture&);
    void (*remove)(FormFixture&);
};

void PrintTo(const Route& c, std::ostream* out)
{
    *out << c.name;
}

class EditCommandRoutes : public FormTestWithParam<Route>
{
protected:
    void SetUp() override { openDocument(sampleEvents()); }
};

TEST_P(EditCommandRoutes, AddPreparesANewEvent)
{
    clickRow(2);
    GetParam().add(*this);
    EXPECT_EQ(editState(), (EditState{-1, EditModeAdding, true, false, u""_s, u"Add Event"_s,
                                      u"Adding Event"_s}));
    EXPECT_TRUE(form.panel().TitleEd->hasFocus());
}

TEST_P(EditCommandRoutes, DeleteRemovesTheEventShownOnceConfirmed)
{
    clickRow(2);
    answerMessages({MessageAnswer::Ok});
    GetParam().remove(*this);
    EXPECT_EQ(platform.messageTexts(),
              QStringList{u"Delete this event?\rBattle of Hastings, 14 Oct 1066"_s});
    EXPECT_EQ(titles(), (QStringList{u"Armistice"_s, u"Great Fire"_s, u"Moon landing"_s}));
    EXPECT_EQ(form.state().SelectedIndex, -1);
}

const Route kRoutes[] = {
    {"Menu", [](FormFixture& f) { f.triggerMenu("mnuAddHistEvent"); },
     [](FormFixture& f) { f.triggerMenu("mnuDelHistEvent"); }},
    {"Toolbar", [](FormFixture& f) { f.clickToolbarButton("AddEvent"); },
     [](FormFixture& f) { f.clickToolbarButton("DeleteEvent"); }},
    {"PopUp", [](FormFixture& f) { f.triggerMenu("ppU0"); },
     [](FormFixture& f) { f.triggerMenu("ppU1"); }},
};

INSTANTIATE_TEST_SUITE_P(MainWindow, EditCommandRoutes, testing::ValuesIn(kRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

class PopUpMenuTest : public FormTest
{
protected:
    void SetUp() override
    {
        openDocument(sampleEvents());
        clickRow(2);
    }

    // Where the pop-up opened, closing it again.
    QRect popUpPlace()
    {
        EXPECT_TRUE(form.ppUP->isVisible());
        const QRect place = form.ppUP->geometry();
        form.ppUP->hide();
        return place;
    }
};

TEST_F(PopUpMenuTest, ARightClickOnTheListOrTheBareSurfaceOpensItAtThePointer)
{
    const EditState before = editState();
    const QModelIndex row4 = form.ListView1->model()->index(3, 0);
    const QPoint onRow4 = form.ListView1->visualRect(row4).center();
    clickRow(4, Qt::RightButton);
    EXPECT_EQ(popUpPlace().topLeft(), form.ListView1->viewport()->mapToGlobal(onRow4));
    // The row right-clicked is the one the menu acts on, shown as a click shows it.
    EXPECT_EQ(selectedRow(), 4);
    EXPECT_EQ(editState(), (EditState{4, EditModeChanging, true, false, u"Moon landing"_s,
                                      u"Accept Changes"_s, u"Changing Event"_s}));
    clickRow(2);

    QWidget* surface = form.ListView1->parentWidget()->parentWidget();
    QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_EQ(popUpPlace().topLeft(), surface->mapToGlobal(QPoint(2, 2)));

    // Between the boxes of the edit panel.
    QWidget* panel = form.panel().TitleEd->parentWidget();
    const QPoint gap(2, form.panel().TitleEd->geometry().bottom() + 2);
    QTest::mouseClick(panel, Qt::RightButton, {}, gap);
    EXPECT_EQ(popUpPlace().topLeft(), panel->mapToGlobal(gap));
}

// An unaccepted edit is asked about before the row right-clicked becomes current, as for a
// click; Cancel keeps the edit and opens no menu, and the menu's Delete takes the row clicked.
TEST_F(PopUpMenuTest, ARightClickSettlesAnEditBeforeTheMenuActsOnItsRow)
{
    typeInto(form.panel().TitleEd, u" typed"_s);
    answerMessages({MessageAnswer::Cancel});
    clickRow(4, Qt::RightButton);
    EXPECT_FALSE(form.ppUP->isVisible());
    EXPECT_EQ(selectedRow(), 2);
    EXPECT_EQ(form.panel().TitleEd->text(), u"Battle of Hastings typed"_s);

    answerMessages({MessageAnswer::No});
    clickRow(4, Qt::RightButton);
    EXPECT_TRUE(form.ppUP->isVisible());
    form.ppUP->hide();
    EXPECT_EQ(selectedRow(), 4);
    answerMessages({MessageAnswer::Ok});
    triggerMenu("ppU1");

    EXPECT_EQ(platform.messageTexts(),
              (QStringList{u"Accept changes to details?"_s, u"Accept changes to details?"_s,
                           u"Delete this event?\rMoon landing, 20 Jul 1969"_s}));
    EXPECT_EQ(titles(), (QStringList{u"Armistice"_s, u"Battle of Hastings"_s, u"Great Fire"_s}));
}

// The boxes, captions and buttons stand on the window's surface, yet a right click on them is
// theirs: the Notes box shows its own menu, which the pop-up must not join.
TEST_F(PopUpMenuTest, ARightClickOnAControlOfTheEditPanelDoesNotOpenIt)
{
    EditPanel& panel = form.panel();
    const std::pair<const char*, QWidget*> controls[] = {
        {"NotesEd", panel.NotesEd->viewport()},
        {"TitleEd", panel.TitleEd},
        {"NotesSt", panel.NotesSt},
        {"Accept", panel.Accept},
    };
    for (const auto& [name, control] : controls) {
        QTest::mouseClick(control, Qt::RightButton);
        EXPECT_FALSE(form.ppUP->isVisible()) << name;
        form.ppUP->hide();
    }
}

TEST_F(PopUpMenuTest, OffersItsEntriesAndItsCancelDoesNothing)
{
    QStringList captions;
    for (const QAction* entry : form.ppUP->actions())
        captions.append(entry->isSeparator() ? u"-"_s : entry->text());
    EXPECT_EQ(captions, (QStringList{u"&Add Historical Event"_s, u"&Delete Historical Event"_s,
                                     u"&Print"_s, u"-"_s, u"&Cancel"_s}));

    const EditState before = editState();
    triggerMenu("ppU4");
    form.ppU_Click(3);
    EXPECT_EQ(editState(), before);
    EXPECT_EQ(form.list().count(), 4);
    EXPECT_TRUE(platform.messages.isEmpty());
}

} // namespace
