// Files of other programs that hold more than their 16-bit event count says (a count that
// wrapped past 65535, one that stopped there, bytes after the last event): opening one says what
// was not read, and a save over it asks first, Cancel by default, offering Save As.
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

struct ForeignFileCase
{
    const char* name;
    Bytes bytes;
    int rowsShown;
    QString openReport;
    QString leftOut; // what a save over the file leaves out
};

const QString kLeavesThemOut = u", not read when it was opened. Saving over it leaves them out."_s;

class ForeignFileTest : public FileCommandsTestWithParam<ForeignFileCase>
{};

TEST_P(ForeignFileTest, IsReportedAtOpenAndSavedOverOnlyAfterAsking)
{
    const ForeignFileCase& c = GetParam();
    const QString path = pathOf(u"foreign.hst"_s);
    writeBytes(path.toStdString(), c.bytes);

    openThroughDialog(path);

    EXPECT_EQ(form.list().count(), c.rowsShown);
    EXPECT_EQ(platform.messageTexts(), QStringList{c.openReport});
    EXPECT_EQ(windowState().saveEnabled, true);
    forgetRecords();

    triggerMenu("mnuSave");

    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_EQ(platform.messages[0].text,
              path + u" holds more than this list: "_s + c.leftOut + kLeavesThemOut);
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::OverwriteSaveAsCancel);
    EXPECT_EQ(platform.messages[0].defaultAnswer, MessageAnswer::Cancel);
    EXPECT_EQ(readBytes(path.toStdString()), c.bytes) << "Cancel, the default, saves nothing";
    EXPECT_TRUE(platform.fileDialogs.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ForeignFileTest,
    testing::Values(
        ForeignFileCase{"a count that wrapped past 65535", eventsFile(4, 65540), 4,
                        u"This file holds more events than its header says: 65,536 events after "
                        "event 4 were not read."_s,
                        u"65,536 events after event 4"_s},
        ForeignFileCase{"a count of 65535 with more events", eventsFile(65535, 65537), 65535,
                        u"This file holds more events than its header says: 2 events after event "
                        "65,535 were not read."_s,
                        u"2 events after event 65,535"_s},
        ForeignFileCase{"bytes after the last event", eventsFile(2, 2, {0, 0, 'm', 'o', 'r', 'e'}),
                        2,
                        u"This file holds more than its events: 4 bytes after the last event "
                        "were not read."_s,
                        u"4 bytes after the last event"_s},
        ForeignFileCase{"events and bytes", eventsFile(1, 2, {0, 0, 'x', 'y'}), 1,
                        u"This file holds more events than its header says: 1 event after event "
                        "1 and 2 bytes after them were not read."_s,
                        u"1 event after event 1 and 2 bytes after them"_s}),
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
