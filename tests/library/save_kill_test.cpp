// Saves killed at random moments: a child process saves a list of a few megabytes over an
// earlier one on every path a save can take, and is killed at a moment drawn from a seeded
// generator after a step of the save (its start, its backup, its first write over the file).
// After each kill the file holds its previous bytes or its new ones, whole, or a copy over it was
// cut short and left a whole backup from which the previous bytes come back; the next save
// leaves nothing behind. CHRONEL_KILL_ROUNDS sets the kills per path (scripts/save-kill-run.sh
// runs hundreds).
#include "file_ops.h"
#include "history_files.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <map>
#include <optional>
#include <poll.h>
#include <random>
#include <string_view>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;
using Clock = std::chrono::steady_clock;

// Saves under the address sanitizer run many times slower: fewer kills take the same paths.
#ifdef __SANITIZE_ADDRESS__
constexpr int kDefaultRounds = 2;
#else
constexpr int kDefaultRounds = 8;
#endif

int roundsPerPath()
{
    const char* rounds = std::getenv("CHRONEL_KILL_ROUNDS");
    return rounds && std::atoi(rounds) > 0 ? std::atoi(rounds) : kDefaultRounds;
}

// About 2.5 MB of events; `mark` tells the lists apart in every event.
std::vector<HistoryEvent> listOf(char mark)
{
    std::vector<HistoryEvent> events;
    for (int i = 0; i < 2500; ++i)
        events.push_back({std::string(1, mark) + std::to_string(i),
                          {1800 + i % 200, 1 + i % 12, 1 + i % 28},
                          {},
                          "Place",
                          std::string(1000, mark)});
    return events;
}

// How a save reaches its file: by a rename, or by a copy over it with a backup.
struct SavePath
{
    const char* name;
    // Made once the previous file is written, in the folder.
    std::function<void(const fs::path& folder, const std::string& target)> prepare;
    // The save runs as another user, which needs the superuser to start it.
    bool asNobody = false;
    bool needsRoot = false;
};

// A copy over a file takes about a millisecond in the page cache, less than a kill takes to
// land once the copy is seen to begin: the saves killed here copy in slow steps, so that kills
// land between them as well as after.
ssize_t slowWrite(int fd, const void* data, std::size_t size, off_t offset)
{
    const ssize_t written = ::pwrite(fd, data, std::min<std::size_t>(size, 16 * 1024), offset);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    return written;
}

// What a save does that a kill may be timed from.
enum class Step
{
    Started,
    // The previous contents are being kept in a backup.
    BackupMade,
    // The copy of the new contents over the file has begun.
    FileWritten,
};

// Sees a save make its backup in the folders watched, and write over the file.
class SaveWatch
{
public:
    SaveWatch(const std::string& file, std::initializer_list<fs::path> folders)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          file_(::inotify_add_watch(fd_, file.c_str(), IN_MODIFY))
    {
        for (const fs::path& folder : folders)
            ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE);
    }
    ~SaveWatch() { ::close(fd_); }
    SaveWatch(const SaveWatch&) = delete;
    SaveWatch& operator=(const SaveWatch&) = delete;

    // Waits until the process takes the step, or ends without; whether it took it.
    bool waitFor(Step step, pid_t process)
    {
        for (;;) {
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, 1) > 0 && taken(step))
                return true;
            // Ended, but not yet waited for.
            siginfo_t info{};
            if (::waitid(P_PID, static_cast<id_t>(process), &info, WEXITED | WNOHANG | WNOWAIT) ==
                    0 &&
                info.si_pid == process)
                return taken(step);
        }
    }

private:
    bool taken(Step step)
    {
        alignas(inotify_event) char events[4096];
        bool seen = false;
        for (ssize_t got; (got = ::read(fd_, events, sizeof events)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if (step == Step::FileWritten)
                    seen |= event->wd == file_;
                else
                    seen |= event->len > 0 && std::string_view(event->name).ends_with(".bak");
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return seen;
    }

    int fd_;
    int file_;
};

struct Outcome
{
    int previous = 0;
    int saved = 0;
    int restored = 0;
};

class SaveKillTest : public ChronelTest
{
protected:
    void SetUp() override
    {
        // Other users must reach the folders of the test.
        fs::permissions(dir_.path(), fs::perms(0755));
        fs::create_directory(backups_);
        fs::permissions(backups_, fs::perms(0777));
        Chronel_setBackupFolder(backups_.c_str());
    }
    void TearDown() override
    {
        Chronel_setBackupFolder(nullptr);
        ChronelTest::TearDown();
    }

    // When to kill a save: so long after it takes a step.
    struct Kill
    {
        Step from;
        std::chrono::microseconds after;
    };
    // How long a save ran on from each step it took.
    using Timing = std::map<Step, Clock::duration>;

    // Runs a save in a child process, as the path's user, and kills it when asked to. A copy
    // over the file runs in slow steps, unless the save only puts the previous file back.
    Timing saveInChild(const SavePath& path, const std::string& target,
                       const std::vector<HistoryEvent>& events,
                       std::optional<Kill> kill = std::nullopt, bool slowCopy = true)
    {
        SaveWatch watch(target, {fs::path(target).parent_path(), backups_});
        int ready[2];
        if (::pipe(ready) != 0)
            throw std::runtime_error("pipe");
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            if (path.asNobody &&
                (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                ::_exit(2);
            const char go = 'g';
            if (::write(ready[1], &go, 1) != 1)
                ::_exit(3);
            if (slowCopy)
                chronel::writeOverTarget = &slowWrite;
            ::_exit(writeHistoryFile(target, events) == 0 ? 0 : 1);
        }
        ::close(ready[1]);
        char go = 0;
        const bool started = ::read(ready[0], &go, 1) == 1;
        ::close(ready[0]);
        std::map<Step, Clock::time_point> taken{{Step::Started, Clock::now()}};
        for (const Step step : {Step::BackupMade, Step::FileWritten}) {
            const bool wanted = !kill || kill->from >= step;
            if (started && wanted && watch.waitFor(step, child))
                taken[step] = Clock::now();
        }
        if (started && kill) {
            std::this_thread::sleep_for(kill->after);
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        const auto end = Clock::now();
        if (!kill) {
            EXPECT_TRUE(started && WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "a save that was not killed failed";
        }
        Timing timing;
        for (const auto& [step, moment] : taken)
            timing[step] = end - moment;
        return timing;
    }

    std::vector<std::string> namesIn(const fs::path& folder) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Kills saves of `next` over `previous` on one path; returns what each kill left.
    Outcome killSaves(const SavePath& path, unsigned seed)
    {
        const fs::path folder = dir_.path() / "folder";
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms(0777));
        const std::string target = (folder / "history.hst").string();
        const auto previous = listOf('p');
        const auto next = listOf('n');
        EXPECT_EQ(writeHistoryFile(target, previous), 0);
        fs::permissions(target, fs::perms(0666));
        path.prepare(folder, target);
        const auto expectedNames = namesIn(folder);
        const Bytes previousBytes = readBytes(target);

        // Kills are drawn, in turn, over the whole save and over what follows each step it
        // takes on this path: the backup, and the copy over the file.
        const Timing timing = saveInChild(path, target, next);
        const Bytes nextBytes = readBytes(target);
        std::vector<Step> steps;
        for (const auto& [step, span] : timing)
            steps.push_back(step);
        std::mt19937 random(seed);
        const auto killAt = [&](int round) {
            const Step step = steps[static_cast<std::size_t>(round) % steps.size()];
            const auto span =
                std::chrono::duration_cast<std::chrono::microseconds>(timing.at(step));
            return Kill{step, std::chrono::microseconds(std::uniform_int_distribution<long long>(
                                  0, span.count() * 11 / 10)(random))};
        };

        Outcome outcome;
        for (int round = 0; round < roundsPerPath(); ++round) {
            SCOPED_TRACE(testing::Message() << path.name << ", kill " << round);
            // The next save after a kill: nothing is left over from the one before.
            saveInChild(path, target, previous, std::nullopt, false);
            EXPECT_EQ(readBytes(target), previousBytes);
            EXPECT_EQ(namesIn(folder), expectedNames) << "a leftover beside the file";
            EXPECT_TRUE(namesIn(backups_).empty()) << "a leftover in the backup folder";

            saveInChild(path, target, next, killAt(round));
            const Bytes left = readBytes(target);
            if (fs::exists(folder / "other name.hst")) {
                EXPECT_TRUE(fs::equivalent(folder / "other name.hst", target));
            }
            char backup[PATH_MAX] = {};
            const int32_t found =
                Chronel_findInterruptedSave(target.c_str(), backup, sizeof backup);
            if (left == previousBytes || left == nextBytes) {
                ++(left == previousBytes ? outcome.previous : outcome.saved);
                EXPECT_EQ(found, 0) << "a whole file is not offered for restoring";
                continue;
            }
            // Killed during the copy over the file: the previous bytes come back from the backup.
            ++outcome.restored;
            EXPECT_EQ(found, 1) << "a mixed file without a backup to restore it from";
            EXPECT_EQ(Chronel_restoreInterruptedSave(target.c_str(), backup), 0);
            EXPECT_EQ(readBytes(target), previousBytes);
            EXPECT_FALSE(fs::exists(backup)) << "the backup is removed once restored";
        }
        fs::permissions(folder, fs::perms(0777));
        fs::remove_all(folder);
        return outcome;
    }

    const fs::path backups_ = dir_.path() / "backups";
};

TEST_F(SaveKillTest, AFileIsWholeAfterASaveKilledAtAnyMomentOnEveryPath)
{
    const bool root = ::geteuid() == 0;
    const SavePath paths[] = {
        {"a file replaced by a rename", [](const fs::path&, const std::string&) {}},
        {"a file with a second hard link",
         [](const fs::path& folder, const std::string& target) {
             fs::create_hard_link(target, folder / "other name.hst");
         }},
        // As the superuser the file is the superuser's and the save runs as another user, who
        // may write the file but not give a new one its owner.
        {"another user's file",
         [](const fs::path&, const std::string& target) {
             ASSERT_EQ(::chown(target.c_str(), 0, 0), 0);
         },
         true, true},
        {"a file in a folder that cannot be written",
         [](const fs::path& folder, const std::string&) {
             fs::permissions(folder, fs::perms(0555));
         },
         root},
    };
    unsigned seed = 1850;
    for (const SavePath& path : paths) {
        if (path.needsRoot && !root) {
            std::printf("[  SKIPPED ] %s: needs the superuser\n", path.name);
            continue;
        }
        const Outcome outcome = killSaves(path, seed++);
        std::printf("[ KILLED   ] %s: %d kills: %d left the previous file, %d the new one, %d "
                    "restored from the backup\n",
                    path.name, roundsPerPath(), outcome.previous, outcome.saved, outcome.restored);
    }
}

} // namespace
