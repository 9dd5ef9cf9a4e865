#include "history_file.h"

#include "chronel_library.h"
#include "code_page.h"
#include "date_text.h"
#include "document_state.h"
#include "document_view.h"
#include "event_list_model.h"
#include "platform_services.h"
#include "spaces.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

QString libraryError(const QString& reason)
{
    return QStringLiteral("Error: could not load the history file library (") + reason + u')';
}

const ChronelLibrary::Exports* exportsOrTell(DocumentContext& document)
{
    QString reason;
    const auto* exports = document.library.exports(reason);
    if (!exports)
        document.platform.showMessage(libraryError(reason));
    return exports;
}

// Reads one event's fields. A buffer one byte longer than the longest text the editor keeps
// tells a text that was longer from one that just fits.
class EventReader
{
public:
    EventReader(const ChronelLibrary::Exports& library, TextBlocks& blocks)
        : library_(library), blocks_(blocks)
    {}

    // False when the file ended before the event was read whole. The texts are decoded once,
    // straight into the event's place in a block.
    bool read(std::vector<HistoryEvent>& events)
    {
        if (library_.getNextEvent() == CHRONEL_DAMAGED)
            return false;
        const int32_t titleLength = library_.getEventName(titleBuffer_.get(), kBufferSize);
        EventFileBytes bytes;
        const StoredDate startDate = readDate(bytes.startDate);
        const StoredDate endDate = readDate(bytes.endDate);
        bytes.startDateStored = bytes.endDateStored = true;
        const int32_t placeLength =
            library_.getEventPlaceEx(buffer_.get(), kBufferSize, bytes.afterPlace.data());
        // A damaged note header leaves the buffers as they were: they start empty.
        notesBuffer_[0] = sourceBuffer_[0] = subTagBuffer_[0] = '\0';
        if (library_.getEventNoteEx(notesBuffer_.get(), kBufferSize, sourceBuffer_.get(),
                                    kBufferSize, subTagBuffer_.get(), kBufferSize,
                                    bytes.afterNote.data()) == CHRONEL_DAMAGED)
            return false;
        const DateChars start = DisplayDateChars(startDate.year, startDate.month, startDate.day);
        const DateChars end = DisplayDateChars(endDate.year, endDate.month, endDate.day);
        const DateChars sortKey =
            SortKeyCharsOfStoredDate(startDate.year, startDate.month, startDate.day);
        // Each field is either code-page bytes from the file or a text made here. Named one by
        // one rather than in arrays, which would be cleared for every event.
        const QByteArrayView title = keptText(titleBuffer_.get(), titleLength);
        const QByteArrayView place = keptText(buffer_.get(), placeLength);
        const QByteArrayView notes = keptText(notesBuffer_.get());
        const QByteArrayView source = keptText(sourceBuffer_.get());
        const QByteArrayView subTag = keptText(subTagBuffer_.get());
        const auto sizeOf = [](auto text) { return static_cast<int>(text.size()); };
        const std::array<int, HistoryEvent::FieldCount> sizes{
            {sizeOf(title), sizeOf(start.view()), sizeOf(end.view()), sizeOf(place), sizeOf(notes),
             sizeOf(source), sizeOf(sortKey.view()), sizeOf(subTag)}};
        const auto copy = [](QStringView text, QChar* out) {
            std::copy(text.begin(), text.end(), out);
        };
        events.emplace_back(
            sizes,
            [&](HistoryEvent::Field field, QChar* out) {
                switch (field) {
                case HistoryEvent::Title:
                    return CodePage::decodeTo(title, out);
                case HistoryEvent::StartDate:
                    return copy(start.view(), out);
                case HistoryEvent::EndDate:
                    return copy(end.view(), out);
                case HistoryEvent::Place:
                    return CodePage::decodeTo(place, out);
                case HistoryEvent::Notes:
                    return CodePage::decodeTo(notes, out);
                case HistoryEvent::Source:
                    return CodePage::decodeTo(source, out);
                case HistoryEvent::SortKey:
                    return copy(sortKey.view(), out);
                case HistoryEvent::SubTag:
                    return CodePage::decodeTo(subTag, out);
                case HistoryEvent::FieldCount:
                    return;
                }
            },
            bytes, blocks_);
        return true;
    }

    // The header's text as raw bytes, which nothing shows, and its reserved bytes.
    FileHeader readHeader()
    {
        FileHeader header;
        const int32_t length =
            library_.getHeader(buffer_.get(), kBufferSize, header.reserved.data());
        if (length < kBufferSize) {
            header.text = QByteArray(buffer_.get(), qMax(length, 0));
        } else {
            header.text.resize(length);
            library_.getHeader(header.text.data(), length + 1, nullptr);
        }
        return header;
    }

    bool textsWereCut() const { return textsWereCut_; }

private:
    // Room for a text with many outer blanks: they are removed before the text is measured.
    static constexpr int kBufferSize = 64 * 1024;

    // The text as the list keeps it: without outer blanks, and cut to the longest text kept.
    QByteArrayView keptText(const char* buffer, int32_t length)
    {
        QByteArrayView bytes = withoutOuterSpaces(QByteArrayView(buffer, qMax(length, 0)));
        if (bytes.size() > kMaxFieldLength) {
            bytes = withoutOuterSpaces(bytes.first(kMaxFieldLength));
            textsWereCut_ = true;
        }
        return bytes;
    }
    QByteArrayView keptText(const char* buffer)
    {
        return keptText(buffer, static_cast<int32_t>(qstrlen(buffer)));
    }

    StoredDate readDate(RawDate& raw)
    {
        int32_t year = 0, month = 0, day = 0;
        library_.getEventDateEx(&year, &month, &day, &raw.type, &raw.qualifier, &raw.dayNumber);
        return {year, month, day};
    }

    const ChronelLibrary::Exports& library_;
    TextBlocks& blocks_;
    std::unique_ptr<char[]> buffer_ = std::make_unique<char[]>(kBufferSize);
    std::unique_ptr<char[]> titleBuffer_ = std::make_unique<char[]>(kBufferSize);
    std::unique_ptr<char[]> notesBuffer_ = std::make_unique<char[]>(kBufferSize);
    std::unique_ptr<char[]> sourceBuffer_ = std::make_unique<char[]>(kBufferSize);
    std::unique_ptr<char[]> subTagBuffer_ = std::make_unique<char[]>(kBufferSize);
    bool textsWereCut_ = false;
};

// Why the system refused to write a file, as a line under the error message.
QString systemReason(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("The folder does not exist.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Permission denied.");
    case EROFS:
        return QStringLiteral("The disk is read-only.");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("There is no space left on the disk.");
    case EISDIR:
        return QStringLiteral("A folder has that name.");
    default:
        return QString::fromLocal8Bit(std::strerror(error)) + u'.';
    }
}

QString withReason(const QString& message, int error)
{
    return message + u'\r' + systemReason(error);
}

void showLoaded(DocumentContext& document, const QString& path, int eventCount, bool damaged)
{
    document.view.setStatusText({});
    if (eventCount == 0 && !damaged)
        document.platform.showMessage(QStringLiteral("Warning: ") + path +
                                      QStringLiteral(" has no events"));
    document.view.setCaption(QStringLiteral("Annalex - ") + path);
    document.view.setStatusText(FileNameOnly(document.state.CurrentFile));
    document.view.setSaveCommandsEnabled(true);
}

struct StoredDates
{
    StoredDate start;
    StoredDate end;
};

// The numbers a date is written as: a date still as its file stored it is written from its
// stored bytes and needs none; an accepted edit kept the numbers it read; any other date text is
// read now.
std::optional<StoredDate> dateToWrite(const HistoryEvent& event, HistoryEvent::Field dateField)
{
    if (event.storedDate(dateField))
        return StoredDate{};
    if (const auto typed = event.typedDate(dateField))
        return typed;
    return ReadDateText(event.field(dateField));
}

// Every date of the list as numbers, or nothing when one of them cannot be stored.
std::optional<std::vector<StoredDates>> storedDatesOf(const EventListModel& list)
{
    std::vector<StoredDates> dates;
    dates.reserve(list.events().size());
    for (const HistoryEvent& event : list.events()) {
        const auto start = dateToWrite(event, HistoryEvent::StartDate);
        const auto end = dateToWrite(event, HistoryEvent::EndDate);
        if (!start || !end)
            return std::nullopt;
        dates.push_back({*start, *end});
    }
    return dates;
}

class EventWriter
{
public:
    explicit EventWriter(const ChronelLibrary::Exports& library) : library_(library) {}

    void write(const HistoryEvent& event, const StoredDates& dates)
    {
        library_.writeNextEvent();
        library_.writeEventName(encoded(event.field(HistoryEvent::Title), title_));
        writeDate(event, HistoryEvent::StartDate, dates.start);
        writeDate(event, HistoryEvent::EndDate, dates.end);
        const EventFileBytes& bytes = event.fileBytes();
        library_.writeEventPlaceEx(encoded(event.field(HistoryEvent::Place), place_),
                                   bytes.afterPlace.data());
        library_.writeEventNoteEx(encoded(event.field(HistoryEvent::Notes), notes_),
                                  encoded(event.field(HistoryEvent::Source), source_),
                                  encoded(event.field(HistoryEvent::SubTag), subTag_),
                                  bytes.afterNote.data());
    }

private:
    static char* encoded(QStringView text, QByteArray& bytes)
    {
        CodePage::encodeInto(text.first(qMin<qsizetype>(text.size(), kMaxFieldLength)), bytes);
        return bytes.data();
    }

    // An unedited date goes back as its file stored it; an edited one as its text reads.
    void writeDate(const HistoryEvent& event, HistoryEvent::Field dateField, const StoredDate& date)
    {
        if (const auto raw = event.storedDate(dateField))
            library_.writeEventDateRaw(raw->dayNumber, raw->type, raw->qualifier);
        else
            library_.writeEventDate(date.year, date.month, date.day, 0, 0);
    }

    const ChronelLibrary::Exports& library_;
    QByteArray title_, place_, notes_, source_, subTag_;
};

// A file cut inside its header has no trustworthy event count to tell.
QString damagedFileMessage(const QString& path, int eventsRead, int eventCount)
{
    if (eventsRead == 0)
        return QStringLiteral("Error: %1 is damaged: no event could be read.").arg(path);
    return QStringLiteral("Error: %1 is damaged: only %2 of %3 events could be read.")
        .arg(path)
        .arg(eventsRead)
        .arg(eventCount);
}

} // namespace

bool LoadHistoryFile(DocumentContext& document, const QString& path)
{
    const auto* library = exportsOrTell(document);
    if (!library)
        return false;
    // The new list fills the memory of the previous one.
    std::vector<HistoryEvent> events = document.list.removeAllRows();
    TextBlocks blocks(events);
    document.state.CurrentFile = path;
    const int32_t eventCount = library->fnChronel(QFile::encodeName(path).constData());
    if (eventCount >= 0) {
        document.view.setStatusText(QStringLiteral("Loading ") + path);
        const auto rowCount = static_cast<std::size_t>(eventCount);
        if (events.capacity() > 2 * rowCount)
            events.shrink_to_fit();
        events.reserve(rowCount);
        EventReader reader(*library, blocks);
        document.list.setFileHeader(reader.readHeader());
        while (static_cast<int32_t>(events.size()) < eventCount && reader.read(events)) {
        }
        document.list.appendEvents(std::move(events));
        document.view.listMatchesFile();
        const bool damaged = library->closeReading() == CHRONEL_DAMAGED;
        showLoaded(document, path, eventCount, damaged);
        if (damaged)
            document.platform.showMessage(
                damagedFileMessage(path, document.list.count(), eventCount));
        if (reader.textsWereCut()) {
            document.platform.showMessage(
                QStringLiteral("Warning: some texts in %1 were longer than %2 characters and have "
                               "been shortened.")
                    .arg(path)
                    .arg(kMaxFieldLength));
        }
        return true;
    }
    if (eventCount == CHRONEL_CANNOT_OPEN) {
        document.platform.showMessage(QStringLiteral("Error: could not open file ") + path);
        document.state.CurrentFile.clear();
    } else {
        document.platform.showMessage(
            QStringLiteral("Error: ") + path +
            QStringLiteral(" has no events or is not a Tavorin History file"));
    }
    document.view.setSaveCommandsEnabled(false);
    library->closeReading();
    return true;
}

bool SaveHistoryFile(DocumentContext& document, const QString& path)
{
    const auto* library = exportsOrTell(document);
    if (!library)
        return false;
    const int eventCount = document.list.count();
    if (eventCount > kMaxEventsInFile) {
        document.platform.showMessage(
            QStringLiteral("Error: a history file holds at most %1 events; this list has %2.")
                .arg(kMaxEventsInFile)
                .arg(eventCount));
        return false;
    }
    const QString couldNotSave = QStringLiteral("Error: could not save ") + path;
    // Every date is turned into numbers before the file is touched, so a date that cannot be
    // stored leaves the previous file as it was.
    const auto dates = storedDatesOf(document.list);
    if (!dates) {
        document.platform.showMessage(couldNotSave);
        return false;
    }
    const FileHeader& header = document.list.fileHeader();
    if (library->writeChronelEx(QFile::encodeName(path).constData(), header.text.constData(),
                                static_cast<int32_t>(header.text.size()),
                                header.reserved.data()) == CHRONEL_CANNOT_OPEN) {
        const int error = errno;
        document.platform.showMessage(
            withReason(QStringLiteral("Error: cannot open ") + path, error));
        return false;
    }
    if (eventCount > 0) {
        document.platform.setWaitPointer(true);
        document.view.setStatusText(QStringLiteral("Saving ") + path);
        EventWriter writer(*library);
        for (int row = 0; row < eventCount; ++row)
            writer.write(document.list.events()[row], (*dates)[row]);
        document.platform.setWaitPointer(false);
        document.view.setSaveCommandsEnabled(true);
        document.view.setStatusText({});
    }
    if (library->closeWriting() < 0) {
        const int error = errno;
        document.platform.showMessage(withReason(couldNotSave, error));
        return false;
    }
    document.view.showAndActivate();
    // Typing in the edit panel that was not accepted is not in the file: it stays to be asked
    // about, so DetailsSaved keeps its value.
    document.state.FileChanged = false;
    document.view.listMatchesFile();
    return true;
}
