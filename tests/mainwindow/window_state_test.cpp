// What the window shows of the document at a glance (the modified marker in the caption, the
// number of events), where it opens, and the names it gives assistive tools.
#include "form_fixture.h"
#include "sample_events.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST_F(FormTest, TheCaptionMarksUnsavedChangesWhileTheFileHasThem)
{
    EXPECT_EQ(form.caption(), u"Annalex"_s);
    triggerMenu("mnuNew");
    EXPECT_EQ(form.caption(), u"Annalex - newfile.hst"_s);

    triggerMenu("mnuAddHistEvent");
    EXPECT_EQ(form.caption(), u"Annalex - newfile.hst*"_s);
    typeInto(form.panel().TitleEd, u"Coronation"_s);
    typeInto(form.panel().StartDateEd, u"2 Jun 1953"_s);
    clickAccept();
    EXPECT_EQ(form.caption(), u"Annalex - newfile.hst*"_s);

    const QString path = QString::fromStdString(folder.file("[*] coronation.hst"));
    platform.fileDialogAnswers.enqueue(path);
    triggerMenu("mnuSaveAs");
    EXPECT_FALSE(form.state().FileChanged);
    EXPECT_EQ(form.caption(), u"Annalex - "_s + path);
}

TEST_F(FormTest, TheStatusBarCountsTheEvents)
{
    EXPECT_EQ(form.eventCountText(), u"0 events"_s);
    openDocument(sampleEvents());
    EXPECT_EQ(form.eventCountText(), u"4 events"_s);

    clickRow(1);
    answerMessages({MessageAnswer::Ok});
    triggerMenu("mnuDelHistEvent");
    EXPECT_EQ(form.eventCountText(), u"3 events"_s);

    openDocument({sampleEvents()[0]});
    EXPECT_EQ(form.eventCountText(), u"1 event"_s);
    triggerMenu("mnuAddHistEvent");
    typeInto(form.panel().TitleEd, u"Coronation"_s);
    typeInto(form.panel().StartDateEd, u"2 Jun 1953"_s);
    clickAccept();
    EXPECT_EQ(form.eventCountText(), u"2 events"_s);

    openDocument(std::vector<TypedEvent>(1234, sampleEvents()[1]));
    EXPECT_EQ(form.eventCountText(), u"1,234 events"_s);
}

TEST_F(FormTest, EveryBoxAndToolbarButtonHasAnAccessibleName)
{
    EditPanel& panel = form.panel();
    const std::pair<QLabel*, QWidget*> rows[] = {
        {panel.TitleSt, panel.TitleEd},     {panel.StartDateSt, panel.StartDateEd},
        {panel.EndDateSt, panel.EndDateEd}, {panel.PlaceSt, panel.PlaceEd},
        {panel.NotesSt, panel.NotesEd},     {panel.SourceSt, panel.SourceEd},
        {panel.SubTagSt, panel.SubTagEd},
    };
    QStringList names;
    for (const auto& [caption, box] : rows) {
        EXPECT_EQ(caption->buddy(), box) << box->objectName().toStdString();
        names.append(box->accessibleName());
    }
    EXPECT_EQ(names, (QStringList{u"Event"_s, u"Start Date"_s, u"End Date"_s, u"Place"_s,
                                  u"Notes"_s, u"Source"_s, u"Sub Tag"_s}));
    for (QAction* button : form.Toolbar1->actions()) {
        if (!button->isSeparator()) {
            EXPECT_EQ(form.Toolbar1->widgetForAction(button)->accessibleName(), button->toolTip());
        }
    }
    EXPECT_FALSE(form.Combo1->accessibleName().isEmpty());
}

// A second window with the same settings stands for the program started again.
class SavedGeometry : public FormTest
{
protected:
    std::unique_ptr<Form1> restart()
    {
        auto restarted = std::make_unique<Form1>(platform);
        restarted->showWithSavedGeometry();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(restarted.get()));
        return restarted;
    }
};

TEST_F(SavedGeometry, TheFirstStartOpensMaximised)
{
    form.close();
    platform.settings.clear();
    EXPECT_TRUE(restart()->isMaximized());
}

TEST_F(SavedGeometry, ARestartOpensWhereTheWindowWasClosed)
{
    form.setGeometry(40, 50, 700, 500);
    QCoreApplication::processEvents();
    const QRect closedAt = form.geometry();
    ASSERT_TRUE(form.close());

    const std::unique_ptr<Form1> restarted = restart();
    EXPECT_FALSE(restarted->isMaximized());
    EXPECT_EQ(restarted->geometry(), closedAt);
}

TEST_F(SavedGeometry, AWindowClosedMaximisedOpensMaximised)
{
    form.showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form.isMaximized(); }));
    ASSERT_TRUE(form.close());
    EXPECT_TRUE(restart()->isMaximized());
}

TEST_F(SavedGeometry, APlaceOnNoScreenNowFallsBackToMaximised)
{
    const QRect screen = form.screen()->virtualGeometry();
    form.setGeometry(screen.right() + 500, screen.bottom() + 500, 700, 500);
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.close());
    EXPECT_TRUE(restart()->isMaximized());
}

} // namespace
