// Speed and memory of the editor's event list on one full history file (65,535 events of
// everyday texts in no particular order), each set against the library alone on the same events.
// Times are wall-clock milliseconds; the *_cpu figures are the thread's CPU time, which a busy
// machine disturbs less.
//
// "document_load" times LoadHistoryFile into the list and, taking turns with it, a read of the
// same file through the exports: load_to_library_read.
// "document_save" times SaveHistoryFile of the loaded list, the library's close with its sync
// to disk included, and in turns the same events written through the exports, close included:
// save_to_library_write. The close is also timed apart (close_ms, library_close_ms), and the
// *_before_close ratio compares the two writes without it. The save's close lies between its
// last word to the window before the close and its call to show the window after it.
// "document_sort/<column>" times sortBy on one column from the file's order, restored by a load
// before each sort; that load is timed too: sort_to_load.
// "document_list_memory" loads the file once into an empty list: the heap's growth against the
// bytes of all texts of all rows in the file's code page, dates and sort key included.
#include "bench_support.h"
#include "chronel_library.h"
#include "code_page.h"
#include "document_state.h"
#include "document_view.h"
#include "event_list_model.h"
#include "history_file.h"
#include "scripted_platform_services.h"

#include <array>
#include <benchmark/benchmark.h>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct EventRecord
{
    std::string title, place, notes, source;
    std::array<int32_t, 3> start;
    std::array<int32_t, 3> end;
};

// Events with texts of everyday length cut from prose at random places, and random dates.
class EventMaker
{
public:
    EventRecord next()
    {
        const int32_t year = between(1000, 2020);
        return {text(kRealistic.title),
                text(kRealistic.place),
                text(kRealistic.notes),
                text(kRealistic.source),
                {year, between(1, 12), between(1, 28)},
                endAfter(year)};
    }

private:
    int32_t between(int32_t low, int32_t high)
    {
        return low + static_cast<int32_t>(random_() % static_cast<uint32_t>(high - low + 1));
    }

    // A quarter either side of the nominal length. Texts start where a word does: loading drops
    // leading spaces, and the list must save the very events the library writes.
    std::string text(std::size_t nominal)
    {
        const auto length =
            static_cast<std::size_t>(between(static_cast<int32_t>(nominal - nominal / 4),
                                             static_cast<int32_t>(nominal + nominal / 4)));
        const auto offset = static_cast<std::size_t>(between(0, 1000));
        std::string text = proseOfLength(length, offset);
        return text.front() == ' ' ? proseOfLength(length, offset + 1) : text;
    }

    // No end date, a month and year, or a whole date, a few years after the start at most.
    std::array<int32_t, 3> endAfter(int32_t startYear)
    {
        switch (between(0, 2)) {
        case 0:
            return {0, 0, 0};
        case 1:
            return {startYear + between(0, 5), between(1, 12), 0};
        default:
            return {startYear + between(0, 5), between(1, 12), between(1, 28)};
        }
    }

    std::mt19937 random_{1850};
};

// A window that shows nothing. It notes when the routines last spoke to it, which brackets the
// library's close within a save.
class QuietView : public DocumentView
{
public:
    Moment lastStatusText;
    Moment activated;

    void setCaption(const QString&) override {}
    void setStatusText(const QString&) override { lastStatusText = Moment::now(); }
    void showStatusNote(const QString&) override {}
    void setSaveCommandsEnabled(bool) override {}
    void showAndActivate() override { activated = Moment::now(); }
};

// The time of a whole write and of its close alone.
struct WriteTimes
{
    Elapsed whole;
    Elapsed close;

    Elapsed beforeClose() const { return {whole.wall - close.wall, whole.cpu - close.cpu}; }
    WriteTimes& operator+=(const WriteTimes& other)
    {
        whole += other.whole;
        close += other.close;
        return *this;
    }
};

std::string contentsOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The events, the file the library wrote of them, and a document to load it into, made once.
class DocumentBench
{
public:
    static DocumentBench& instance()
    {
        static DocumentBench bench;
        return bench;
    }

    const std::string& filePath() const { return filePath_; }
    EventListModel& list() { return list_; }

    // Loads the file into `list`; false unless every event arrived without a message.
    bool load(EventListModel& list)
    {
        DocumentContext document{list, state_, view_, platform_, library_};
        return LoadHistoryFile(document, QString::fromStdString(filePath_)) &&
               platform_.messages.isEmpty() && list.count() == kEventCount;
    }
    bool load() { return load(list_); }

    std::optional<WriteTimes> save(const std::string& path)
    {
        const Moment start = Moment::now();
        const bool saved = SaveHistoryFile(document_, QString::fromStdString(path));
        const Moment end = Moment::now();
        if (!saved || !platform_.messages.isEmpty())
            return std::nullopt;
        return WriteTimes{end - start, view_.activated - view_.lastStatusText};
    }

    std::optional<WriteTimes> writeThroughLibrary(const std::string& path)
    {
        const Moment start = Moment::now();
        if (!writeEventsUntilClose(path, [this](int32_t index) { return fieldsOf(index); }))
            return std::nullopt;
        const Moment closeStart = Moment::now();
        const bool closed = close_ChronelOut() == 0;
        const Moment end = Moment::now();
        if (!closed)
            return std::nullopt;
        return WriteTimes{end - start, end - closeStart};
    }

private:
    DocumentBench()
    {
        EventMaker maker;
        events_.reserve(kEventCount);
        for (int32_t index = 0; index < kEventCount; ++index)
            events_.push_back(maker.next());
        if (!writeThroughLibrary(filePath_))
            throw std::runtime_error("cannot write the document benchmark file");
    }

    EventFields fieldsOf(int32_t index)
    {
        EventRecord& event = events_[static_cast<std::size_t>(index)];
        // The editor keeps no sub-tags and saves them empty.
        noSubTag_[0] = '\0';
        return {event.title.data(), event.place.data(), event.notes.data(), event.source.data(),
                noSubTag_,          event.start,        event.end};
    }

    std::vector<EventRecord> events_;
    char noSubTag_[1] = {};
    std::string filePath_ = benchFolder().file("document.hst");
    ScriptedPlatformServices platform_{QString::fromStdString(benchFolder().file(""))};
    EventListModel list_;
    DocumentState state_;
    QuietView view_;
    ChronelLibrary library_{platform_};
    DocumentContext document_{list_, state_, view_, platform_, library_};
};

void loadDocument(benchmark::State& state)
{
    DocumentBench& bench = DocumentBench::instance();
    std::vector<char> buffers(5 * kReadBufferSize);
    const auto readThroughLibrary = [&] {
        return timeOf([&] { return readThroughExports(bench.filePath(), buffers); });
    };
    // The warm-up brings the file into the page cache and loads the library.
    if (!bench.load() || !readThroughLibrary()) {
        state.SkipWithError("cannot load the benchmark file");
        return;
    }
    Elapsed load, libraryRead;
    TakingTurns turns;
    for (auto _ : state) {
        std::optional<Elapsed> loaded, read;
        turns.run([&] { loaded = timeOf([&] { return bench.load(); }); },
                  [&] { read = readThroughLibrary(); });
        if (!loaded || !read) {
            state.SkipWithError("cannot load the benchmark file");
            return;
        }
        state.SetIterationTime(loaded->wall);
        load += *loaded;
        libraryRead += *read;
        noteTargetRatio("load_to_library_read_cpu", loaded->cpu / read->cpu);
    }
    reportAgainst(state, "load_to_library_read", "library_read", load, libraryRead);
}

void saveDocument(benchmark::State& state)
{
    DocumentBench& bench = DocumentBench::instance();
    const std::string savePath = benchFolder().file("document-saved.hst");
    const std::string writePath = benchFolder().file("library-written.hst");
    // The warm-up shows that the list saves the very bytes the library writes of the events.
    if (!bench.load() || !bench.save(savePath) || !bench.writeThroughLibrary(writePath) ||
        contentsOf(savePath) != contentsOf(writePath)) {
        state.SkipWithError("cannot save, or the saved file differs from the library's");
        return;
    }
    WriteTimes save, libraryWrite;
    TakingTurns turns;
    for (auto _ : state) {
        std::optional<WriteTimes> saved, written;
        turns.run([&] { saved = bench.save(savePath); },
                  [&] { written = bench.writeThroughLibrary(writePath); });
        if (!saved || !written) {
            state.SkipWithError("cannot save the benchmark file");
            return;
        }
        state.SetIterationTime(saved->whole.wall);
        save += *saved;
        libraryWrite += *written;
        noteTargetRatio("save_to_library_write_before_close_cpu",
                        saved->beforeClose().cpu / written->beforeClose().cpu);
    }
    reportAgainst(state, "save_to_library_write", "library_write", save.whole, libraryWrite.whole);
    state.counters["close_ms"] = perIteration(save.close.wall);
    state.counters["library_close_ms"] = perIteration(libraryWrite.close.wall);
    state.counters["save_to_library_write_before_close"] =
        save.beforeClose().wall / libraryWrite.beforeClose().wall;
    state.counters["save_to_library_write_before_close_cpu"] =
        save.beforeClose().cpu / libraryWrite.beforeClose().cpu;
}

struct SortColumn
{
    const char* name;
    int column;
};

void sortDocument(benchmark::State& state, SortColumn column)
{
    DocumentBench& bench = DocumentBench::instance();
    Elapsed load, sort;
    for (auto _ : state) {
        const auto loaded = timeOf([&] { return bench.load(); });
        if (!loaded) {
            state.SkipWithError("cannot load the benchmark file");
            return;
        }
        const auto sorted = timeOf([&] {
            bench.list().sortBy(column.column, Qt::AscendingOrder);
            return true;
        });
        state.SetIterationTime(sorted->wall);
        load += *loaded;
        sort += *sorted;
        noteTargetRatio(std::string("sort_to_load_cpu/") + column.name, sorted->cpu / loaded->cpu);
    }
    reportAgainst(state, "sort_to_load", "load", sort, load);
}

// Bytes in use on the heap, the large blocks malloc maps on their own included.
std::size_t heapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::size_t textBytesOf(const EventListModel& list)
{
    std::size_t bytes = 0;
    for (const HistoryEvent& event : list.events()) {
        for (int field = 0; field < HistoryEvent::FieldCount; ++field) {
            const QString text = event.text(static_cast<HistoryEvent::Field>(field));
            bytes += static_cast<std::size_t>(CodePage::fromUnicode(text).size());
        }
    }
    return bytes;
}

void measureListMemory(benchmark::State& state)
{
    DocumentBench& bench = DocumentBench::instance();
    // The first load pays for what stays allocated once: the library, the locale's data.
    if (!bench.load()) {
        state.SkipWithError("cannot load the benchmark file");
        return;
    }
    EventListModel list;
    std::size_t heapGrowth = 0;
    for (auto _ : state) {
        list.removeAllRows();
        const std::size_t before = heapInUse();
        if (!bench.load(list)) {
            state.SkipWithError("cannot load the benchmark file");
            return;
        }
        heapGrowth = heapInUse() - before;
    }
    const std::size_t textBytes = textBytesOf(list);
    state.counters["heap_bytes"] = static_cast<double>(heapGrowth);
    state.counters["text_bytes"] = static_cast<double>(textBytes);
    state.counters["heap_bytes_per_row"] = static_cast<double>(heapGrowth) / kEventCount;
    state.counters["text_bytes_per_row"] = static_cast<double>(textBytes) / kEventCount;
    state.counters["bytes_per_text_byte"] =
        static_cast<double>(heapGrowth) / static_cast<double>(textBytes);
    noteTargetRatio("bytes_per_text_byte", state.counters["bytes_per_text_byte"]);
}

constexpr SortColumn kSortColumns[] = {
    {"title", 0}, {"place", 3}, {"notes", 4}, {"source", 5}, {"start_date_key", 8}};

} // namespace

void registerDocumentBenchmarks()
{
    // Two seconds of timed work each: several rounds even on a busy machine.
    constexpr double kMinSeconds = 2.0;
    benchmark::RegisterBenchmark("document_load", loadDocument)
        ->UseManualTime()
        ->MinTime(kMinSeconds)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("document_save", saveDocument)
        ->UseManualTime()
        ->MinTime(kMinSeconds)
        ->Unit(benchmark::kMillisecond);
    for (const SortColumn& sort : kSortColumns) {
        benchmark::RegisterBenchmark((std::string("document_sort/") + sort.name).c_str(),
                                     sortDocument, sort)
            ->UseManualTime()
            ->MinTime(kMinSeconds)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("document_list_memory", measureListMemory)->Iterations(1);
}
