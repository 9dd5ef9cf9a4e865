/*
 * Turns a list and its later changes into a journal: fixed start bytes, one base record holding
 * the whole list and the file it came from, then step records of one change each. Every record is
 * framed by its payload's length and checksum, so read stops at the first torn or damaged record
 * and keeps every step before it. Writer builds a record in one buffer, leaving the frame's place
 * at the front and filling it last. Reader takes fields in the same order and turns any overrun or
 * out-of-range value into failure.
 */
#include "journal_format.h"

#include <QStringEncoder>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {

// read refuses bytes that do not open with these; isJournal also accepts bytes that stop partway
// through them.
const QByteArray kStart = QByteArrayLiteral("AnnalexJournal1\n");
// The first payload byte names the record's kind, and readBase and readStep each refuse the
// other's kind.
constexpr quint8 kBaseRecord = 1;
constexpr quint8 kStepRecord = 2;
using JournalFormat::kFrameBytes;
// The fewest bytes an event takes: eight empty texts, two dates, the reserved bytes, the flags.
constexpr qsizetype kMinEventBytes = 8 * 4 + 2 * 6 + 8 + 4 + 1;
// An event's texts in the order a journal keeps them, the dates' display texts and the start
// date's key among them.
constexpr std::array<HistoryEvent::Field, 8> kJournalFields = {
    HistoryEvent::Title, HistoryEvent::StartDate, HistoryEvent::EndDate, HistoryEvent::Place,
    HistoryEvent::Notes, HistoryEvent::Source,    HistoryEvent::SortKey, HistoryEvent::SubTag};
// The flags byte: which date has its file's bytes, which has its parts written, whether bytes
// its file stored for some texts follow, and whether the file held an empty note record.
constexpr quint8 kStartStored = 1;
// Bits of one byte, so a flags value above kAllFlags has a bit no writer sets, and Reader::event
// fails on it.
constexpr quint8 kEndStored = 2;
constexpr quint8 kStartParts = 4;
constexpr quint8 kEndParts = 8;
constexpr quint8 kStoredTexts = 16;
constexpr quint8 kEmptyNote = 32;
constexpr quint8 kAllFlags = 63;

// Built at compile time: for each byte value, eight shifts, folding the constant in whenever the
// bit shifted out is set.
constexpr std::array<quint32, 256> crcTable()
{
    std::array<quint32, 256> table{};
    for (quint32 byte = 0; byte < 256; ++byte) {
        quint32 crc = byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        table[byte] = crc;
    }
    return table;
}

// Each byte indexes the table with the low byte of the running value; the same function seals
// records in Writer::record and checks them in nextRecord.
quint32 crc32(QByteArrayView bytes)
{
    static constexpr std::array<quint32, 256> kTable = crcTable();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = kTable[(crc ^ static_cast<quint8>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Numbers little-endian, texts as UTF-8 after their length in bytes. A base holds the whole list:
// the bytes are written in place, with no copy of a number or a text on the way.
class Writer
{
public:
    // The record's frame comes first, filled in once its payload is written.
    explicit Writer(qsizetype expectedBytes = 0)
    {
        // The frame is counted in; expectedBytes is only a guess, and grow enlarges past it.
        bytes_.reserve(kFrameBytes + expectedBytes);
        // Holds the frame's place, which record() later fills with length and checksum.
        grow(kFrameBytes);
    }

    void u8(quint8 value) { *grow(1) = static_cast<char>(value); }
    void flag(bool value) { u8(value ? 1 : 0); }
    void u32(quint32 value) { qToLittleEndian(value, grow(4)); }
    void u64(quint64 value) { qToLittleEndian(value, grow(8)); }
    // Signed numbers travel as their bits, and Reader casts them back the same way.
    void i32(qint32 value) { u32(static_cast<quint32>(value)); }
    void i64(qint64 value) { u64(static_cast<quint64>(value)); }
    // Length-prefixed bytes, read back by Reader::bytes.
    void block(QByteArrayView value)
    {
        u32(static_cast<quint32>(value.size()));
        raw(value);
    }
    void raw(QByteArrayView value)
    {
        // memcpy is skipped for an empty view, whose data pointer may be null.
        if (!value.isEmpty())
            std::memcpy(grow(value.size()), value.data(), static_cast<std::size_t>(value.size()));
    }
    void text(QStringView value)
    {
        // Kept as an offset, not a pointer, because the next grow may move the buffer.
        const qsizetype lengthAt = bytes_.size();
        grow(4);
        // The encoder's worst case is reserved, then the text is encoded straight into it.
        char* start = grow(utf8_.requiredSpace(value.size()));
        const char* end = utf8_.appendToBuffer(start, value);
        const qsizetype length = end - start;
        // Drops the reserved bytes the encoding did not use; a two-letter ASCII text keeps two
        // bytes whatever was reserved.
        bytes_.truncate(lengthAt + 4 + length);
        qToLittleEndian(static_cast<quint32>(length), bytes_.data() + lengthAt);
    }

    void sorting(const ListSorting& sorting)
    {
        // Descending and sorted go as 0 or 1 bytes; Reader::flag fails on any other byte.
        i32(sorting.column);
        flag(sorting.order == Qt::DescendingOrder);
        flag(sorting.sorted);
    }
    void date(const RawDate& date)
    {
        // Six bytes in all, the size kMinEventBytes counts for each date.
        i32(date.dayNumber);
        u8(date.type);
        u8(date.qualifier);
    }
    // Every date's parts are written, and a date as its file stored it has its bytes as well.
    void event(const HistoryEvent& event)
    {
        const EventDate& start = event.date(HistoryEvent::StartDate);
        const EventDate& end = event.date(HistoryEvent::EndDate);
        const DateChars shownStart = start.displayChars();
        const DateChars shownEnd = end.displayChars();
        const DateChars key = start.sortKeyChars();
        // The two date texts and the sort key come from the dates themselves, the other texts from
        // the event's fields.
        for (const HistoryEvent::Field field : kJournalFields) {
            switch (field) {
            case HistoryEvent::StartDate:
                text(shownStart.view());
                break;
            case HistoryEvent::EndDate:
                text(shownEnd.view());
                break;
            case HistoryEvent::SortKey:
                text(key.view());
                break;
            default:
                text(event.field(field));
            }
        }
        // A date with no stored bytes writes zeros in their place, keeping the layout fixed; the
        // flags byte tells the reader which to use.
        date(start.storedBytes().value_or(RawDate{}));
        date(end.storedBytes().value_or(RawDate{}));
        const EventFileBytes& stored = event.fileBytes();
        // Written with no length: Reader::fill takes exactly each array's size back.
        raw(QByteArrayView(reinterpret_cast<const char*>(stored.afterPlace.data()),
                           stored.afterPlace.size()));
        raw(QByteArrayView(reinterpret_cast<const char*>(stored.afterNote.data()),
                           stored.afterNote.size()));
        // This writer always sets both parts flags; dateOf's text fallback serves journals that
        // lack them.
        u8((start.storedBytes() ? kStartStored : 0) | (end.storedBytes() ? kEndStored : 0) |
           kStartParts | kEndParts | (stored.storedTexts != 0 ? kStoredTexts : 0) |
           (stored.emptyNote ? kEmptyNote : 0));
        // Start then end, three numbers each: 24 bytes.
        for (const EventDate& each : {start, end}) {
            i32(each.year());
            i32(each.month());
            i32(each.day());
        }
        // No storedTexts byte follows when nothing was stored; the kStoredTexts flag tells the
        // reader whether to expect it.
        if (stored.storedTexts == 0)
            return;
        u8(stored.storedTexts);
        // One block per field whose stored text exists, in field order; the reader picks fields by
        // the bits of storedTexts, so the two must agree.
        for (int field = 0; field < HistoryEvent::kTextFieldCount; ++field) {
            if (const auto bytes = event.storedText(static_cast<HistoryEvent::Field>(field)))
                block(*bytes);
        }
    }
    void events(const std::vector<HistoryEvent>& events)
    {
        // Reader::events checks this count against the bytes left.
        u32(static_cast<quint32>(events.size()));
        for (const HistoryEvent& each : events)
            event(each);
    }

    // The payload written, framed as a record.
    QByteArray record()
    {
        const QByteArrayView payload = QByteArrayView(bytes_).sliced(kFrameBytes);
        // Length at offset 0 and checksum at offset 4, little-endian, as nextRecord reads them.
        qToLittleEndian(static_cast<quint32>(payload.size()), bytes_.data());
        qToLittleEndian(crc32(payload), bytes_.data() + 4);
        // Moves the buffer out, so each Writer gives one record.
        return std::move(bytes_);
    }

private:
    // Room for `size` more bytes at the end: where they start.
    char* grow(qsizetype size)
    {
        // Doubling keeps a long run of small appends from reallocating each time: with capacity
        // 100 and 98 used, growing by 4 reserves 200.
        const qsizetype used = bytes_.size();
        if (bytes_.capacity() < used + size)
            bytes_.reserve(std::max(2 * bytes_.capacity(), used + size));
        bytes_.resize(used + size);
        return bytes_.data() + used;
    }

    QByteArray bytes_;
    QStringEncoder utf8_{QStringEncoder::Utf8};
};

// Reads what a Writer wrote. Reading past the end, or a value out of its range, marks the
// reader failed; from then on it gives zeros, and what was read is thrown away.
class Reader
{
public:
    // Only views the bytes, which must outlive the reader.
    explicit Reader(QByteArrayView bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return bytes_.isEmpty(); }
    void fail() { ok_ = false; }

    quint8 u8()
    {
        // After a failure take gives an empty view, so this yields 0.
        const QByteArrayView byte = take(1);
        return byte.isEmpty() ? 0 : static_cast<quint8>(byte.front());
    }
    bool flag()
    {
        const quint8 value = u8();
        if (value > 1)
            fail();
        return value == 1;
    }
    quint32 u32() { return static_cast<quint32>(number(4)); }
    quint64 u64() { return number(8); }
    qint32 i32() { return static_cast<qint32>(u32()); }
    qint64 i64() { return static_cast<qint64>(u64()); }
    // A length larger than the bytes left fails the reader.
    QByteArrayView bytes() { return take(u32()); }
    QString text() { return QString::fromUtf8(bytes()); }

    ListSorting sorting()
    {
        ListSorting sorting;
        sorting.column = i32();
        sorting.order = flag() ? Qt::DescendingOrder : Qt::AscendingOrder;
        sorting.sorted = flag();
        return sorting;
    }
    RawDate date()
    {
        RawDate date;
        date.dayNumber = i32();
        date.type = u8();
        date.qualifier = u8();
        return date;
    }
    HistoryEvent event()
    {
        // Read in kJournalFields order, the order Writer::event writes them.
        std::array<QString, kJournalFields.size()> texts;
        for (QString& text : texts)
            text = this->text();
        const RawDate startBytes = date();
        const RawDate endBytes = date();
        EventFileBytes stored;
        // Too few bytes leave the array as it was and fail the reader.
        fill(stored.afterPlace);
        fill(stored.afterNote);
        const quint8 flags = u8();
        if (flags > kAllFlags)
            fail();
        stored.emptyNote = flags & kEmptyNote;
        // Finds a field's slot in kJournalFields: Place, fourth in that array, is texts[3].
        const auto textOf = [&texts](HistoryEvent::Field field) -> const QString& {
            return texts[std::find(kJournalFields.begin(), kJournalFields.end(), field) -
                         kJournalFields.begin()];
        };
        const EventDate start = dateOf(flags & kStartStored, startBytes, flags & kStartParts,
                                       textOf(HistoryEvent::StartDate));
        const EventDate end =
            dateOf(flags & kEndStored, endBytes, flags & kEndParts, textOf(HistoryEvent::EndDate));
        // The stored-text byte and its blocks are read only when the flag says they were written.
        const HistoryEvent::StoredTexts storedTexts =
            (flags & kStoredTexts) ? this->storedTexts(stored) : HistoryEvent::StoredTexts{};
        // Five of the eight texts go into the event as texts; the two date texts serve dateOf.
        return HistoryEvent({textOf(HistoryEvent::Title), textOf(HistoryEvent::Place),
                             textOf(HistoryEvent::Notes), textOf(HistoryEvent::Source),
                             textOf(HistoryEvent::SubTag)},
                            start, end, stored, storedTexts);
    }
    std::vector<HistoryEvent> events()
    {
        // kMinEventBytes is 57, so with 570 bytes left any count above 10 fails.
        const quint32 count = u32();
        // Each event takes some bytes: a count larger than the bytes left is a lie.
        if (count > static_cast<quint64>(bytes_.size()) / kMinEventBytes) {
            fail();
            return {};
        }
        std::vector<HistoryEvent> events;
        // The reservation is capped at 65536 events; more are still added as they are read.
        events.reserve(std::min<quint32>(count, 1u << 16));
        // Stops at the first failure; the caller throws the events away once ok() is false.
        for (quint32 index = 0; index < count && ok_; ++index)
            events.push_back(event());
        return events;
    }

private:
    // The bytes a file stored for the texts marked in the next byte, each as a block.
    HistoryEvent::StoredTexts storedTexts(EventFileBytes& stored)
    {
        // A zero byte, or bits past the text fields, fails the reader.
        stored.storedTexts = u8();
        if (stored.storedTexts == 0 || stored.storedTexts >> HistoryEvent::kTextFieldCount != 0)
            fail();
        HistoryEvent::StoredTexts texts;
        for (int field = 0; field < HistoryEvent::kTextFieldCount; ++field) {
            if (stored.textStored(field))
                texts[field] = bytes();
        }
        return texts;
    }
    // A date's parts as written. A journal from before every date had its parts written gives
    // some dates only their display texts, which are read back.
    EventDate dateOf(bool stored, const RawDate& bytes, bool hasParts, const QString& shown)
    {
        StoredDate parts;
        if (hasParts) {
            parts.year = i32();
            parts.month = i32();
            parts.day = i32();
        } else {
            // Dates whose text cannot be read back get a default StoredDate.
            parts = ReadDateText(shown).value_or(StoredDate{});
        }
        // A date with its file's bytes keeps them; any other is built from its parts alone.
        return stored ? EventDate::fromStored(bytes, parts.year, parts.month, parts.day)
                      : EventDate::typedAs(parts);
    }

    QByteArrayView take(quint64 size)
    {
        // Once failed, every later take fails too; the size is compared as 64 bits, so any u32
        // length is checked without wrapping.
        if (!ok_ || size > static_cast<quint64>(bytes_.size())) {
            fail();
            return {};
        }
        const QByteArrayView taken = bytes_.first(static_cast<qsizetype>(size));
        bytes_ = bytes_.sliced(static_cast<qsizetype>(size));
        return taken;
    }
    quint64 number(int size)
    {
        // Assembled from the last byte down: bytes 01 02 00 00 give 513; a failed take gives 0.
        const QByteArrayView bytes = take(static_cast<quint64>(size));
        quint64 value = 0;
        for (qsizetype index = bytes.size(); index-- > 0;)
            value = value << 8 | static_cast<quint8>(bytes[index]);
        return value;
    }
    template <std::size_t N> void fill(std::array<unsigned char, N>& out)
    {
        const QByteArrayView bytes = take(N);
        if (bytes.size() == static_cast<qsizetype>(N))
            std::memcpy(out.data(), bytes.data(), N);
    }

    QByteArrayView bytes_;
    bool ok_ = true;
};

// The next record's payload, or nothing when the bytes left hold no whole, undamaged record.
std::optional<QByteArrayView> nextRecord(QByteArrayView& bytes)
{
    // Fewer bytes than a frame fail this reader, so the subtraction below is only reached with a
    // whole frame present.
    Reader frame(bytes.first(std::min(bytes.size(), kFrameBytes)));
    const quint32 length = frame.u32();
    const quint32 checksum = frame.u32();
    // A length past the bytes left means a torn record.
    if (!frame.ok() || length > static_cast<quint64>(bytes.size() - kFrameBytes))
        return std::nullopt;
    const QByteArrayView payload = bytes.sliced(kFrameBytes, length);
    if (crc32(payload) != checksum)
        return std::nullopt;
    // The caller's view moves past the record only when it is whole and its checksum matches.
    bytes = bytes.sliced(kFrameBytes + length);
    return payload;
}

// Fields in the order baseRecord writes them.
std::optional<std::pair<JournalBase, std::vector<HistoryEvent>>> readBase(QByteArrayView payload)
{
    Reader in(payload);
    if (in.u8() != kBaseRecord)
        return std::nullopt;
    JournalBase base;
    base.time = in.i64();
    base.path = in.text();
    FileIdentity& identity = base.identity;
    identity.exists = in.flag();
    identity.device = in.u64();
    identity.inode = in.u64();
    identity.size = in.i64();
    identity.modifiedSeconds = in.i64();
    identity.modifiedNanoseconds = in.i64();
    base.readOnly = in.flag();
    base.clean = in.flag();
    base.changesBefore = in.i32();
    base.sorting = in.sorting();
    base.header.text = in.bytes().toByteArray();
    for (unsigned char& byte : base.header.reserved)
        byte = in.u8();
    std::vector<HistoryEvent> events = in.events();
    // The payload must be used up exactly; bytes left over count as damage.
    if (!in.ok() || !in.atEnd() || base.changesBefore < 0)
        return std::nullopt;
    return std::pair{std::move(base), std::move(events)};
}

// Which steps carry which parts: anything else is damage.
bool isWellFormed(const ListStepRecord& step)
{
    using Kind = ListStepRecord::Kind;
    // Steps that may carry neither events nor a before event.
    const bool noEvents = step.events.empty() && !step.before;
    switch (step.kind) {
    case Kind::Accept:
        // Accept carries exactly one event, and has a before event exactly when position is not
        // -1: position 3 needs one, -1 must have none.
        return step.events.size() == 1 && step.position >= -1 &&
               (step.position == -1) == !step.before;
    case Kind::Delete:
        // Delete carries the removed event as before and a position of at least 1.
        return step.events.empty() && step.position >= 1 && step.before;
    case Kind::Import:
        // Import carries at least one event and no before event.
        return !step.events.empty() && !step.before;
    case Kind::Undo:
    case Kind::Redo:
    case Kind::Resort:
        return noEvents;
    }
    return false;
}

// time is set as soon as it is read; callers use it only when a step is returned.
std::optional<ListStepRecord> readStep(QByteArrayView payload, qint64& time)
{
    Reader in(payload);
    if (in.u8() != kStepRecord)
        return std::nullopt;
    time = in.i64();
    ListStepRecord step;
    const quint8 kind = in.u8();
    // Resort is the highest kind this accepts.
    if (kind > static_cast<quint8>(ListStepRecord::Kind::Resort))
        return std::nullopt;
    step.kind = static_cast<ListStepRecord::Kind>(kind);
    step.sorting = in.sorting();
    step.position = in.i32();
    step.shownPosition = in.i32();
    // A 0 or 1 byte tells whether a before event follows.
    if (in.flag())
        step.before = in.event();
    step.events = in.events();
    if (!in.ok() || !in.atEnd() || !isWellFormed(step))
        return std::nullopt;
    return step;
}

} // namespace

namespace JournalFormat {

QByteArray start()
{
    return kStart;
}

bool isJournal(QByteArrayView bytes)
{
    // Bytes that stop partway through the start also count as a journal.
    return bytes.startsWith(kStart) || QByteArrayView(kStart).startsWith(bytes);
}

QByteArray baseRecord(const JournalBase& base, const std::vector<HistoryEvent>& events)
{
    // Most events take less than this.
    constexpr qsizetype kTypicalEventBytes = 256;
    // Only a first reservation; grow enlarges the buffer when events run larger.
    Writer out(static_cast<qsizetype>(events.size()) * kTypicalEventBytes);
    out.u8(kBaseRecord);
    out.i64(base.time);
    out.text(base.path);
    const FileIdentity& identity = base.identity;
    out.flag(identity.exists);
    out.u64(identity.device);
    out.u64(identity.inode);
    out.i64(identity.size);
    out.i64(identity.modifiedSeconds);
    out.i64(identity.modifiedNanoseconds);
    out.flag(base.readOnly);
    out.flag(base.clean);
    out.i32(base.changesBefore);
    out.sorting(base.sorting);
    out.block(base.header.text);
    out.raw(QByteArrayView(reinterpret_cast<const char*>(base.header.reserved.data()),
                           base.header.reserved.size()));
    out.events(events);
    return out.record();
}

QByteArray stepRecord(const ListStepRecord& step, qint64 time)
{
    Writer out;
    out.u8(kStepRecord);
    out.i64(time);
    out.u8(static_cast<quint8>(step.kind));
    out.sorting(step.sorting);
    out.i32(step.position);
    out.i32(step.shownPosition);
    out.flag(step.before.has_value());
    if (step.before)
        out.event(*step.before);
    out.events(step.events);
    return out.record();
}

// Frames a payload as it stands, adding no kind byte.
QByteArray framed(QByteArrayView payload)
{
    Writer frame(payload.size());
    frame.raw(payload);
    return frame.record();
}

std::optional<JournalContents> read(QByteArrayView bytes)
{
    if (!bytes.startsWith(kStart))
        return std::nullopt;
    bytes = bytes.sliced(kStart.size());
    const auto basePayload = nextRecord(bytes);
    if (!basePayload)
        return std::nullopt;
    auto base = readBase(*basePayload);
    if (!base)
        return std::nullopt;
    JournalContents contents;
    contents.base = std::move(base->first);
    contents.events = std::move(base->second);
    // The count goes on from the base's changesBefore, which readBase has checked is not negative.
    contents.changes = contents.base.changesBefore;
    contents.lastTime = contents.base.time;
    // Stops at the first torn, damaged or ill-formed record; whatever follows it is ignored.
    while (const auto payload = nextRecord(bytes)) {
        qint64 time = 0;
        auto step = readStep(*payload, time);
        if (!step)
            break;
        // Resort steps do not count as changes, and the count stops at the largest int instead of
        // overflowing.
        if (step->kind != ListStepRecord::Kind::Resort &&
            contents.changes < std::numeric_limits<int>::max())
            ++contents.changes;
        contents.lastTime = time;
        contents.steps.push_back(std::move(*step));
    }
    return contents;
}

} // namespace JournalFormat
