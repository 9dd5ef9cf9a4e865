#include "history_file.h"

#include "chronel_library.h"
#include "code_page.h"
#include "document_state.h"
#include "document_view.h"
#include "event_date.h"
#include "event_list_model.h"
#include "locale_reading.h"
#include "platform_services.h"
#include "spaces.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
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
        const EventDate startDate = readDate();
        const EventDate endDate = readDate();
        EventFileBytes bytes;
        const int32_t placeLength =
            library_.getEventPlaceEx(buffer_.get(), kBufferSize, bytes.afterPlace.data());
        // A damaged note header leaves the buffers as they were: they start empty.
        notesBuffer_[0] = sourceBuffer_[0] = subTagBuffer_[0] = '\0';
        int32_t notesLength = 0, sourceLength = 0, subTagLength = 0;
        const int32_t note = library_.getEventNoteRaw(
            notesBuffer_.get(), kBufferSize, &notesLength, sourceBuffer_.get(), kBufferSize,
            &sourceLength, subTagBuffer_.get(), kBufferSize, &subTagLength, bytes.afterNote.data());
        if (note == CHRONEL_DAMAGED)
            return false;
        bytes.emptyNote = note == 1 && notesLength == 0 && sourceLength == 0 && subTagLength == 0;
        // Each text is code-page bytes from the file. Named one by one rather than in arrays,
        // which would be cleared for every event.
        HistoryEvent::StoredTexts stored;
        const QByteArrayView title =
            keptText(HistoryEvent::Title, titleBuffer_.get(), titleLength, bytes, stored);
        const QByteArrayView place =
            keptText(HistoryEvent::Place, buffer_.get(), placeLength, bytes, stored);
        const QByteArrayView notes =
            keptText(HistoryEvent::Notes, notesBuffer_.get(), notesLength, bytes, stored);
        const QByteArrayView source =
            keptText(HistoryEvent::Source, sourceBuffer_.get(), sourceLength, bytes, stored);
        const QByteArrayView subTag =
            keptText(HistoryEvent::SubTag, subTagBuffer_.get(), subTagLength, bytes, stored);
        const auto sizeOf = [](QByteArrayView text) { return static_cast<int>(text.size()); };
        const std::array<int, HistoryEvent::kTextFieldCount> sizes{
            {sizeOf(title), sizeOf(place), sizeOf(notes), sizeOf(source), sizeOf(subTag)}};
        events.emplace_back(
            sizes,
            [&](HistoryEvent::Field field, QChar* out) {
                switch (field) {
                case HistoryEvent::Title:
                    return CodePage::decodeTo(title, out);
                case HistoryEvent::Place:
                    return CodePage::decodeTo(place, out);
                case HistoryEvent::Notes:
                    return CodePage::decodeTo(notes, out);
                case HistoryEvent::Source:
                    return CodePage::decodeTo(source, out);
                case HistoryEvent::SubTag:
                    return CodePage::decodeTo(subTag, out);
                default:
                    return;
                }
            },
            startDate, endDate, bytes, blocks_, stored);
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

    // Some texts are shown shortened.
    bool textsWereCut() const { return textsWereCut_; }
    // Some texts were too long even to be kept as stored: a save writes them shortened.
    bool textsWereLost() const { return textsWereLost_; }

private:
    // Room for a text with many outer blanks: they are removed before the text is measured.
    static constexpr int kBufferSize = 64 * 1024;

    // The text as the list keeps it: without outer blanks, and cut to the longest text kept.
    // Where that is not what the file stored (or the text holds a NUL byte, which ends a text
    // written back), the stored bytes are kept with the event, to be written back while the
    // text is unchanged.
    QByteArrayView keptText(HistoryEvent::Field field, const char* buffer, int32_t length,
                            EventFileBytes& bytes, HistoryEvent::StoredTexts& stored)
    {
        const QByteArrayView whole(buffer, qMax(length, 0));
        QByteArrayView kept = withoutOuterSpaces(whole);
        if (kept.size() > kMaxFieldLength) {
            kept = withoutOuterSpaces(kept.first(kMaxFieldLength));
            textsWereCut_ = true;
        }
        if (kept.size() != whole.size() || kept.contains('\0')) {
            // A text that filled the buffer may have been longer still.
            if (whole.size() < kBufferSize - 1) {
                bytes.storedTexts |= static_cast<std::uint8_t>(1u << field);
                stored[field] = whole;
            } else {
                textsWereLost_ = true;
            }
        }
        return kept;
    }

    // The date as the file stored it, with the numbers the library reads it as.
    EventDate readDate()
    {
        int32_t year = 0, month = 0, day = 0;
        RawDate raw;
        library_.getEventDateEx(&year, &month, &day, &raw.type, &raw.qualifier, &raw.dayNumber);
        return EventDate::fromStored(raw, year, month, day);
    }

    const ChronelLibrary::Exports& library_;
    TextBlocks& blocks_;
    std::unique_ptr<char[]> buffer_ = std::make_unique<char[]>(kBufferSize);
    std::unique_ptr<char[]> titleBuffer_ = std::make_unique<char[]>(kBufferSize);
    std::unique_ptr<char[]> notesBuffer_ = std::make_unique<char[]>(kBufferSize);
    std::unique_ptr<char[]> sourceBuffer_ = std::make_unique<char[]>(kBufferSize);
    std::unique_ptr<char[]> subTagBuffer_ = std::make_unique<char[]>(kBufferSize);
    bool textsWereCut_ = false;
    bool textsWereLost_ = false;
};

QString withReason(const QString& message, int error)
{
    return message + u'\r' + SystemReason(error);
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

class EventWriter
{
public:
    explicit EventWriter(const ChronelLibrary::Exports& library) : library_(library) {}

    // A text still as its file stored it goes back as those bytes; any other text is encoded.
    void write(const HistoryEvent& event)
    {
        library_.writeNextEvent();
        const EventFileBytes& bytes = event.fileBytes();
        if (const auto stored = event.storedText(HistoryEvent::Title))
            library_.writeEventNameRaw(stored->data(), lengthOf(*stored));
        else
            library_.writeEventName(encoded(event.field(HistoryEvent::Title), title_));
        writeDate(event.date(HistoryEvent::StartDate));
        writeDate(event.date(HistoryEvent::EndDate));
        if (const auto stored = event.storedText(HistoryEvent::Place))
            library_.writeEventPlaceRaw(stored->data(), lengthOf(*stored), bytes.afterPlace.data());
        else
            library_.writeEventPlaceEx(encoded(event.field(HistoryEvent::Place), place_),
                                       bytes.afterPlace.data());
        constexpr int kNoteTexts =
            (1 << HistoryEvent::Notes) | (1 << HistoryEvent::Source) | (1 << HistoryEvent::SubTag);
        if (bytes.emptyNote || (bytes.storedTexts & kNoteTexts) != 0)
            writeStoredNote(event);
        else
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
    static int32_t lengthOf(QByteArrayView bytes) { return static_cast<int32_t>(bytes.size()); }

    // The bytes a text is written as: stored, or encoded and cut as the library cuts a text it
    // is given (at a NUL byte, then its trailing spaces).
    static QByteArrayView noteText(const HistoryEvent& event, HistoryEvent::Field field,
                                   QByteArray& bytes)
    {
        if (const auto stored = event.storedText(field))
            return *stored;
        QByteArrayView text(encoded(event.field(field), bytes));
        while (text.endsWith(' '))
            text.chop(1);
        return text;
    }

    // A note with a text still as stored, or the empty note record a file held.
    void writeStoredNote(const HistoryEvent& event)
    {
        const EventFileBytes& bytes = event.fileBytes();
        const QByteArrayView notes = noteText(event, HistoryEvent::Notes, notes_);
        const QByteArrayView source = noteText(event, HistoryEvent::Source, source_);
        const QByteArrayView subTag = noteText(event, HistoryEvent::SubTag, subTag_);
        const bool reservedInUse = std::any_of(bytes.afterNote.begin(), bytes.afterNote.end(),
                                               [](unsigned char byte) { return byte != 0; });
        const bool hasNote = bytes.emptyNote || reservedInUse || !notes.isEmpty() ||
                             !source.isEmpty() || !subTag.isEmpty();
        library_.writeEventNoteRaw(notes.data(), lengthOf(notes), source.data(), lengthOf(source),
                                   subTag.data(), lengthOf(subTag), bytes.afterNote.data(),
                                   hasNote ? 1 : 0);
    }

    // An unedited date goes back as its file stored it; a typed one as the parts it names.
    void writeDate(const EventDate& date)
    {
        if (const auto raw = date.storedBytes())
            library_.writeEventDateRaw(raw->dayNumber, raw->type, raw->qualifier);
        else
            library_.writeEventDate(date.year(), date.month(), date.day(), 0, 0);
    }

    const ChronelLibrary::Exports& library_;
    QByteArray title_, place_, notes_, source_, subTag_;
};

QString shortenedTextsMessage(const QString& path, bool lost)
{
    if (lost)
        return QStringLiteral("Warning: some texts in %1 were longer than %2 characters and have "
                              "been shortened.")
            .arg(path)
            .arg(kMaxFieldLength);
    return QStringLiteral("Warning: some texts in %1 are longer than %2 characters and are shown "
                          "shortened. Unless they are changed, they are saved whole.")
        .arg(path)
        .arg(kMaxFieldLength);
}

// A disk that failed during a copy over the file kept even its previous contents from being put
// back.
QString leftDamagedText(const ChronelLibrary::Exports& library)
{
    QByteArray backup(PATH_MAX + 1, '\0');
    library.getBackupPath(backup.data(), static_cast<int32_t>(backup.size()));
    return QStringLiteral("The file is now damaged. Its previous contents are kept in %1; open "
                          "the file again to restore them.")
        .arg(QFile::decodeName(backup.constData()));
}

// A file cut inside its header has no trustworthy event count to tell.
QString damagedFileMessage(const QString& path, qint64 eventsRead, qint64 eventCount)
{
    if (eventsRead == 0)
        return QStringLiteral("Error: %1 is damaged: no event could be read.").arg(path);
    return QStringLiteral("Error: %1 is damaged: only %2 of %3 events could be read.")
        .arg(path)
        .arg(eventsRead)
        .arg(eventCount);
}

// A byte or an event of many; the count in the user's own notation.
QString countOf(qint64 count, const char* one, const char* many)
{
    return QLocale().toString(count) + u' ' + QLatin1StringView(count == 1 ? one : many);
}

// Reads what the file holds after its counted events, once they all were read.
UnreadPart readUnreadPart(const ChronelLibrary::Exports& library, const QString& path,
                          qint64 eventsRead)
{
    int32_t events = 0;
    int64_t bytes = 0;
    if (library.getRestOfFile(&events, &bytes) != 0 || (events == 0 && bytes == 0))
        return {};
    return {.file = path,
            .eventsRead = eventsRead,
            .eventCount = eventsRead,
            .events = events,
            .bytes = bytes};
}

// What follows the events read is not known: all of it is left out by a save over the file.
UnreadPart damagedPart(const QString& path, qint64 eventsRead, qint64 eventCount)
{
    return {.file = path, .eventsRead = eventsRead, .eventCount = eventCount, .damaged = true};
}

QString unreadPartMessage(const UnreadPart& unread)
{
    return (unread.events > 0 ? QStringLiteral("This file holds more events than its header says: "
                                               "%1.")
                              : QStringLiteral("This file holds more than its events: %1."))
        .arg(UnreadPartText(unread));
}

// A save of the file that was cut short during a copy over it may have left it damaged: the
// user may have its previous contents back before it is read. The backup may be another user's,
// of a save the user never made: the question says what is known of it, and asks nothing to be
// done unless the user chooses to.
void offerToRestoreInterruptedSave(DocumentContext& document,
                                   const ChronelLibrary::Exports& library, const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    QByteArray backup(PATH_MAX + 1, '\0');
    if (library.findInterruptedSave(file.constData(), backup.data(),
                                    static_cast<int32_t>(backup.size())) != 1)
        return;
    const QString backupPath = QFile::decodeName(backup.constData());
    const QFileInfo kept(backupPath);
    const MessageAnswer answer = document.platform.showMessage(
        QStringLiteral("%1 may be damaged: a save of it was cut short. A backup of its contents "
                       "from before that save, made %2 (%3), is kept in %4.\rRestore the file "
                       "from this backup? (No opens it as it is; the backup is removed when the "
                       "file is next saved.)")
            .arg(path, LocaleReading::momentText(kept.lastModified()),
                 QLocale().formattedDataSize(kept.size(), 1, QLocale::DataSizeSIFormat),
                 backupPath),
        MessageButtons::YesNo, MessageAnswer::No);
    if (answer != MessageAnswer::Yes)
        return;
    if (library.restoreInterruptedSave(file.constData(), backup.constData()) != 0) {
        const int error = errno;
        document.platform.showMessage(withReason(
            QStringLiteral("Error: could not restore %1 from %2").arg(path, backupPath), error));
    }
}

} // namespace

QString SystemReason(int error)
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

QString UnreadPartText(const UnreadPart& unread)
{
    const QLocale locale;
    if (unread.damaged) {
        const qint64 first = unread.eventsRead + 1;
        if (first > unread.eventCount)
            return QStringLiteral("parts of it after its events could not be read");
        if (first == unread.eventCount)
            return QStringLiteral("event %1 could not be read").arg(locale.toString(first));
        return QStringLiteral("events %1 to %2 could not be read")
            .arg(locale.toString(first), locale.toString(unread.eventCount));
    }
    const QString events = countOf(unread.events, "event", "events");
    const QString bytes = countOf(unread.bytes, "byte", "bytes");
    const QString after = locale.toString(unread.eventsRead);
    if (unread.events > 0 && unread.bytes > 0)
        return QStringLiteral("%1 after event %2 and %3 after them were not read")
            .arg(events, after, bytes);
    if (unread.events > 0)
        return (unread.events == 1 ? QStringLiteral("%1 after event %2 was not read")
                                   : QStringLiteral("%1 after event %2 were not read"))
            .arg(events, after);
    return (unread.bytes == 1 ? QStringLiteral("%1 after the last event was not read")
                              : QStringLiteral("%1 after the last event were not read"))
        .arg(bytes);
}

bool SavingOverUnreadPart(const UnreadPart& unread, const QString& path)
{
    return !unread.file.isEmpty() && !path.isEmpty() &&
           (unread.file == path || QFileInfo(unread.file) == QFileInfo(path));
}

bool LoadHistoryFile(DocumentContext& document, const QString& path)
{
    const auto* library = exportsOrTell(document);
    if (!library)
        return false;
    offerToRestoreInterruptedSave(document, *library, path);
    document.state.Unread = {};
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
        const qint64 eventsRead = static_cast<qint64>(events.size());
        UnreadPart unread =
            eventsRead == eventCount ? readUnreadPart(*library, path, eventCount) : UnreadPart{};
        document.list.appendEvents(std::move(events));
        document.view.listMatchesFile();
        const bool damaged = library->closeReading() == CHRONEL_DAMAGED;
        showLoaded(document, path, eventCount, damaged);
        if (damaged || eventsRead < eventCount) {
            unread = damagedPart(path, eventsRead, eventCount);
            document.platform.showMessage(damagedFileMessage(path, eventsRead, eventCount));
        } else if (!unread.file.isEmpty()) {
            document.platform.showMessage(unreadPartMessage(unread));
        }
        document.state.Unread = unread;
        if (reader.textsWereCut())
            document.platform.showMessage(shortenedTextsMessage(path, reader.textsWereLost()));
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
            writer.write(document.list.events()[row]);
        document.platform.setWaitPointer(false);
        document.view.setSaveCommandsEnabled(true);
        document.view.setStatusText({});
    }
    if (const int32_t closed = library->closeWriting(); closed < 0) {
        const int error = errno;
        QString message = withReason(couldNotSave, error);
        if (closed == CHRONEL_LEFT_DAMAGED)
            message += u'\r' + leftDamagedText(*library);
        document.platform.showMessage(message);
        return false;
    }
    if (SavingOverUnreadPart(document.state.Unread, path))
        document.state.Unread = {};
    document.view.showAndActivate();
    // Typing in the edit panel that was not accepted is not in the file: it stays to be asked
    // about, so DetailsSaved keeps its value.
    document.state.FileChanged = false;
    document.view.listMatchesFile();
    return true;
}
