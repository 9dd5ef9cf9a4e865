/*
 * Runs one file through the whole cycle: new file, two events added, Save with a name typed,
 * close, and restart. The file is then reopened from the recent-files menu, retitled and saved
 * with Ctrl+S. HistoryFileBytes builds the expected bytes field by field, and the saved file must
 * match them exactly.
 */
#include "file_commands_fixture.h"

#include <cstdint>
#include <string_view>

using namespace Qt::Literals::StringLiterals;

namespace {

// The bytes of a history file as the library writes it, built field by field.
class HistoryFileBytes
{
public:
    // The count is written as given. It must match the number of event() calls, but nothing here
    // checks that.
    explicit HistoryFileBytes(uint16_t eventCount)
    {
        append({0x02, 0x54, 0x56, 0x01});
        bytes_.resize(bytes_.size() + 15, 0x00);
        append({0x00}); // an empty header text
        appendLittleEndian(eventCount, 2);
    }

    // An event without notes, source or sub tag; dates as day numbers with their qualifiers.
    HistoryFileBytes& event(std::string_view title, int32_t startDay, uint8_t startQualifier,
                            int32_t endDay, uint8_t endQualifier, std::string_view place = {})
    {
        // Only the first event carries the long tag block; later ones get a two-byte tag, and
        // firstEvent_ records which case applies.
        if (firstEvent_)
            append({0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00, 'C', 'E', 'v', 'e', 'n', 't'});
        else
            append({0x01, 0x80});
        firstEvent_ = false;
        appendString(title);
        appendDate(startDay, startQualifier);
        appendDate(endDay, endQualifier);
        appendString(place);
        bytes_.resize(bytes_.size() + 8, 0x00);
        append({0x00, 0x00}); // no note
        return *this;
    }

    // Closes the file with two zero bytes and returns a copy of the bytes built so far.
    Bytes end()
    {
        append({0x00, 0x00});
        return bytes_;
    }

private:
    void append(std::initializer_list<unsigned char> bytes) { bytes_.insert(bytes_.end(), bytes); }

    void appendLittleEndian(uint32_t value, int size)
    {
        // Least significant byte first: value 0x1234 with size 2 gives 0x34, 0x12.
        for (int byte = 0; byte < size; ++byte)
            bytes_.push_back(static_cast<unsigned char>(value >> (8 * byte)));
    }

    // Texts of fewer than 255 bytes: a one-byte length, then the bytes.
    void appendString(std::string_view text)
    {
        bytes_.push_back(static_cast<unsigned char>(text.size()));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
    }

    // Date type 0, as the editor writes every date.
    void appendDate(int32_t dayNumber, uint8_t qualifier)
    {
        // A negative day number goes out in two's complement: -1 gives FF FF FF FF.
        appendLittleEndian(static_cast<uint32_t>(dayNumber), 4);
        append({0x00, qualifier});
    }

    Bytes bytes_;
    bool firstEvent_ = true;
};

// Day numbers counted from 30 December 1899.
constexpr int32_t k15June1850 = -18095;
// 15 days after k15June1850. A year typed alone, as "1850", is stored as this date with kYearOnly.
constexpr int32_t k30June1850 = -18080;
constexpr int32_t kEmptyDate = -693778; // 30 June of year 0
constexpr uint8_t kExact = 0;
constexpr uint8_t kYearOnly = 2;

class FullCycleTest : public FileCommandsTest
{
protected:
    void addEvent(const QString& title, const QString& startDate, const QString& place = {})
    {
        clickToolbarButton("AddEvent");
        typeInto(form.panel().TitleEd, title);
        typeInto(form.panel().StartDateEd, startDate);
        typeInto(form.panel().PlaceEd, place);
        clickAccept();
    }

    // Retitles an event of another window, by mouse and keyboard as in the first one.
    static void retitleEventIn(Form1& window, int position, const QString& title)
    {
        // Positions count from 1, while model rows count from 0.
        const QModelIndex row = window.ListView1->model()->index(position - 1, 0);
        QTest::mouseClick(window.ListView1->viewport(), Qt::LeftButton, {},
                          window.ListView1->visualRect(row).center());
        QLineEdit* box = window.panel().TitleEd;
        // Ctrl+A and Backspace clear the box before the new title is typed.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, title);
        QTest::mouseClick(window.panel().Accept, Qt::LeftButton);
    }
};

TEST_F(FullCycleTest, NewAddSaveAsReopenFromTheMenuChangeAndSave)
{
    const QString path = pathOf(u"cycle.hst"_s);

    clickToolbarButton("NewFile");
    addEvent(u"Treaty"_s, u"1850"_s);
    addEvent(u"Battle"_s, u"15 Jun 1850"_s, u"York"_s);
    ASSERT_EQ(titles(), (QStringList{u"Battle"_s, u"Treaty"_s}));
    // The name is answered without an extension, and the file is saved as cycle.hst.
    platform.fileDialogAnswers.enqueue(pathOf(u"cycle"_s));
    triggerMenu("mnuSave");
    EXPECT_EQ(windowState(),
              (WindowState{path, u"Annalex - "_s + path, u"cycle.hst"_s, true, true}));
    form.close();
    ASSERT_FALSE(form.isVisible());
    EXPECT_TRUE(platform.messages.isEmpty());
    // The first recent-file slot holds the path and the unused three hold "0".
    EXPECT_EQ(storedRecentFiles(), (QStringList{path, u"0"_s, u"0"_s, u"0"_s}));

    // A new window that reads the stored settings, including the recent-file list.
    const auto restarted = restart();
    QAction* entry = restarted->findChild<QAction*>(u"mnuPreviousFiles0"_s);
    ASSERT_TRUE(entry->isVisible());
    EXPECT_EQ(entry->statusTip(), path);
    entry->trigger();
    ASSERT_EQ(restarted->list().count(), 2);
    EXPECT_EQ(restarted->list().title(1), u"Battle"_s);
    EXPECT_EQ(restarted->list().subItem(1, 1), u"15 Jun 1850"_s);
    EXPECT_EQ(restarted->list().subItem(1, 3), u"York"_s);
    EXPECT_EQ(restarted->list().subItem(2, 1), u"1850"_s);

    retitleEventIn(*restarted, 2, u"Peace"_s);
    ASSERT_TRUE(restarted->state().FileChanged);
    QTest::keyClick(restarted.get(), Qt::Key_S, Qt::ControlModifier);

    EXPECT_FALSE(restarted->state().FileChanged);
    // The one dialog counted is the earlier Save. Ctrl+S on a named file opens none.
    EXPECT_EQ(platform.fileDialogs.size(), 1) << "Save asks for no name once the file has one";
    EXPECT_TRUE(platform.messages.isEmpty());
    // Events are written in list order, and empty end dates appear as kEmptyDate with kYearOnly.
    EXPECT_EQ(readBytes(path.toStdString()),
              HistoryFileBytes(2)
                  .event("Battle", k15June1850, kExact, kEmptyDate, kYearOnly, "York")
                  .event("Peace", k30June1850, kYearOnly, kEmptyDate, kYearOnly)
                  .end());
}

} // namespace
