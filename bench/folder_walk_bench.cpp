// Speed of the disk scan's walk against GNU find on one generated tree, made once in a temporary
// folder: 100,000 folders at most six deep, each with anything from none to forty subfolders,
// and among them 1,000 history files and 20,000 other files.
//
// "folder_walk" times ScanFolder over the tree; in turns with it, `find ROOT -name '*.hst'` run
// as a process of its own (its output to a file), both over a warm cache. find_ms is its wall
// time, find_cpu_ms its user and system time from its resource usage; walk_to_find and
// walk_to_find_cpu compare the two. Each round then runs `bfs` the same way (bfs_ms,
// walk_to_bfs) where it is installed; where it is not, the label says so. Every round checks
// that all of them found the same files.
#include "bench_support.h"
#include "folder_walk.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kFolderCount = 100'000;
constexpr int kMaxDepth = 6;
constexpr int kHistoryFileCount = 1'000;
constexpr int kOtherFileCount = 20'000;

// Names lower-case throughout: find's -name tells letter case apart, the walk does not.
constexpr const char* kFolderWords[] = {"archive",  "backup", "cache", "config", "data",
                                        "docs",     "lib",    "music", "notes",  "photos",
                                        "projects", "share",  "src",   "system", "tmp"};
constexpr const char* kOtherExtensions[] = {".txt", ".jpg", ".htm",    ".dll",
                                            ".ini", ".doc", ".hst.bak"};

struct Folder
{
    std::string path;
    int depth;
};

// The tree, made at the first use and removed with the benchmark folder at exit.
class FolderTree
{
public:
    static const FolderTree& instance()
    {
        static const FolderTree tree;
        return tree;
    }

    const std::string& root() const { return root_; }
    std::size_t folderCount() const { return folders_.size(); }
    // Sorted.
    const std::vector<std::string>& historyFiles() const { return historyFiles_; }

private:
    FolderTree()
    {
        makeFolders();
        for (int file = 0; file < kHistoryFileCount; ++file)
            historyFiles_.push_back(makeFile("chronicle-" + std::to_string(file) + ".hst"));
        std::sort(historyFiles_.begin(), historyFiles_.end());
        for (int file = 0; file < kOtherFileCount; ++file)
            makeFile("file-" + std::to_string(file) + pick(kOtherExtensions));
    }

    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(random_()) % bound; }
    template <typename T, std::size_t N> T pick(T (&choices)[N]) { return choices[below(N)]; }

    // Most folders hold no subfolders or a few, some a few dozen; the top one forty.
    std::size_t fanOut(int depth)
    {
        if (depth == 0)
            return 40;
        const std::size_t kind = below(10);
        if (kind < 4)
            return 0;
        if (kind < 7)
            return 1 + below(5);
        return kind < 9 ? 4 + below(9) : 10 + below(31);
    }

    // Breadth first: every level is whole but the last, which the count cuts short.
    void makeFolders()
    {
        folders_.push_back({root_, 0});
        makeFolder(root_);
        for (std::size_t next = 0; next < folders_.size() && folders_.size() < kFolderCount;
             ++next) {
            const Folder parent = folders_[next];
            if (parent.depth == kMaxDepth)
                continue;
            for (std::size_t child = fanOut(parent.depth);
                 child > 0 && folders_.size() < kFolderCount; --child) {
                std::string path =
                    parent.path + '/' + pick(kFolderWords) + '-' + std::to_string(folders_.size());
                makeFolder(path);
                folders_.push_back({std::move(path), parent.depth + 1});
            }
        }
        if (folders_.size() < kFolderCount)
            throw std::runtime_error("the generated tree ran out of folders");
    }

    static void makeFolder(const std::string& path)
    {
        if (::mkdir(path.c_str(), 0755) != 0)
            throw std::runtime_error("cannot create " + path);
    }

    // An empty file in a folder picked at random; returns its path.
    std::string makeFile(const std::string& name)
    {
        std::string path = folders_[below(folders_.size())].path + '/' + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            throw std::runtime_error("cannot create " + path);
        ::close(fd);
        return path;
    }

    std::string root_ = benchFolder().file("tree");
    std::vector<Folder> folders_;
    std::vector<std::string> historyFiles_;
    std::mt19937 random_{1000};
};

struct WalkResult
{
    Elapsed time;
    std::size_t folders = 0;
    std::vector<std::string> files; // sorted
};

WalkResult walk(const std::string& root)
{
    WalkResult result;
    FolderWalkCallbacks callbacks;
    callbacks.enteringFolder = [&result](std::string_view) { ++result.folders; };
    callbacks.foundFile = [&result](std::string_view path) { result.files.emplace_back(path); };
    const Moment start = Moment::now();
    ScanFolder(root, callbacks);
    result.time = Moment::now() - start;
    std::sort(result.files.begin(), result.files.end());
    return result;
}

double secondsOf(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// Runs `program ROOT -name '*.hst'` (find or one that takes its arguments) with its output to
// `output`; its times, or nothing when it failed or is not installed.
std::optional<Elapsed> runFinder(std::string program, const std::string& root,
                                 const std::string& output)
{
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string folder = root, option = "-name", pattern = "*.hst";
    char* const arguments[] = {program.data(), folder.data(), option.data(), pattern.data(),
                               nullptr};
    const auto start = Clock::now();
    pid_t child = 0;
    const int spawned =
        ::posix_spawnp(&child, program.c_str(), &actions, nullptr, arguments, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return std::nullopt;
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return std::nullopt;
    return Elapsed{secondsSince(start), secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime)};
}

std::vector<std::string> sortedLinesOf(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

void walkFolders(benchmark::State& state)
{
    const FolderTree& tree = FolderTree::instance();
    const std::string findOutput = benchFolder().file("find-output.txt");
    const auto findsTheFilesMade = [&](const std::optional<Elapsed>& found) {
        return found && sortedLinesOf(findOutput) == tree.historyFiles();
    };
    // All must see every folder and find exactly the history files made.
    const auto complete = [&](const WalkResult& walked, const std::optional<Elapsed>& found) {
        return walked.folders == tree.folderCount() && walked.files == tree.historyFiles() &&
               findsTheFilesMade(found);
    };
    // The warm-up brings the tree's folders into the cache for all.
    if (!complete(walk(tree.root()), runFinder("find", tree.root(), findOutput))) {
        state.SkipWithError("the walk and find do not find the files made");
        return;
    }
    const bool withBfs = runFinder("bfs", tree.root(), findOutput).has_value();
    if (withBfs && !findsTheFilesMade(runFinder("bfs", tree.root(), findOutput))) {
        state.SkipWithError("bfs does not find the files made");
        return;
    }
    Elapsed walkTime, findTime, bfsTime;
    TakingTurns turns;
    for (auto _ : state) {
        WalkResult walked;
        std::optional<Elapsed> found;
        turns.run([&] { walked = walk(tree.root()); },
                  [&] { found = runFinder("find", tree.root(), findOutput); });
        if (!complete(walked, found)) {
            state.SkipWithError("the walk and find do not find the files made");
            return;
        }
        state.SetIterationTime(walked.time.wall);
        walkTime += walked.time;
        findTime += *found;
        if (withBfs) {
            const auto foundByBfs = runFinder("bfs", tree.root(), findOutput);
            if (!findsTheFilesMade(foundByBfs)) {
                state.SkipWithError("bfs does not find the files made");
                return;
            }
            bfsTime += *foundByBfs;
            noteTargetRatio("walk_to_bfs_cpu", walked.time.cpu / foundByBfs->cpu);
            noteTargetRatio("walk_to_bfs", walked.time.wall / foundByBfs->wall);
        }
    }
    reportAgainst(state, "walk_to_find", "find", walkTime, findTime);
    if (withBfs)
        reportAgainst(state, "walk_to_bfs", "bfs", walkTime, bfsTime);
    else
        state.SetLabel("bfs is not installed");
}

} // namespace

void registerFolderWalkBenchmarks()
{
    // Three rounds with either going first.
    benchmark::RegisterBenchmark("folder_walk", walkFolders)
        ->UseManualTime()
        ->Iterations(6)
        ->Unit(benchmark::kMillisecond);
}
