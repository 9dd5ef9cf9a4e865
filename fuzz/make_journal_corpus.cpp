// Writes the recovery journal fuzzer's seed files, each a journal as a window writes it.
//
// Usage: journal_make_corpus FOLDER (the folder must exist; files of the same names are replaced)
#include "journal_format.h"

#include <QFile>
#include <cstdio>

namespace {

// An event as a file gave it (its dates as stored, a place stored with outer blanks, an empty
// note record), or as the editor made it.
HistoryEvent event(const QString& title, bool fromFile)
{
    EventFileBytes stored;
    stored.afterPlace = {1, 2, 3, 4, 5, 6, 7, 8};
    HistoryEvent::StoredTexts storedTexts;
    if (fromFile) {
        // Only the place bit is set. Its stored text keeps the blanks, while the displayed place
        // is plain "Dublin".
        stored.storedTexts = 1 << HistoryEvent::Place;
        stored.emptyNote = true;
        storedTexts[HistoryEvent::Place] = "  Dublin ";
    }
    // Both kinds start on 1950-01-01: a file event from its stored values, an edited one as typed.
    // Both have an empty end date.
    const EventDate start = fromFile ? EventDate::fromStored({18263, 0, 0}, 1950, 1, 1)
                                     : EventDate::typedAs({1950, 1, 1});
    return HistoryEvent(
        HistoryEvent::Texts{title, QStringLiteral("Dublin"), QString(), QString(), QString()},
        start, EventDate(), stored, storedTexts);
}

bool write(const QString& folder, const char* name, const QByteArray& bytes)
{
    QFile file(folder + u'/' + QLatin1StringView(name));
    // This is true only when the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    using Kind = ListStepRecord::Kind;
    JournalBase base;
    base.time = 1'700'000'000'000;
    base.path = QStringLiteral("/home/ann/Irish history.hst");
    base.identity = {true, 2049, 77, 300, 1'700'000'000, 5};
    base.clean = true;
    // One event is as a file gave it and one is as the editor made it, with a title outside ASCII.
    const std::vector<HistoryEvent> events = {event(QStringLiteral("Battle"), true),
                                              event(QStringLiteral("Łódź"), false)};
    // This is the whole of base_only.journal, and every_step.journal starts with it.
    const QByteArray start = JournalFormat::start() + JournalFormat::baseRecord(base, events);

    // These steps meet the reader fuzzer's shapes. Each Accept has one event. The Delete has
    // position 2, a before event and no events. The Import brings events and no before event. Undo
    // and Resort carry neither.
    std::vector<ListStepRecord> steps(6);
    steps[0] = {Kind::Accept, {}, -1, {event(QStringLiteral("Added"), false)}, {}, 3};
    steps[1] = {Kind::Accept,
                {0, Qt::AscendingOrder, true},
                1,
                {event(QStringLiteral("Changed"), false)},
                events[0],
                2};
    steps[2] = {Kind::Delete, {0, Qt::AscendingOrder, true}, 2, {}, events[1], -1};
    steps[3] = {Kind::Import, {0, Qt::AscendingOrder, true}, -1, events, {}, -1};
    steps[4] = {Kind::Undo, {0, Qt::AscendingOrder, true}, -1, {}, {}, -1};
    steps[5] = {Kind::Resort, {3, Qt::DescendingOrder, true}, -1, {}, {}, -1};
    QByteArray all = start;
    for (const ListStepRecord& step : steps)
        all += JournalFormat::stepRecord(step, base.time + 1000);

    // The base is written again, not clean, with 5 earlier changes, no path and no events.
    base.clean = false;
    base.changesBefore = 5;
    base.path.clear();
    const QByteArray snapshot = JournalFormat::start() + JournalFormat::baseRecord(base, {});

    // The && stops at the first failed write, so the later files are not written.
    const bool written = write(folder, "base_only.journal", start) &&
                         write(folder, "every_step.journal", all) &&
                         write(folder, "empty_snapshot.journal", snapshot);
    if (!written)
        std::fprintf(stderr, "cannot write the seeds into %s\n", argv[1]);
    return written ? 0 : 1;
}
