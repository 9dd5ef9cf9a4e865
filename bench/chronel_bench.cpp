// Speed of writing and reading a full history file (65,535 events) through the library's exports,
// with texts of everyday length and with texts of 1,000 bytes, and of a plain read of the same
// file's bytes for comparison.
//
// Counters: items_per_second is events per second, bytes_per_second is file bytes per second.
// "write_until_last_field" times write_Chronel and every field call but not close_ChronelOut,
// which flushes the last buffer, fills in the count and syncs the file to disk;
// "write_with_close_fsync" times everything, and close_share says how much of it the close took.
// "read_through_exports" times fnChronel to close_Chronel; in the same iterations it times a
// plain read() of the file into a 64 KiB buffer, giving plain_read_bytes_per_second and
// ratio_to_plain_read (time through the exports / time of the plain read; ratio_to_plain_read_cpu
// the same in CPU time).
#include "bench_support.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kTextVariants = 16;

std::vector<std::string> variantsOf(std::size_t nominal, bool varied)
{
    std::vector<std::string> texts;
    for (std::size_t variant = 0; variant < kTextVariants; ++variant) {
        const std::size_t spread = varied ? nominal / 2 * variant / (kTextVariants - 1) : 0;
        const std::size_t length = varied ? nominal - nominal / 4 + spread : nominal;
        texts.push_back(proseOfLength(length, variant * 7));
    }
    return texts;
}

struct EventTexts
{
    explicit EventTexts(const TextLengths& lengths)
        : titles(variantsOf(lengths.title, lengths.varied)),
          places(variantsOf(lengths.place, lengths.varied)),
          notes(variantsOf(lengths.notes, lengths.varied)),
          sources(variantsOf(lengths.source, lengths.varied)),
          subTags(variantsOf(lengths.subTag, lengths.varied))
    {}

    // Field texts rotate at different paces so that neighbouring events differ.
    EventFields fieldsOf(int32_t index)
    {
        const auto pick = [index](std::vector<std::string>& variants, int32_t pace) {
            return variants[static_cast<std::size_t>(index / pace) % variants.size()].data();
        };
        const int32_t year = 1000 + index % 1000;
        const int32_t month = 1 + index % 12;
        return {pick(titles, 1),     pick(places, 3),   pick(notes, 5),
                pick(sources, 7),    pick(subTags, 11), {year, month, 1 + index % 28},
                {year + 1, month, 0}};
    }

    std::vector<std::string> titles, places, notes, sources, subTags;
};

bool writeEventsUntilClose(const std::string& path, EventTexts& texts)
{
    return ::writeEventsUntilClose(path, [&texts](int32_t index) { return texts.fieldsOf(index); });
}

bool writeFile(const std::string& path, EventTexts& texts)
{
    return writeEventsUntilClose(path, texts) && close_ChronelOut() == 0;
}

void reportFileRates(benchmark::State& state, uint64_t fileSize)
{
    state.SetItemsProcessed(state.iterations() * kEventCount);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileSize));
}

void writeUntilLastField(benchmark::State& state, TextLengths lengths)
{
    EventTexts texts(lengths);
    const std::string path = benchFolder().file(std::string("write-") + lengths.name + ".hst");
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool written = writeEventsUntilClose(path, texts);
        state.SetIterationTime(secondsSince(start));
        if (!written || close_ChronelOut() != 0) {
            state.SkipWithError("cannot write the benchmark file");
            return;
        }
    }
    reportFileRates(state, fs::file_size(path));
}

void writeWithCloseAndFsync(benchmark::State& state, TextLengths lengths)
{
    EventTexts texts(lengths);
    const std::string path = benchFolder().file(std::string("write-") + lengths.name + ".hst");
    double totalSeconds = 0;
    double closeSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!writeEventsUntilClose(path, texts)) {
            state.SkipWithError("cannot create the benchmark file");
            return;
        }
        const auto closeStart = Clock::now();
        const bool closed = close_ChronelOut() == 0;
        closeSeconds += secondsSince(closeStart);
        totalSeconds += secondsSince(start);
        if (!closed) {
            state.SkipWithError("cannot save the benchmark file");
            return;
        }
    }
    reportFileRates(state, fs::file_size(path));
    state.counters["close_share"] = closeSeconds / totalSeconds;
}

bool readPlainly(const std::string& path, std::vector<char>& buffer)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ssize_t got;
    while ((got = ::read(fd, buffer.data(), buffer.size())) > 0)
        benchmark::DoNotOptimize(buffer.data());
    ::close(fd);
    return got == 0;
}

void readEvents(benchmark::State& state, TextLengths lengths)
{
    EventTexts texts(lengths);
    const std::string path = benchFolder().file(std::string("read-") + lengths.name + ".hst");
    std::vector<char> fieldBuffers(5 * kReadBufferSize);
    std::vector<char> plainBuffer(64 * 1024);
    // The warm-up read brings the file into the page cache before either read is timed.
    if (!writeFile(path, texts) || !readPlainly(path, plainBuffer)) {
        state.SkipWithError("cannot write or read the benchmark file");
        return;
    }
    const auto plainRead = [&] { return timeOf([&] { return readPlainly(path, plainBuffer); }); };
    const auto exportRead = [&] {
        return timeOf([&] { return readThroughExports(path, fieldBuffers); });
    };
    double exportSeconds = 0;
    double plainSeconds = 0;
    Elapsed exportTime, plainTime;
    TakingTurns turns;
    for (auto _ : state) {
        std::optional<Elapsed> plain, exports;
        turns.run([&] { plain = plainRead(); }, [&] { exports = exportRead(); });
        if (!plain || !exports) {
            state.SkipWithError("cannot read the benchmark file back");
            return;
        }
        state.SetIterationTime(exports->wall);
        exportSeconds += exports->wall;
        plainSeconds += plain->wall;
        exportTime += *exports;
        plainTime += *plain;
        if (lengths.name == kRealistic.name)
            noteTargetRatio("read_to_plain_read_cpu", exports->cpu / plain->cpu);
    }
    const uint64_t fileSize = fs::file_size(path);
    reportFileRates(state, fileSize);
    // In the same binary units as bytes_per_second.
    state.counters["plain_read_bytes_per_second"] = benchmark::Counter(
        static_cast<double>(fileSize) * static_cast<double>(state.iterations()) / plainSeconds,
        benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    state.counters["ratio_to_plain_read"] = exportSeconds / plainSeconds;
    state.counters["ratio_to_plain_read_cpu"] = exportTime.cpu / plainTime.cpu;
}

void registerFor(const TextLengths& lengths)
{
    const std::string shape = lengths.name;
    benchmark::RegisterBenchmark(("write_until_last_field/" + shape).c_str(), writeUntilLastField,
                                 lengths)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("write_with_close_fsync/" + shape).c_str(),
                                 writeWithCloseAndFsync, lengths)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("read_through_exports/" + shape).c_str(), readEvents, lengths)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace

void registerLibraryBenchmarks()
{
    registerFor(kRealistic);
    registerFor(kMaximal);
}
