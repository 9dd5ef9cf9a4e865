#include "history_summary.h"

#include "chronel_library.h"
#include "document_state.h"

#include <QFile>
#include <algorithm>

namespace {

// Set by the library's notice while a summary is read.
bool noticeWhileReading = false;

void noteNotice(const char*, const char*)
{
    noticeWhileReading = true;
}

class SummaryReader
{
public:
    explicit SummaryReader(const ChronelLibrary::Exports& library) : library_(library) {}

    // Reads every event the header counts; false at the first sign of damage.
    bool readEvents(int count)
    {
        for (eventsRead_ = 0; eventsRead_ < count; ++eventsRead_) {
            if (library_.getNextEvent() < 0)
                return false;
            // Texts are skipped: a buffer of one byte takes only their end.
            library_.getEventName(skipped_, sizeof skipped_);
            if (!readDate() || !readDate())
                return false;
            library_.getEventPlace(skipped_, sizeof skipped_);
            if (library_.getEventNote(skipped_, sizeof skipped_, skipped_, sizeof skipped_,
                                      skipped_, sizeof skipped_) < 0)
                return false;
        }
        return true;
    }

    int eventsRead() const { return eventsRead_; }
    int firstYear() const { return firstYear_; }
    int lastYear() const { return lastYear_; }

private:
    bool readDate()
    {
        int32_t year = 0, month = 0, day = 0;
        unsigned char dateType = 0, qualifier = 0;
        if (library_.getEventDate(&year, &month, &day, &dateType, &qualifier) < 0)
            return false;
        if (year > 0) {
            firstYear_ = firstYear_ == 0 ? year : std::min(firstYear_, year);
            lastYear_ = std::max(lastYear_, year);
        }
        return true;
    }

    const ChronelLibrary::Exports& library_;
    char skipped_[1] = {};
    int eventsRead_ = 0;
    int firstYear_ = 0;
    int lastYear_ = 0;
};

HistorySummary readSummary(const ChronelLibrary::Exports& library, const QString& path)
{
    using Kind = HistorySummary::Kind;
    const int32_t count = library.fnChronel(QFile::encodeName(path).constData());
    if (count < 0) {
        library.closeReading();
        return {count == CHRONEL_CANNOT_OPEN ? Kind::Unreadable : Kind::NotHistory};
    }
    SummaryReader reader(library);
    const bool whole = reader.readEvents(count);
    const bool closedWhole = library.closeReading() >= 0;
    if (!whole || !closedWhole || noticeWhileReading)
        return {Kind::Damaged, count};
    return {Kind::History, count, reader.firstYear(), reader.lastYear()};
}

// What the file holds that a list read from it would not: the events it counts that could not
// be read, or what stands past them.
UnreadPart readUnreadPart(const ChronelLibrary::Exports& library, const QString& path)
{
    const int32_t count = library.fnChronel(QFile::encodeName(path).constData());
    if (count < 0) {
        library.closeReading();
        return {};
    }
    SummaryReader reader(library);
    const bool whole = reader.readEvents(count);
    int32_t events = 0;
    int64_t bytes = 0;
    if (whole)
        library.getRestOfFile(&events, &bytes);
    const bool closedWhole = library.closeReading() >= 0;
    if (!whole || !closedWhole || noticeWhileReading)
        return {
            .file = path, .eventsRead = reader.eventsRead(), .eventCount = count, .damaged = true};
    if (events == 0 && bytes == 0)
        return {};
    return {
        .file = path, .eventsRead = count, .eventCount = count, .events = events, .bytes = bytes};
}

// Reads with the library's notices noted rather than shown.
template <typename Read> auto readQuietly(ChronelLibrary& library, Read read)
{
    QString error;
    const ChronelLibrary::Exports* exports = library.exports(error);
    noticeWhileReading = false;
    if (exports)
        exports->setNoticeHandler(&noteNotice);
    const auto result = read(exports);
    // Asking for the exports again puts back the handler that shows notices to the user.
    if (exports)
        library.exports(error);
    return result;
}

} // namespace

HistorySummary ReadHistorySummary(ChronelLibrary& library, const QString& path)
{
    return readQuietly(library, [&path](const ChronelLibrary::Exports* exports) {
        return exports ? readSummary(*exports, path)
                       : HistorySummary{HistorySummary::Kind::Unreadable};
    });
}

UnreadPart ReadUnreadPart(ChronelLibrary& library, const QString& path)
{
    return readQuietly(library, [&path](const ChronelLibrary::Exports* exports) {
        return exports ? readUnreadPart(*exports, path) : UnreadPart{};
    });
}
