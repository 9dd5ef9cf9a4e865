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
// ratio_to_plain_read (time through the exports / time of the plain read).
#include "chronel.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int32_t kEventCount = 0xFFFF;
constexpr std::size_t kTextVariants = 16;
constexpr int32_t kReadBufferSize = 1001;

struct TextLengths
{
    const char* name;
    std::size_t title, place, notes, source, subTag;
    bool varied; // lengths spread a quarter either side of the nominal one
};

constexpr TextLengths kRealistic{"realistic", 30, 20, 60, 30, 10, true};
constexpr TextLengths kMaximal{"maximal", 1000, 1000, 1000, 1000, 1000, false};

// A text of the given length cut from running prose; it never ends in a space, which the writer
// would trim.
std::string proseOfLength(std::size_t length, std::size_t offset)
{
    static const std::string kProse =
        "In the spring the river rose over the town walls and the council met at the abbey to "
        "decide on new dykes.\r\nThe chronicle names the masons, the cost and the days of work. ";
    std::string text;
    text.reserve(length);
    for (std::size_t i = 0; i < length; ++i)
        text.push_back(kProse[(offset + i) % kProse.size()]);
    if (!text.empty() && text.back() == ' ')
        text.back() = '.';
    return text;
}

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
    std::vector<std::string> titles, places, notes, sources, subTags;
};

void writeEvent(EventTexts& texts, int32_t index)
{
    const auto pick = [index](std::vector<std::string>& variants, int32_t pace) {
        return variants[static_cast<std::size_t>(index / pace) % variants.size()].data();
    };
    const int32_t year = 1000 + index % 1000;
    Chronel_writeNextEvent();
    Chronel_writeEventName(pick(texts.titles, 1));
    Chronel_writeEventDate(year, 1 + index % 12, 1 + index % 28, 0, 0);
    Chronel_writeEventDate(year + 1, 1 + index % 12, 0, 0, 0);
    Chronel_writeEventPlace(pick(texts.places, 3));
    Chronel_writeEventNote(pick(texts.notes, 5), pick(texts.sources, 7), pick(texts.subTags, 11));
}

// Everything but the close: false when the file cannot be created.
bool writeEventsUntilClose(const std::string& path, EventTexts& texts)
{
    if (write_Chronel(path.c_str()) != 1)
        return false;
    for (int32_t index = 0; index < kEventCount; ++index)
        writeEvent(texts, index);
    return true;
}

bool writeFile(const std::string& path, EventTexts& texts)
{
    return writeEventsUntilClose(path, texts) && close_ChronelOut() == 0;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The benchmark files live in a folder of their own, removed at exit.
class BenchFolder
{
public:
    BenchFolder()
    {
        std::string pattern = fs::temp_directory_path() / "chronel-bench-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw fs::filesystem_error("cannot create the benchmark folder", pattern,
                                       std::make_error_code(std::errc::io_error));
        path_ = pattern;
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    std::string file(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

BenchFolder& benchFolder()
{
    static BenchFolder folder;
    return folder;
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

// Reads every event the way the editor does; false when the file does not read back whole.
bool readThroughExports(const std::string& path, std::vector<char>& buffers)
{
    char* name = buffers.data();
    char* place = name + kReadBufferSize;
    char* notes = place + kReadBufferSize;
    char* source = notes + kReadBufferSize;
    char* subTag = source + kReadBufferSize;
    const int32_t count = fnChronel(path.c_str());
    bool whole = count == kEventCount;
    for (int32_t event = 0; event < count; ++event) {
        int32_t year, month, day;
        unsigned char dateType, qualifier;
        whole &= Chronel_getNextEvent() == 0;
        Chronel_getEventName(name, kReadBufferSize);
        Chronel_getEventDate(&year, &month, &day, &dateType, &qualifier);
        Chronel_getEventDate(&year, &month, &day, &dateType, &qualifier);
        Chronel_getEventPlace(place, kReadBufferSize);
        Chronel_getEventNote(notes, kReadBufferSize, source, kReadBufferSize, subTag,
                             kReadBufferSize);
        benchmark::DoNotOptimize(buffers.data());
    }
    return close_Chronel() == 0 && whole;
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

// Seconds the read took, or a negative value when it failed.
template <typename Read> double secondsOf(Read read)
{
    const auto start = Clock::now();
    const bool whole = read();
    const double seconds = secondsSince(start);
    return whole ? seconds : -1;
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
    const auto plainRead = [&] {
        return secondsOf([&] { return readPlainly(path, plainBuffer); });
    };
    const auto exportRead = [&] {
        return secondsOf([&] { return readThroughExports(path, fieldBuffers); });
    };
    double exportSeconds = 0;
    double plainSeconds = 0;
    bool plainFirst = true;
    for (auto _ : state) {
        // Taking turns spreads over both reads whatever the first read of a round pays more.
        double plain, exports;
        if (plainFirst) {
            plain = plainRead();
            exports = exportRead();
        } else {
            exports = exportRead();
            plain = plainRead();
        }
        plainFirst = !plainFirst;
        if (plain < 0 || exports < 0) {
            state.SkipWithError("cannot read the benchmark file back");
            return;
        }
        state.SetIterationTime(exports);
        exportSeconds += exports;
        plainSeconds += plain;
    }
    const uint64_t fileSize = fs::file_size(path);
    reportFileRates(state, fileSize);
    // In the same binary units as bytes_per_second.
    state.counters["plain_read_bytes_per_second"] = benchmark::Counter(
        static_cast<double>(fileSize) * static_cast<double>(state.iterations()) / plainSeconds,
        benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    state.counters["ratio_to_plain_read"] = exportSeconds / plainSeconds;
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

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerFor(kRealistic);
    registerFor(kMaximal);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
