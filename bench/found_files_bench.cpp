// Reading the summaries the found-files window shows, for 1,000 history files made once in a
// temporary folder: 40 events each on average, from none to 200, with texts of everyday length.
//
// "found_file_summaries" times ReadHistorySummary with the file's size and date, as the window
// reads them, over all 1,000 files (warm cache): files_per_s, and slowest_file_ms, the longest
// the window's thread spends on one file between two of its events.
#include "bench_support.h"
#include "chronel_library.h"
#include "history_summary.h"
#include "scripted_platform_services.h"

#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Builds the history files once, through the FoundFiles static, so their writing stays outside any
// timed round and is shared by later runs. readSummaries then reads every path, each in turn, the
// way the window does, and keeps the longest time any one file took. registerFoundFilesBenchmarks
// runs it for five fixed rounds.
constexpr int kFileCount = 1'000;
constexpr int kMostEvents = 200;

class FoundFiles
{
public:
    static const FoundFiles& instance()
    {
        static const FoundFiles files;
        return files;
    }

    const std::vector<QString>& paths() const { return paths_; }

private:
    FoundFiles()
    {
        std::mt19937 random(17);
        // The four texts are made once, each from its own starting offset so they differ, and
        // reused by every event.
        std::string title = proseOfLength(kRealistic.title, 0);
        std::string place = proseOfLength(kRealistic.place, 40);
        std::string notes = proseOfLength(kRealistic.notes, 80);
        std::string source = proseOfLength(kRealistic.source, 160);
        // The sub tag stays empty for every event.
        std::string subTag;
        for (int file = 0; file < kFileCount; ++file) {
            const std::string path = benchFolder().file("found-" + std::to_string(file) + ".hst");
            // Two halved draws summed: draws of 150 and 37 give 75 + 18 = 93 events.
            const auto events = static_cast<int32_t>(random() % (kMostEvents + 1)) / 2 +
                                static_cast<int32_t>(random() % (kMostEvents / 2 + 1)) / 2;
            // Opens the file as the current output (success is 1); writeEventFields writes into it
            // and close_ChronelOut must follow before the next file is opened.
            if (write_Chronel(path.c_str()) != 1)
                throw std::runtime_error("cannot create " + path);
            for (int32_t event = 0; event < events; ++event) {
                const int32_t year = 1000 + static_cast<int32_t>(random() % 1000);
                // The writer takes non-const pointers, so each event gets its own copies and the
                // shared texts stay as they are.
                std::string t = title, p = place, n = notes, s = source, g = subTag;
                writeEventFields({t.data(),
                                  p.data(),
                                  n.data(),
                                  s.data(),
                                  g.data(),
                                  {year, 6, 1},
                                  {year + 1, 1, 1}});
            }
            if (close_ChronelOut() != 0)
                throw std::runtime_error("cannot complete " + path);
            paths_.push_back(QString::fromStdString(path));
        }
    }

    std::vector<QString> paths_;
};

void readSummaries(benchmark::State& state)
{
    const FoundFiles& files = FoundFiles::instance();
    ScriptedPlatformServices platform(QString::fromStdString(benchFolder().file("")));
    ChronelLibrary library(platform);
    double slowestFile = 0;
    for (auto _ : state) {
        for (const QString& path : files.paths()) {
            // The timer covers the size and date lookups as well as the summary, since the window
            // does all three per file.
            const auto start = Clock::now();
            const QFileInfo file(path);
            benchmark::DoNotOptimize(file.size());
            benchmark::DoNotOptimize(file.lastModified());
            const HistorySummary summary = ReadHistorySummary(library, path);
            // The maximum runs over every file of every round.
            slowestFile = std::max(slowestFile, secondsSince(start));
            // Checked after timing so the check adds nothing to the slowest file.
            if (summary.kind != HistorySummary::Kind::History) {
                state.SkipWithError("a file made did not read back as a history file");
                return;
            }
        }
    }
    // With kIsRate the total of files read, 1,000 times the rounds, is divided by the run's
    // elapsed time.
    state.counters["files_per_s"] = benchmark::Counter(static_cast<double>(files.paths().size()) *
                                                           static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
    state.counters["slowest_file_ms"] = slowestFile * 1000;
}

} // namespace

void registerFoundFilesBenchmarks()
{
    benchmark::RegisterBenchmark("found_file_summaries", readSummaries)
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
}
