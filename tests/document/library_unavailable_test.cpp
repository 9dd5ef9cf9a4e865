/*
 * Checks that loading and saving fail without side effects when the history file library cannot be
 * used, either because its file cannot be loaded or because it loads but lacks an export the
 * editor calls. Each case builds its own ChronelLibrary from a file name and passes it in a
 * DocumentContext beside the fixture's list, state, view and platform, so the fixture's working
 * library is never used. Both tests expect exactly one error message and a view left untouched.
 */
#include "document_fixture.h"

#include <filesystem>

using namespace Qt::Literals::StringLiterals;

namespace {

// The library cannot be found, or lacks an export the editor calls.
class UnavailableLibraryTest : public DocumentTest
{
protected:
    struct Case
    {
        QByteArray fileName;
        QString reasonStart;
        QString reasonEnd;
    };
    // The first name loads nothing, so the reason opens with that name and closes with the
    // system's error text; the second is a real system library that loads but has no fnChronel, so
    // the whole reason is that one sentence.
    static inline const Case kCases[] = {
        {"libannalex-no-such-library.so", u"libannalex-no-such-library.so"_s,
         u"No such file or directory"_s},
        {"libm.so.6", u"missing export fnChronel"_s, u"missing export fnChronel"_s},
    };

    // Only the two ends of the reason are compared, so whatever text the system puts between the
    // file name and its error is not pinned.
    static void expectLibraryError(const QStringList& messages, const Case& failure)
    {
        ASSERT_EQ(messages.size(), 1);
        const QString prefix = u"Error: could not load the history file library ("_s;
        EXPECT_TRUE(messages[0].startsWith(prefix + failure.reasonStart))
            << messages[0].toStdString();
        EXPECT_TRUE(messages[0].endsWith(failure.reasonEnd + u')')) << messages[0].toStdString();
    }
};

TEST_F(UnavailableLibraryTest, LoadingLeavesTheListTheFileAndTheWindowAsTheyWere)
{
    for (const Case& failure : kCases) {
        SCOPED_TRACE(failure.fileName.toStdString());
        list.removeAllRows();
        appendEvents({{.title = u"Typed"_s, .startDate = u"1700"_s}});
        state.CurrentFile = u"/old/before.hst"_s;
        platform.messages.clear();
        ChronelLibrary unavailable(platform, failure.fileName);
        DocumentContext context{list, state, view, platform, unavailable};

        EXPECT_FALSE(LoadHistoryFile(context, pathOf("events.hst")));

        expectLibraryError(platform.messageTexts(), failure);
        EXPECT_EQ(column(SubItem::Title), QStringList{u"Typed"_s});
        EXPECT_EQ(state.CurrentFile, u"/old/before.hst"_s);
        EXPECT_TRUE(view.untouched());
    }
}

TEST_F(UnavailableLibraryTest, SavingWritesNothingAndLeavesTheFlags)
{
    appendEvents({{.title = u"Typed"_s, .startDate = u"1700"_s}});
    for (const Case& failure : kCases) {
        SCOPED_TRACE(failure.fileName.toStdString());
        state.FileChanged = true;
        state.DetailsSaved = false;
        platform.messages.clear();
        ChronelLibrary unavailable(platform, failure.fileName);
        DocumentContext context{list, state, view, platform, unavailable};

        EXPECT_FALSE(SaveHistoryFile(context, pathOf("events.hst")));

        expectLibraryError(platform.messageTexts(), failure);
        EXPECT_FALSE(std::filesystem::exists(folder.file("events.hst")));
        EXPECT_TRUE(state.FileChanged);
        EXPECT_FALSE(state.DetailsSaved);
        EXPECT_TRUE(view.untouched());
        EXPECT_EQ(platform.waitPointerShown, 0);
    }
}

} // namespace
