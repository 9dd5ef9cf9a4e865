/*
 * Holds the helpers every benchmark shares: a prose cutter for texts of set lengths, paired wall
 * and thread-CPU timing, counters that set measured work against a partner, one scratch folder,
 * and writing and reading events through the library's exports. The folder and the noted ratios
 * live in function-local statics, so each is made on first use and kept for the whole program.
 * Benchmarks call noteTargetRatio while they run, and main calls printTargetRatios once after all
 * of them, so the table sees every value noted.
 */
#include "bench_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

// Walks the prose in a circle from `offset`, so any offset is valid: an offset of kProse.size()
// gives the same text as 0, and a length of 0 gives an empty string.
std::string proseOfLength(std::size_t length, std::size_t offset)
{
    static const std::string kProse =
        "In the spring the river rose over the town walls and the council met at the abbey to "
        "decide on new dykes.\r\nThe chronicle names the masons, the cost and the days of work. ";
    std::string text;
    text.reserve(length);
    for (std::size_t i = 0; i < length; ++i)
        text.push_back(kProse[(offset + i) % kProse.size()]);
    // Swapping the trailing space for a full stop keeps the length exact; the empty check keeps
    // back() off an empty string.
    if (!text.empty() && text.back() == ' ')
        text.back() = '.';
    return text;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

Moment Moment::now()
{
    // Only the calling thread's CPU time, as seconds plus nanoseconds scaled: 2 s and 500,000,000
    // ns give 2.5.
    timespec cpu{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return {Clock::now(),
            static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9};
}

Elapsed& Elapsed::operator+=(const Elapsed& other)
{
    wall += other.wall;
    cpu += other.cpu;
    return *this;
}

Elapsed operator-(const Moment& end, const Moment& start)
{
    return {std::chrono::duration<double>(end.wall - start.wall).count(),
            end.cpuSeconds - start.cpuSeconds};
}

benchmark::Counter perIteration(double seconds)
{
    // kAvgIterations divides by the iteration count, so 0.5 s over 10 iterations shows as 50 ms.
    return benchmark::Counter(seconds * 1e3, benchmark::Counter::kAvgIterations);
}

void reportAgainst(benchmark::State& state, const std::string& ratio, const std::string& partner,
                   const Elapsed& measured, const Elapsed& partnerTime)
{
    // Ratios are taken from the totals of all iterations, not averaged per round.
    state.counters["cpu_ms"] = perIteration(measured.cpu);
    state.counters[partner + "_ms"] = perIteration(partnerTime.wall);
    state.counters[partner + "_cpu_ms"] = perIteration(partnerTime.cpu);
    state.counters[ratio] = measured.wall / partnerTime.wall;
    state.counters[ratio + "_cpu"] = measured.cpu / partnerTime.cpu;
}

BenchFolder::BenchFolder()
{
    // mkdtemp overwrites the trailing XXXXXX in place, so `pattern` ends up naming the folder it
    // created; that needs a writable buffer, hence data().
    std::string pattern = fs::temp_directory_path() / "annalex-bench-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw fs::filesystem_error("cannot create the benchmark folder", pattern,
                                   std::make_error_code(std::errc::io_error));
    path_ = pattern;
}

BenchFolder::~BenchFolder()
{
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is left behind silently.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

BenchFolder& benchFolder()
{
    // Made on first call and destroyed at exit, which removes the folder with every benchmark file
    // in it.
    static BenchFolder folder;
    return folder;
}

void writeEventFields(const EventFields& event)
{
    // Each event opens with Chronel_writeNextEvent; its fields follow in the order the writer
    // takes them, the start date before the end date.
    Chronel_writeNextEvent();
    Chronel_writeEventName(event.title);
    Chronel_writeEventDate(event.start[0], event.start[1], event.start[2], 0, 0);
    Chronel_writeEventDate(event.end[0], event.end[1], event.end[2], 0, 0);
    Chronel_writeEventPlace(event.place);
    Chronel_writeEventNote(event.notes, event.source, event.subTag);
}

bool readThroughExports(const std::string& path, std::vector<char>& buffers)
{
    // Five back-to-back regions of kReadBufferSize carved from `buffers`, which must hold at least
    // five of them.
    char* name = buffers.data();
    char* place = name + kReadBufferSize;
    char* notes = place + kReadBufferSize;
    char* source = notes + kReadBufferSize;
    char* subTag = source + kReadBufferSize;
    const int32_t count = fnChronel(path.c_str());
    // The file counts as whole only when it holds exactly kEventCount events; a count of zero or
    // less skips the loop.
    bool whole = count == kEventCount;
    for (int32_t event = 0; event < count; ++event) {
        int32_t year, month, day;
        unsigned char dateType, qualifier;
        // &= keeps a failed step remembered while the remaining events are still read.
        whole &= Chronel_getNextEvent() == 0;
        Chronel_getEventName(name, kReadBufferSize);
        // The first call reads the start date, the second the end date; both land in the same
        // variables and are thrown away.
        Chronel_getEventDate(&year, &month, &day, &dateType, &qualifier);
        Chronel_getEventDate(&year, &month, &day, &dateType, &qualifier);
        Chronel_getEventPlace(place, kReadBufferSize);
        Chronel_getEventNote(notes, kReadBufferSize, source, kReadBufferSize, subTag,
                             kReadBufferSize);
        // Keeps the compiler from dropping the reads as unused.
        benchmark::DoNotOptimize(buffers.data());
    }
    // close_Chronel is called before `whole` is tested, so the file is closed even when it did not
    // read back whole.
    return close_Chronel() == 0 && whole;
}

namespace {

// Rows print in this order; each key must match, character for character, the key a benchmark
// passes to noteTargetRatio.
constexpr TargetRatio kTargetRatios[] = {
    {"read_to_plain_read_cpu", "library read / plain read() into 64 KiB", "<= 4"},
    {"load_to_library_read_cpu", "model load / library read", "<= 3"},
    {"save_to_library_write_before_close_cpu", "save / library write (before close)", "<= 2"},
    {"sort_to_load_cpu/title", "sort by title / load", "<= 1"},
    {"sort_to_load_cpu/place", "sort by place / load", "<= 1"},
    {"sort_to_load_cpu/notes", "sort by notes / load", "<= 1"},
    {"sort_to_load_cpu/source", "sort by source / load", "<= 1"},
    {"sort_to_load_cpu/start_date_key", "sort by date / load", "<= 1"},
    {"bytes_per_text_byte", "heap bytes per text byte of a loaded list", "<= 2.5 (1.5)"},
    {"walk_to_bfs_cpu", "disk walk / bfs", "<= 1"},
    {"walk_to_bfs", "disk walk / bfs (wall)", "<= 1"},
    {"heading_click_cpu_ms", "heading click to repainted list (ms), 65,535 rows", "<= 16"},
    {"heading_click_ms/title", "heading click, title (wall ms)", "<= 16"},
    {"heading_click_ms/date", "heading click, start date (wall ms)", "<= 16"},
    {"heading_click_ms/place", "heading click, place (wall ms)", "<= 16"},
    {"heading_click_ms/notes", "heading click, notes (wall ms)", "<= 16"},
    {"heading_click_ms/source", "heading click, source (wall ms)", "<= 16"},
    {"list_edit_ms/accept", "Accept of a changed title, sorted list (wall ms)", "<= 16"},
    {"list_edit_ms/add", "Add (Accept of a new event), sorted list (wall ms)", "<= 16"},
    {"list_edit_ms/delete", "Delete, sorted list (wall ms)", "<= 16"},
    {"list_edit_ms/undo", "Undo, sorted list (wall ms)", "<= 16"},
    {"list_edit_ms/redo", "Redo, sorted list (wall ms)", "<= 16"},
    {"find_letter_ms/first", "find bar, first letter after opening (wall ms)", "<= 16"},
    {"find_letter_ms/next", "find bar, next letter (wall ms)", "<= 16"},
    {"timeline_show_ms", "F8 to a drawn timeline (wall ms)", "<= 16"},
    {"open_with_timeline_ms", "Open to a drawn window, timeline shown (wall ms)", "<= 300"},
    {"csv_import_cpu_ms", "CSV import (ms), 65,535 rows, 11.8 MB", "<= 150"},
    {"csv_export_cpu_ms", "CSV export (ms), 65,535 rows", "<= 100"},
    {"timeline_layout_cpu_ms", "timeline lane layout, 65,535 events (ms)", "<= 30"},
    {"timeline_relayout_cpu_ms", "timeline re-layout after one accepted event (ms)", "<= 2"},
    {"timeline_frame_all_cpu_ms", "timeline frame 1920x1080, all in view (ms)", "<= 16"},
    {"timeline_frame_decade_cpu_ms", "timeline frame 1920x1080, one decade (ms)", "<= 16"},
    {"timeline_step_cpu_ms", "timeline pan or zoom step to repainted (ms)", "<= 16"},
    {"timeline_step_ms", "timeline pan or zoom step to repainted (wall ms)", "<= 16"},
    {"timeline_bytes_per_event", "timeline index bytes per event", "<= 32"},
};

std::map<std::string, std::vector<double>>& notedRatios()
{
    // Every value noted under a key across all runs, kept until the table is printed.
    static std::map<std::string, std::vector<double>> ratios;
    return ratios;
}

} // namespace

void noteTargetRatio(const std::string& key, double value)
{
    notedRatios()[key].push_back(value);
}

void printTargetRatios()
{
    std::printf("\n%-50s %8s %8s %5s  %s\n", "ratio (CPU time unless named)", "min", "median",
                "runs", "target");
    for (const TargetRatio& ratio : kTargetRatios) {
        const auto found = notedRatios().find(ratio.key);
        // Ratios no run noted, such as those of benchmarks not built, are left out of the table.
        if (found == notedRatios().end())
            continue;
        // A copy, so sorting leaves the noted order alone; the median is the upper middle, so with
        // 4 values it is the third smallest.
        std::vector<double> values = found->second;
        std::sort(values.begin(), values.end());
        std::printf("%-50s %8.2f %8.2f %5zu  %s\n", ratio.measure, values.front(),
                    values[values.size() / 2], values.size(), ratio.target);
    }
}
