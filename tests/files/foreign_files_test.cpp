// Files that hold more than the list read from them: damaged or cut short, or, from other
// programs, more than their 16-bit event count says (a count that wrapped past 65535, one that
// stopped there, bytes after the last event). Opening one says what was not read, and every save
// over it asks first, Cancel by default, offering Save As; Overwrite keeps a copy of it first.
#include "file_commands_fixture.h"

#include <algorithm>
#include <string_view>

using namespace Qt::Literals::StringLiterals;

namespace {

using ::PrintTo;

// Events of a file as another program writes them, numbered, without dates or notes.
Bytes eventsFile(uint16_t count, int events, const Bytes& after = {0x00, 0x00})
{
    Bytes bytes = {0x02, 0x54, 0x56, 0x01};
    bytes.resize(bytes.size() + 16, 0x00); // reserved bytes, empty header text
    bytes.push_back(static_cast<unsigned char>(count));
    bytes.push_back(static_cast<unsigned char>(count >> 8));
    constexpr std::string_view kFirstTag("\xFF\xFF\x01\x00\x06\x00"
                                         "CEvent",
                                         12);
    for (int index = 0; index < events; ++index) {
        if (index == 0)
            bytes.insert(bytes.end(), kFirstTag.begin(), kFirstTag.end());
        else
            bytes.insert(bytes.end(), {0x01, 0x80});
        const std::string title = 'E' + std::to_string(index + 1);
        bytes.push_back(static_cast<unsigned char>(title.size()));
        bytes.insert(bytes.end(), title.begin(), title.end());
        // Two empty dates (30 June of year 0 under qualifier 2), an empty place, no note.
        for (int date = 0; date < 2; ++date)
            bytes.insert(bytes.end(), {0xEE, 0x69, 0xF5, 0xFF, 0x00, 0x02});
        bytes.resize(bytes.size() + 1 + 8 + 2, 0x00);
    }
    bytes.insert(bytes.end(), after.begin(), after.end());
    return bytes;
}

// A file of 20 events cut short inside its last one.
Bytes cutShort()
{
    Bytes bytes = eventsFile(20, 20);
    bytes.erase(bytes.end() - 3, bytes.end());
    return bytes;
}

// A file of 20 events whose fifth title claims more bytes than it has: what follows is read out
// of step until the reading fails.
Bytes damaged()
{
    Bytes bytes = eventsFile(20, 20);
    const Bytes fifth = {0x01, 0x80, 0x02, 'E', '5'};
    const auto at = std::search(bytes.begin(), bytes.end(), fifth.begin(), fifth.end());
    at[2] = 0xF0;
    return bytes;
}

struct ForeignFileCase
{
    const char* name;
    Bytes bytes;
    int rowsShown;
    QString openReport;
    QString leftOut; // what a save over the file leaves out
};

// The ways a save reaches the file: Save, Save As onto the file, and Save from the question
// before Exit; each with the answers it takes before the question about what is left out.
struct SaveRoute
{
    const char* name;
    std::initializer_list<MessageAnswer> answersBefore;
    void (*save)(FileCommandsFixture& f, const QString& path);
};

const SaveRoute kSaveRoutes[] = {
    {"Save", {}, [](FileCommandsFixture& f, const QString&) { f.triggerMenu("mnuSave"); }},
    {"Save As onto it",
     {},
     [](FileCommandsFixture& f, const QString& path) {
         f.platform.fileDialogAnswers.enqueue(path);
         f.triggerMenu("mnuSaveAs");
     }},
    {"Save before Exit",
     {MessageAnswer::Yes},
     [](FileCommandsFixture& f, const QString& path) {
         f.platform.fileDialogAnswers.enqueue(path);
         f.triggerMenu("mnuExit");
     }},
};

class ForeignFileTest : public FileCommandsTestWithParam<ForeignFileCase>
{
protected:
    void answer(const SaveRoute& route, MessageAnswer leavingOut)
    {
        platform.messageAnswers.clear();
        for (const MessageAnswer before : route.answersBefore)
            platform.messageAnswers.enqueue(before);
        platform.messageAnswers.enqueue(leavingOut);
    }
};

TEST_P(ForeignFileTest, IsReportedAtOpenAndSavedOverOnlyAfterAskingWithACopyKept)
{
    const ForeignFileCase& c = GetParam();
    const QString path = pathOf(u"foreign.hst"_s);
    const QString copy = pathOf(u"foreign (before saving).hst"_s);
    writeBytes(path.toStdString(), c.bytes);

    openThroughDialog(path);

    EXPECT_EQ(form.list().count(), c.rowsShown);
    // Last, after any notice of the library's about the damage it met.
    ASSERT_FALSE(platform.messages.isEmpty());
    EXPECT_EQ(platform.messageTexts().constLast(),
              QString(c.openReport).replace(u"FOREIGN"_s, path));
    EXPECT_EQ(windowState().saveEnabled, true);
    // A change to leave unsaved: the last event deleted.
    clickRow(c.rowsShown);
    answerMessages({MessageAnswer::Ok});
    triggerMenu("mnuDelHistEvent");
    const QString question = path + u" holds more than this list: "_s + c.leftOut +
                             u". Saving over it leaves that out; Overwrite first keeps the file "
                             "as it is now in "_s +
                             copy + u"."_s;

    for (const SaveRoute& route : kSaveRoutes) {
        SCOPED_TRACE(route.name);
        forgetRecords();
        answer(route, MessageAnswer::Cancel);
        route.save(*this, path);

        ASSERT_EQ(platform.messages.size(), route.answersBefore.size() + 1);
        const auto& asked = platform.messages.back();
        EXPECT_EQ(asked.text, question);
        EXPECT_EQ(asked.buttons, MessageButtons::OverwriteSaveAsCancel);
        EXPECT_EQ(asked.defaultAnswer, MessageAnswer::Cancel);
        EXPECT_EQ(readBytes(path.toStdString()), c.bytes) << "Cancel, the default, saves nothing";
        EXPECT_FALSE(QFileInfo::exists(copy));
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.state().FileChanged);
    }

    forgetRecords();
    answerMessages({MessageAnswer::Overwrite});
    triggerMenu("mnuSave");

    EXPECT_EQ(platform.messageTexts(), QStringList{question});
    EXPECT_EQ(readBytes(copy.toStdString()), c.bytes) << "the copy holds the file as it was";
    EXPECT_EQ(titlesIn(path).size(), c.rowsShown - 1);
    EXPECT_FALSE(form.state().FileChanged);
    forgetRecords();
    triggerMenu("mnuSave");
    EXPECT_TRUE(platform.messages.isEmpty()) << "the file holds nothing more than the list now";
}

INSTANTIATE_TEST_SUITE_P(
    Files, ForeignFileTest,
    testing::Values(
        ForeignFileCase{"a count that wrapped past 65535", eventsFile(4, 65540), 4,
                        u"This file holds more events than its header says: 65,536 events after "
                        "event 4 were not read."_s,
                        u"65,536 events after event 4 were not read"_s},
        ForeignFileCase{"a count of 65535 with more events", eventsFile(65535, 65537), 65535,
                        u"This file holds more events than its header says: 2 events after event "
                        "65,535 were not read."_s,
                        u"2 events after event 65,535 were not read"_s},
        ForeignFileCase{"bytes after the last event", eventsFile(2, 2, {0, 0, 'm', 'o', 'r', 'e'}),
                        2,
                        u"This file holds more than its events: 4 bytes after the last event "
                        "were not read."_s,
                        u"4 bytes after the last event were not read"_s},
        ForeignFileCase{"events and bytes", eventsFile(1, 2, {0, 0, 'x', 'y'}), 1,
                        u"This file holds more events than its header says: 1 event after event "
                        "1 and 2 bytes after them were not read."_s,
                        u"1 event after event 1 and 2 bytes after them were not read"_s},
        ForeignFileCase{"cut short", cutShort(), 19,
                        u"Error: FOREIGN is damaged: only 19 of 20 "
                        "events could be read."_s,
                        u"event 20 could not be read"_s},
        ForeignFileCase{"damaged", damaged(), 5,
                        u"Error: FOREIGN is damaged: only 5 of 20 "
                        "events could be read."_s,
                        u"events 6 to 20 could not be read"_s}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Save As writes another file and leaves the foreign one whole; Overwrite writes the list over
// it, after which it holds nothing more to ask about.
TEST_F(FileCommandsTest, SaveAsKeepsTheForeignFileAndOverwriteAsksOnlyOnce)
{
    const QString foreign = pathOf(u"foreign.hst"_s);
    const Bytes foreignBytes = eventsFile(2, 3);
    writeBytes(foreign.toStdString(), foreignBytes);
    openThroughDialog(foreign);
    forgetRecords();

    const QString copy = pathOf(u"copy.hst"_s);
    answerMessages({MessageAnswer::SaveAs});
    platform.fileDialogAnswers.enqueue(copy);
    triggerMenu("mnuSave");

    EXPECT_EQ(platform.messages.size(), 1);
    EXPECT_EQ(platform.fileDialogs.size(), 1);
    EXPECT_EQ(windowState().currentFile, copy);
    EXPECT_EQ(titlesIn(copy), (QStringList{u"E1"_s, u"E2"_s}));
    EXPECT_EQ(readBytes(foreign.toStdString()), foreignBytes);
    forgetRecords();

    triggerMenu("mnuSave");
    EXPECT_TRUE(platform.messages.isEmpty()) << "the copy holds nothing more than the list";

    // Back to the foreign file by Save As: asked again, and this time overwritten.
    answerMessages({MessageAnswer::Overwrite});
    platform.fileDialogAnswers.enqueue(foreign);
    triggerMenu("mnuSaveAs");
    EXPECT_EQ(platform.messages.size(), 1);
    EXPECT_EQ(readBytes(foreign.toStdString()), eventsFile(2, 2));
    forgetRecords();

    triggerMenu("mnuSave");
    EXPECT_TRUE(platform.messages.isEmpty());
}

} // namespace
