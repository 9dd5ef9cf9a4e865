// Files written by other programs come back from the window byte for byte: random header texts
// and reserved bytes, sub tags, every date type and qualifier, day numbers that are not the ones
// the editor would store, notes with line breaks, texts with outer blanks or longer than the list
// shows, note records whose texts are all empty. After one field of one event is edited, the
// saved file is the input with that field alone changed. The files are built here, byte by byte,
// without the library.
#include "file_commands_fixture.h"

#include <QPlainTextEdit>
#include <array>
#include <random>

using namespace Qt::Literals::StringLiterals;

namespace {

struct RawDate
{
    int32_t dayNumber = 0;
    uint8_t type = 0;
    uint8_t qualifier = 0;
};

struct RawEvent
{
    std::string title;
    RawDate start;
    RawDate end;
    std::string place;
    std::array<uint8_t, 8> afterPlace{};
    bool hasNote = false;
    std::string notes;
    std::string source;
    std::string subTag;
    std::array<uint8_t, 4> afterNote{};
};

struct RawFile
{
    std::array<uint8_t, 15> reserved{};
    std::string headerText;
    std::vector<RawEvent> events;
};

// The archive layout: little-endian numbers, length-prefixed strings, class tags by first use.
class Encoder
{
public:
    static Bytes encode(const RawFile& file)
    {
        Encoder out;
        out.append({0x02, 0x54, 0x56, 0x01});
        out.append(file.reserved);
        out.string(file.headerText);
        out.number(file.events.size(), 2);
        int noteClassIndex = 0;
        for (std::size_t index = 0; index < file.events.size(); ++index) {
            const RawEvent& event = file.events[index];
            if (index == 0)
                out.append(std::string_view("\xFF\xFF\x01\x00\x06\x00"
                                            "CEvent",
                                            12));
            else
                out.append({0x01, 0x80});
            out.string(event.title);
            out.date(event.start);
            out.date(event.end);
            out.string(event.place);
            out.append(event.afterPlace);
            out.number(event.hasNote ? 1 : 0, 2);
            if (!event.hasNote)
                continue;
            if (noteClassIndex == 0) {
                noteClassIndex = static_cast<int>(index) + 3;
                out.append(std::string_view("\xFF\xFF\x01\x00\x05\x00"
                                            "CNote",
                                            11));
            } else {
                out.number(0x8000u + static_cast<uint32_t>(noteClassIndex), 2);
            }
            out.string(event.notes);
            out.string(event.source);
            out.string(event.subTag);
            out.append(event.afterNote);
        }
        out.append({0x00, 0x00});
        return out.bytes_;
    }

private:
    template <typename Range> void append(const Range& bytes)
    {
        bytes_.insert(bytes_.end(), std::begin(bytes), std::end(bytes));
    }
    void append(std::initializer_list<uint8_t> bytes) { append<decltype(bytes)>(bytes); }
    void number(uint32_t value, int size)
    {
        for (int byte = 0; byte < size; ++byte)
            bytes_.push_back(static_cast<uint8_t>(value >> (8 * byte)));
    }
    void string(const std::string& text)
    {
        const auto length = static_cast<uint32_t>(text.size());
        if (length < 0xFF) {
            number(length, 1);
        } else if (length < 0xFFFE) {
            number(0xFF, 1);
            number(length, 2);
        } else {
            append({0xFF, 0xFF, 0xFF});
            number(length, 4);
        }
        append(text);
    }
    void date(const RawDate& date)
    {
        number(static_cast<uint32_t>(date.dayNumber), 4);
        append({date.type, date.qualifier});
    }

    Bytes bytes_;
};

// Texts of code page letters without C1 controls, which the list shows as stored but for blanks
// at either end. The notes take no no-break space, which the notes box turns into a blank.
class RandomFiles
{
public:
    explicit RandomFiles(unsigned seed) : random_(seed) {}

    RawFile next()
    {
        RawFile file;
        for (uint8_t& byte : file.reserved)
            byte = randomByte();
        const int headerLength = pick({0, 1, 40, 254, 255, 300});
        for (int i = 0; i < headerLength; ++i)
            file.headerText.push_back(static_cast<char>(randomByte()));
        const int count = between(1, 7);
        for (int index = 0; index < count; ++index)
            file.events.push_back(event(index));
        return file;
    }

    int between(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
    int pick(std::initializer_list<int> values)
    {
        return values.begin()[between(0, static_cast<int>(values.size()) - 1)];
    }

private:
    uint8_t randomByte() { return static_cast<uint8_t>(between(0, 255)); }

    // The titles start with the event's number, so the file's order is the list's sorted order.
    RawEvent event(int index)
    {
        RawEvent event;
        const std::string words = text(0, 30, false);
        event.title = padded((index < 10 ? "0" : "") + std::to_string(index) +
                             (words.empty() ? "" : ' ' + words));
        // A start date the panel shows as a date, so that Accept takes the event.
        event.start = date(false);
        event.end = date(true);
        event.place = padded(text(0, 30, false));
        for (uint8_t& byte : event.afterPlace)
            byte = between(0, 1) ? randomByte() : 0;
        event.hasNote = between(0, 2) != 0;
        // Sometimes a note record whose texts are all empty.
        if (event.hasNote && between(0, 5) != 0) {
            event.notes = padded(notes());
            event.source = padded(text(0, 30, false));
            event.subTag = padded(text(0, 20, false));
            for (uint8_t& byte : event.afterNote)
                byte = between(0, 1) ? randomByte() : 0;
        }
        return event;
    }

    // Sometimes with blanks at either end, which the list does not show and the file keeps.
    std::string padded(std::string text)
    {
        if (between(0, 3) == 0)
            text.insert(0, static_cast<std::size_t>(between(1, 3)), ' ');
        if (between(0, 3) == 0)
            text.append(static_cast<std::size_t>(between(1, 3)), ' ');
        return text;
    }

    // Years 1 to 9999; under qualifiers 1 and 2 mostly days other than the 15th and 30 June.
    RawDate date(bool undatedTypes)
    {
        RawDate date;
        date.dayNumber = between(-693500, 2958000);
        date.type = static_cast<uint8_t>(undatedTypes ? pick({0, 1, 5, 6, 7, 8, 9, 255})
                                                      : pick({0, 1, 2, 5, 9, 255}));
        date.qualifier = static_cast<uint8_t>(pick({0, 1, 2, 2, 1, 3, 255}));
        return date;
    }

    char letter(bool forNotes)
    {
        for (;;) {
            const uint8_t byte = randomByte();
            const bool c1Unassigned =
                byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
            if (byte >= 0x20 && byte != 0x7F && !c1Unassigned && !(forNotes && byte == 0xA0))
                return static_cast<char>(byte);
        }
    }

    std::string text(int shortest, int longest, bool forNotes)
    {
        std::string text;
        const int length = between(shortest, longest);
        for (int i = 0; i < length; ++i)
            text.push_back(letter(forNotes));
        // No outer blanks, which loading drops.
        while (!text.empty() && (text.front() == ' ' || text.back() == ' '))
            text.erase(text.front() == ' ' ? 0 : text.size() - 1, 1);
        return text;
    }

    // Up to four lines joined by CR LF; sometimes long enough for a three-byte length, or longer
    // than the list shows.
    std::string notes()
    {
        if (between(0, 7) == 0)
            return text(1001, 1300, true);
        std::string notes;
        const int lines = between(0, 4);
        for (int line = 0; line < lines; ++line) {
            if (line > 0)
                notes += "\r\n";
            notes += text(1, between(0, 3) == 0 ? 300 : 40, true);
        }
        return notes;
    }

    std::mt19937 random_;
};

enum class EditedField
{
    Title,
    StartDate,
    EndDate,
    Place,
    Notes,
    Source,
    SubTag
};

class RoundTripTest : public FileCommandsTest
{
protected:
    // Types the new text over the box's text, then accepts.
    void editThroughThePanel(int position, QWidget* box, const QString& text)
    {
        clickRow(position);
        eraseByKeyboard(box);
        typeInto(box, text);
        clickAccept();
    }

    // Edits one field of one event in the window; returns the file as it must now be saved.
    RawFile edit(RawFile file, int index, EditedField field)
    {
        EditPanel& panel = form.panel();
        RawEvent& event = file.events[static_cast<std::size_t>(index)];
        const int position = index + 1;
        // 15 June 1850 as the editor stores it.
        const RawDate typedDate{-18095, 0, 0};
        switch (field) {
        case EditedField::Title:
            event.title = event.title.substr(event.title.find_first_not_of(' '), 3) + "edited";
            editThroughThePanel(position, panel.TitleEd, QString::fromStdString(event.title));
            break;
        case EditedField::StartDate:
            event.start = typedDate;
            editThroughThePanel(position, panel.StartDateEd, u"15 Jun 1850"_s);
            break;
        case EditedField::EndDate:
            event.end = typedDate;
            editThroughThePanel(position, panel.EndDateEd, u"15 Jun 1850"_s);
            break;
        case EditedField::Place:
            event.place = "new place";
            editThroughThePanel(position, panel.PlaceEd, u"new place"_s);
            break;
        case EditedField::Notes:
            event.notes = "new notes";
            event.hasNote = true;
            editThroughThePanel(position, panel.NotesEd, u"new notes"_s);
            break;
        case EditedField::Source:
            event.source = "new source";
            event.hasNote = true;
            editThroughThePanel(position, panel.SourceEd, u"new source"_s);
            break;
        case EditedField::SubTag:
            event.subTag = "new tag";
            event.hasNote = true;
            editThroughThePanel(position, panel.SubTagEd, u"new tag"_s);
            break;
        }
        return file;
    }
};

TEST_F(RoundTripTest, FilesOfOtherProgramsSaveBackUnchangedExceptTheEditedField)
{
    RandomFiles files(2024);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const RawFile file = files.next();
        const QString path = pathOf(u"round%1.hst"_s.arg(round));
        writeBytes(path.toStdString(), Encoder::encode(file));

        openThroughDialog(path);
        ASSERT_EQ(form.list().count(), static_cast<int>(file.events.size()));
        platform.messages.clear(); // a warning of texts shown shortened
        triggerMenu("mnuSave");
        ASSERT_EQ(readBytes(path.toStdString()), Encoder::encode(file)) << "saved unedited";

        const int index = files.between(0, static_cast<int>(file.events.size()) - 1);
        const auto field = static_cast<EditedField>(files.between(0, 6));
        SCOPED_TRACE(testing::Message() << "event " << index << " field " << int(field));
        const RawFile edited = edit(file, index, field);
        ASSERT_TRUE(form.state().FileChanged);
        triggerMenu("mnuSave");
        EXPECT_TRUE(platform.messages.isEmpty())
            << platform.messageTexts().join(u'|').toStdString();
        EXPECT_EQ(readBytes(path.toStdString()), Encoder::encode(edited));
        platform.messages.clear();
    }
}

} // namespace
