// What the benchmarks share: a folder for their files, wall and CPU timing, texts of everyday
// length, and writing and reading a history file through the library's exports.
#pragma once

#include "chronel.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

// The most events a history file holds: every benchmark file is that long.
inline constexpr int32_t kEventCount = 0xFFFF;
// One byte more than the longest text the editor keeps.
inline constexpr int32_t kReadBufferSize = 1001;

struct TextLengths
{
    const char* name;
    std::size_t title, place, notes, source, subTag;
    bool varied; // lengths spread a quarter either side of the nominal one
};

inline constexpr TextLengths kRealistic{"realistic", 30, 20, 60, 30, 10, true};
inline constexpr TextLengths kMaximal{"maximal", 1000, 1000, 1000, 1000, 1000, false};

// A text of the given length cut from running prose, starting `offset` characters into it; it
// never ends in a space, which the writer would trim.
std::string proseOfLength(std::size_t length, std::size_t offset);

double secondsSince(Clock::time_point start);

// A moment on the wall clock and on the calling thread's CPU clock. CPU time tells the work
// apart from the waits of a busy machine; only the wall clock sees the waits for the disk.
struct Moment
{
    Clock::time_point wall;
    double cpuSeconds = 0;

    static Moment now();
};

struct Elapsed
{
    double wall = 0;
    double cpu = 0;

    Elapsed& operator+=(const Elapsed& other);
};

Elapsed operator-(const Moment& end, const Moment& start);

// The time the work took, or nothing when it returned false.
template <typename Work> std::optional<Elapsed> timeOf(Work work)
{
    const Moment start = Moment::now();
    const bool done = work();
    const Moment end = Moment::now();
    if (!done)
        return std::nullopt;
    return end - start;
}

// Milliseconds per iteration, from the seconds of all iterations.
benchmark::Counter perIteration(double seconds);

// Reports the CPU time of the measured work (its wall time is the benchmark's own), the
// partner's times as <partner>_ms and <partner>_cpu_ms, and the ratios <ratio> (wall clock) and
// <ratio>_cpu.
void reportAgainst(benchmark::State& state, const std::string& ratio, const std::string& partner,
                   const Elapsed& measured, const Elapsed& partnerTime);

// The ratios the table of targets names, collected from every run of the benchmarks that
// measure them and printed as one table, each with its target, at the end of the program.
struct TargetRatio
{
    const char* key;     // the benchmark's counter it is taken from
    const char* measure; // what the table calls it
    const char* target;
};
void noteTargetRatio(const std::string& key, double value);
void printTargetRatios();

// Takes two measurements in turns, swapping which goes first each round, so that whatever the
// first of a round pays more (a cold cache, pages still to be written) falls on both alike.
class TakingTurns
{
public:
    template <typename First, typename Second> void run(First first, Second second)
    {
        if (firstGoesFirst_) {
            first();
            second();
        } else {
            second();
            first();
        }
        firstGoesFirst_ = !firstGoesFirst_;
    }

private:
    bool firstGoesFirst_ = true;
};

// The benchmark files live in a folder of their own, removed at exit.
class BenchFolder
{
public:
    BenchFolder();
    ~BenchFolder();
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    std::string file(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

BenchFolder& benchFolder();

// One event's fields as the library's writer takes them; dates are year, month, day.
struct EventFields
{
    char* title;
    char* place;
    char* notes;
    char* source;
    char* subTag;
    std::array<int32_t, 3> start;
    std::array<int32_t, 3> end;
};

void writeEventFields(const EventFields& event);

// Everything but the close: false when the file cannot be created. `eventAt` gives the fields
// of the event at an index.
template <typename EventAt> bool writeEventsUntilClose(const std::string& path, EventAt eventAt)
{
    if (write_Chronel(path.c_str()) != 1)
        return false;
    for (int32_t index = 0; index < kEventCount; ++index)
        writeEventFields(eventAt(index));
    return true;
}

// Reads every event the way the editor does, into `buffers` of 5 * kReadBufferSize bytes; false
// when the file does not read back whole.
bool readThroughExports(const std::string& path, std::vector<char>& buffers);

// Each source file of the benchmark program registers its own benchmarks.
void registerLibraryBenchmarks();
void registerDocumentBenchmarks();
void registerFolderWalkBenchmarks();
void registerFoundFilesBenchmarks();
void registerCsvBenchmarks();
void registerListUndoBenchmarks();
void registerFilterBenchmarks();
void registerHeadingClickBenchmarks();
void registerTimelineBenchmarks();
void registerAcceptBenchmarks();
void registerWindowActionBenchmarks();
