// The sub tag travels with its event: shown in the panel with the event, stored by Accept like
// the other texts, saved, and read back.
#include "form_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SubTagTest : public FormTest
{
protected:
    // Saves the list, loads the file again and gives the sub tags of its rows.
    QStringList subTagsAfterReopening(const QString& path)
    {
        EXPECT_TRUE(SaveHistoryFile(document, path));
        form.editing().PendingEditPrompt();
        EXPECT_TRUE(LoadHistoryFile(document, path));
        QStringList tags;
        for (int position = 1; position <= form.list().count(); ++position)
            tags.append(form.list().subItem(position, 6));
        return tags;
    }
};

TEST_F(SubTagTest, ShownWithItsEventChangedByAcceptAndSaved)
{
    const QString path =
        loadHistoryFile("tags.hst", {{"Alpha", {1850, 6, 15}, {}, "", "", "", "first tag"},
                                     {"Beta", {1851}, {}, "York", "", "", ""}});
    EditPanel& panel = form.panel();
    clickRow(1);
    EXPECT_EQ(panel.SubTagEd->text(), u"first tag"_s);
    clickRow(2);
    EXPECT_EQ(panel.SubTagEd->text(), u""_s) << "the box shows the event's own sub tag";
    EXPECT_TRUE(form.state().DetailsSaved);

    typeInto(panel.SubTagEd, u"  second tag "_s);
    EXPECT_FALSE(form.state().DetailsSaved);
    clickAccept();
    EXPECT_EQ(form.list().subItem(2, 6), u"second tag"_s);

    clickRow(1);
    eraseByKeyboard(panel.SubTagEd);
    clickAccept();
    EXPECT_EQ(subTagsAfterReopening(path), (QStringList{u""_s, u"second tag"_s}));
}

TEST_F(SubTagTest, AnAddedEventKeepsItsSubTag)
{
    const QString path = loadHistoryFile("add.hst", {{"Alpha", {1850}}});
    triggerMenu("mnuAddHistEvent");
    typeInto(form.panel().TitleEd, u"Beta"_s);
    typeInto(form.panel().StartDateEd, u"1851"_s);
    typeInto(form.panel().SubTagEd, u"added tag"_s);
    clickAccept();
    EXPECT_EQ(form.panel().SubTagEd->text(), u"added tag"_s) << "the event shown as stored";
    EXPECT_EQ(subTagsAfterReopening(path), (QStringList{u""_s, u"added tag"_s}));
}

} // namespace
