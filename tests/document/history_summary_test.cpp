// The summary of a found file read through the library: its event count and the span of its
// years, or what keeps it from being read as a history file.
#include "document_fixture.h"
#include "history_summary.h"
#include "library_files.h"

#include <algorithm>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using Kind = HistorySummary::Kind;

class HistorySummaryTest : public DocumentTest
{
protected:
    HistorySummary summaryOf(const char* name) { return ReadHistorySummary(library, pathOf(name)); }
};

TEST_F(HistorySummaryTest, CountsTheEventsAndSpansTheYearsOfAllTheirDates)
{
    // An end date may lie after every start; an undated type's stored year counts for nothing.
    writeLibraryFile(library, folder.file("span.hst"),
                     {{"Siege", {1850, 6, 15}, {1852, 1, 1}},
                      {"Undated", {1900, 1, 1, 6}},
                      {"Founding", {1066, 1, 1, 0, 2}},
                      {"Treaty", {1851, 3, 1, 0, 1}}});
    writeLibraryFile(library, folder.file("none.hst"), {});
    writeLibraryFile(library, folder.file("undated.hst"), {{"When?", {1999, 1, 1, 7}}});

    EXPECT_EQ(summaryOf("span.hst"), (HistorySummary{Kind::History, 4, 1066, 1852}));
    EXPECT_EQ(summaryOf("none.hst"), (HistorySummary{Kind::History, 0, 0, 0}));
    EXPECT_EQ(summaryOf("undated.hst"), (HistorySummary{Kind::History, 1, 0, 0}));
}

TEST_F(HistorySummaryTest, MarksWhatCannotBeReadAsAHistoryFile)
{
    writeLibraryFile(library, folder.file("whole.hst"),
                     {{"First", {1850}}, {"Second", {1860}, {}, "York", "note"}});
    const Bytes whole = readBytes(folder.file("whole.hst"));
    writeBytes(folder.file("cut.hst"), Bytes(whole.begin(), whole.end() - 5));
    writeBytes(folder.file("empty.hst"), {});
    const std::string text = "Not a history file at all\n";
    writeBytes(folder.file("text.hst"), Bytes(text.begin(), text.end()));
    ASSERT_EQ(::mkfifo(folder.file("pipe.hst").c_str(), 0600), 0);
    // The first note's class tag spoilt: the library's notice must not reach the user.
    writeLibraryFile(library, folder.file("note.hst"), {{"First", {1850}, {}, "", "note"}});
    Bytes note = readBytes(folder.file("note.hst"));
    const Bytes noteTag = {0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00, 'C', 'N', 'o', 't', 'e'};
    const auto tag = std::search(note.begin(), note.end(), noteTag.begin(), noteTag.end());
    ASSERT_NE(tag, note.end());
    tag[6] = 'X';
    writeBytes(folder.file("note.hst"), note);

    const struct
    {
        const char* name;
        HistorySummary summary;
    } cases[] = {
        {"whole.hst", {Kind::History, 2, 1850, 1860}},
        {"cut.hst", {Kind::Damaged, 2}},
        {"note.hst", {Kind::Damaged, 1}},
        {"empty.hst", {Kind::NotHistory}},
        {"text.hst", {Kind::NotHistory}},
        {"pipe.hst", {Kind::Unreadable}},
        {"missing.hst", {Kind::Unreadable}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(summaryOf(c.name), c.summary);
    }
    EXPECT_TRUE(platform.messages.isEmpty()) << platform.messageTexts().join(u" | ").toStdString();
    EXPECT_FALSE(ChronelLibrary::sessionOpen());

    // The user still hears of the damaged note when loading the file.
    LoadHistoryFile(document, pathOf("note.hst"));
    EXPECT_TRUE(platform.messageTexts().contains(u"FIRST_NOTE_HEADER mismatch"_s));
}

} // namespace
