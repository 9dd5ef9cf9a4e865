// Reading and writing sessions: results, failures, damaged files, and saves that must not lose
// the previous file.
#include "history_files.h"

#include <filesystem>
#include <functional>
#include <random>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Each test works on target_ inside its own folder dir_. writePreviousFile and
// expectPreviousFileKept bracket a save that must fail: the first records the bytes of a good
// file, and the second checks that the file kept them and that nothing else appeared beside it.
class SessionTest : public ChronelTest
{
protected:
    // Writes the file that a failed save must leave as it was, and returns its bytes.
    Bytes writePreviousFile()
    {
        // Two events: one with every field filled, and one whose end day is 0 and which has no
        // notes, source or sub tag.
        const std::vector<HistoryEvent> previous = {
            {"Battle", {1850, 6, 15}, {1850, 6, 16}, "York", "Notes", "Source", "Sub"},
            {"Flood", {1066, 10, 14}, {1066, 10, 0}, "Here"},
        };
        // EXPECT rather than ASSERT, so the bytes are still read and returned when the write
        // fails.
        EXPECT_EQ(writeHistoryFile(target_, previous), 0);
        return readBytes(target_);
    }

    void expectPreviousFileKept(const Bytes& previous)
    {
        EXPECT_EQ(readBytes(target_), previous);
        // This lists the whole test folder. It therefore holds only in tests that put nothing but
        // history.hst into dir_, and any temporary or backup name left beside it fails the check.
        EXPECT_EQ(entriesOf(dir_.path()), std::vector<std::string>{"history.hst"})
            << "a temporary file was left behind";
    }

    // Sorted, so that comparisons do not depend on the order in which the directory is iterated.
    static std::vector<std::string> entriesOf(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    const std::string target_ = dir_.file("history.hst");
};

TEST_F(SessionTest, FilesThatCannotBeReadAreRefused)
{
    struct Case
    {
        const char* name;
        std::function<void(const std::string&)> create;
        int32_t result;
    };
    // Paths that cannot be opened at all give CHRONEL_CANNOT_OPEN. Files that open but lack a
    // whole signature give CHRONEL_NOT_HISTORY_FILE, so a signature needs at least four bytes.
    const Case cases[] = {
        {"missing", [](const std::string&) {}, CHRONEL_CANNOT_OPEN},
        {"a folder", [](const std::string& path) { fs::create_directory(path); },
         CHRONEL_CANNOT_OPEN},
        {"empty", [](const std::string& path) { writeBytes(path, {}); }, CHRONEL_NOT_HISTORY_FILE},
        {"text", [](const std::string& path) { writeBytes(path, textBytes("Battle, 1850\n")); },
         CHRONEL_NOT_HISTORY_FILE},
        {"three bytes of the signature",
         [](const std::string& path) {
             writeBytes(path, {0x02, 0x54, 0x56});
         },
         CHRONEL_NOT_HISTORY_FILE},
        {"a wrong fourth signature byte",
         [](const std::string& path) {
             // A valid empty file, with only its fourth byte changed, so that the signature check
             // alone decides.
             Bytes bytes = join({fileHeader(0), kEndMarker});
             bytes[3] = 0x02;
             writeBytes(path, bytes);
         },
         CHRONEL_NOT_HISTORY_FILE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file, named after the case, so that no earlier case's file is met
        // again.
        const std::string path = dir_.file(c.name);
        c.create(path);
        EXPECT_EQ(fnChronel(path.c_str()), c.result);
        // A refused open starts no session, yet close_Chronel still returns 0.
        EXPECT_EQ(Chronel_getNextEvent(), CHRONEL_NO_SESSION);
        EXPECT_EQ(close_Chronel(), 0);
    }
    // A null path is refused like a missing file.
    EXPECT_EQ(fnChronel(nullptr), CHRONEL_CANNOT_OPEN);
}

TEST_F(SessionTest, AWrongClassTagIsReportedAndReadingGoesOn)
{
    // A new-class tag whose six-character class name is misspelled.
    const Bytes misspelledNewTag = {0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00,
                                    'C',  'E',  'v',  'e',  'n',  'T'};
    const Bytes date = storedDate(-18095, 0, 0);
    // Three events: one with the misspelled new-class tag, one with the correct tag, and one with
    // an unrecognised two-byte tag. Both wrong tags are reported, yet all three events are read in
    // full and the close succeeds.
    writeBytes(target_, join({fileHeader(3), eventBytes(misspelledNewTag, "One", date, date, "A"),
                              eventBytes(kEventClassTag, "Two", date, date, "B"),
                              eventBytes({0x02, 0x80}, "Three", date, date, "C"), kEndMarker}));

    const ReadBack back = readHistoryFile(target_);
    EXPECT_EQ(back.nextEventResults,
              (std::vector<int32_t>{CHRONEL_WRONG_CLASS_TAG, 0, CHRONEL_WRONG_CLASS_TAG}));
    const EventDate read{1850, 6, 15};
    EXPECT_EQ(back.events,
              (std::vector<HistoryEvent>{
                  {"One", read, read, "A"}, {"Two", read, read, "B"}, {"Three", read, read, "C"}}));
    EXPECT_EQ(back.closeResult, 0);
}

// The notice handler is a plain function with no context argument, so it collects notices in a
// global that each test clears before use.
std::vector<std::string> receivedNotices;

void receiveNotice(const char* caption, const char* text)
{
    receivedNotices.push_back(std::string(caption) + ": " + text);
}

TEST_F(SessionTest, ADamagedFirstNoteHeaderIsNoticed)
{
    // A note header tag whose five-character class name is misspelled.
    const Bytes misspelledNoteTag = {0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00, 'C', 'n', 'o', 't', 'e'};
    const Bytes date = storedDate(-18095, 0, 0);
    writeBytes(target_, join({fileHeader(1),
                              eventBytes(kEventNewClassTag, "Flood", date, date, "Here",
                                         noteBytes(misspelledNoteTag, "n", "s", "t")),
                              kEndMarker}));
    // Reads up to the note and returns what the note call left in its buffers.
    const auto readNote = [this] {
        // The open returns the file's event count, here 1.
        EXPECT_EQ(fnChronel(target_.c_str()), 1);
        EXPECT_EQ(Chronel_getNextEvent(), 0);
        char text[16];
        EventDate start;
        Chronel_getEventName(text, sizeof text);
        // The calls walk the fields in file order up to the note. The second date call reads the
        // end date into the same variable, since only the note's outcome is checked.
        Chronel_getEventDate(&start.year, &start.month, &start.day, &start.type, &start.qualifier);
        Chronel_getEventDate(&start.year, &start.month, &start.day, &start.type, &start.qualifier);
        Chronel_getEventPlace(text, sizeof text);
        // The buffers are preset, so the test can see that the note call writes nothing into them
        // after the header mismatch, even though it returns 0.
        char notes[] = "kept", source[] = "kept", subTag[] = "kept";
        EXPECT_EQ(
            Chronel_getEventNote(notes, sizeof notes, source, sizeof source, subTag, sizeof subTag),
            0);
        EXPECT_EQ(close_Chronel(), 0);
        return std::string(notes) + source + subTag;
    };

    receivedNotices.clear();
    Chronel_setNoticeHandler(receiveNotice);
    EXPECT_EQ(readNote(), "keptkeptkept");
    EXPECT_EQ(receivedNotices,
              std::vector<std::string>{"Note field error: FIRST_NOTE_HEADER mismatch"});

    // Without a handler, the notice goes to standard error. The count of collected notices stays
    // at 1, which shows that the cleared handler is no longer called.
    Chronel_setNoticeHandler(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(readNote(), "keptkeptkept");
    const std::string standardError = testing::internal::GetCapturedStderr();
    EXPECT_NE(standardError.find("Note field error"), std::string::npos);
    EXPECT_NE(standardError.find("FIRST_NOTE_HEADER mismatch"), std::string::npos);
    EXPECT_EQ(receivedNotices.size(), 1u);
}

TEST_F(SessionTest, CallsWithoutTheirSessionAreRefusedAndTouchNothing)
{
    // Sentinel values: text with trailing spaces and numbers of 7. A refused call that wrote
    // anything would change one of them.
    char text[] = "kept  ";
    int32_t year = 7, month = 7, day = 7;
    unsigned char type = 7, qualifier = 7;
    struct Call
    {
        const char* name;
        std::function<int32_t()> call;
    };
    const std::vector<Call> readingCalls = {
        {"Chronel_getNextEvent", [] { return Chronel_getNextEvent(); }},
        {"Chronel_getEventName", [&] { return Chronel_getEventName(text, sizeof text); }},
        {"Chronel_getEventDate",
         [&] { return Chronel_getEventDate(&year, &month, &day, &type, &qualifier); }},
        {"Chronel_getEventPlace", [&] { return Chronel_getEventPlace(text, sizeof text); }},
        {"Chronel_getEventNote",
         [&] {
             return Chronel_getEventNote(text, sizeof text, text, sizeof text, text, sizeof text);
         }},
        {"Chronel_getEventString", [&] { return Chronel_getEventString(text, sizeof text); }},
    };
    const std::vector<Call> writingCalls = {
        {"Chronel_writeNextEvent", [] { return Chronel_writeNextEvent(); }},
        {"Chronel_writeEventName", [&] { return Chronel_writeEventName(text); }},
        {"Chronel_writeEventDate", [] { return Chronel_writeEventDate(1850, 6, 15, 0, 0); }},
        {"Chronel_writeEventPlace", [&] { return Chronel_writeEventPlace(text); }},
        {"Chronel_writeEventNote", [&] { return Chronel_writeEventNote(text, text, text); }},
        {"Chronel_writeEventString", [&] { return Chronel_writeEventString(text); }},
        {"close_ChronelOut", [] { return close_ChronelOut(); }},
    };
    // Every refused call must return CHRONEL_NO_SESSION and leave all the sentinels unchanged.
    const auto expectRefused = [&](const std::vector<Call>& calls) {
        for (const auto& [name, call] : calls) {
            SCOPED_TRACE(name);
            EXPECT_EQ(call(), CHRONEL_NO_SESSION);
            EXPECT_STREQ(text, "kept  ");
            EXPECT_EQ(std::tie(year, month, day, type, qualifier), std::make_tuple(7, 7, 7, 7, 7));
        }
    };
    const HistoryEvent event{"Battle", {1850, 6, 15}, {1850, 6, 16}, "York", "Notes"};

    // Sessions opened and closed before meet the calls as well as a library never used.
    ASSERT_EQ(writeHistoryFile(target_, {event}), 0);
    // Checks the calls after a full write session and a full read session, both already closed.
    ASSERT_EQ(readHistoryFile(target_).closeResult, 0);
    expectRefused(readingCalls);
    expectRefused(writingCalls);
    // close_Chronel without an open session returns 0.
    EXPECT_EQ(close_Chronel(), 0);

    // A session of the other kind stays undisturbed by them.
    ASSERT_EQ(fnChronel(target_.c_str()), 1);
    expectRefused(writingCalls);
    ASSERT_EQ(Chronel_getNextEvent(), 0);
    EXPECT_EQ(EventReader().readFields(), event);
    EXPECT_EQ(close_Chronel(), 0);

    const std::string other = dir_.file("other.hst");
    // While a write session is open, the reading calls are refused. The output then matches
    // target_ byte for byte, so the refused calls left nothing in it.
    ASSERT_EQ(write_Chronel(other.c_str()), 1);
    expectRefused(readingCalls);
    EventWriter(16).write(event);
    EXPECT_EQ(close_ChronelOut(), 0);
    EXPECT_EQ(readBytes(other), readBytes(target_));
}

// Counts the open descriptors of the process. The iterator's own descriptor is included in every
// count alike, so differences between counts measure only files the library holds.
std::size_t openFileCount()
{
    const auto entries = fs::directory_iterator("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(fs::begin(entries), fs::end(entries)));
}

TEST_F(SessionTest, OpeningASecondFileClosesTheFirstAndStartsAfresh)
{
    const std::vector<HistoryEvent> first = {{"First", {}, {}, "", "a note"}, {"Later"}};
    const std::vector<HistoryEvent> second = {{"Second", {}, {}, "", "its note", "s", "t"},
                                              {"More", {}, {}, "", "", "more source"}};
    const std::string secondPath = dir_.file("second.hst");
    ASSERT_EQ(writeHistoryFile(target_, first), 0);
    ASSERT_EQ(writeHistoryFile(secondPath, second), 0);
    const std::size_t filesBefore = openFileCount();

    // The first file's note is read, so only a fresh session expects the second file's first
    // note to carry the new class tag.
    ASSERT_EQ(fnChronel(target_.c_str()), 2);
    ASSERT_EQ(Chronel_getNextEvent(), 0);
    EXPECT_EQ(EventReader().readFields().notes, "a note");
    // An open read session holds exactly one file.
    EXPECT_EQ(openFileCount(), filesBefore + 1);

    // Reading the second file opens a new session while the first is still open. Both of its
    // events read correctly, and after the close the count is back to its value before either
    // session, so opening the second file closed the first.
    const ReadBack back = readHistoryFile(secondPath);
    ASSERT_EQ(back.events.size(), 2u);
    EXPECT_EQ(back.events[0].notes, "its note");
    EXPECT_EQ(back.events[1].source, "more source");
    EXPECT_EQ(back.closeResult, 0);
    EXPECT_EQ(openFileCount(), filesBefore);
}

// Random texts of every byte but NUL, of lengths around each length prefix threshold, some
// with trailing spaces that the writer cuts off.
std::string randomText(std::mt19937& random)
{
    // Worked split of kind: 0 to 49 gives 0 to 20 bytes, 50 to 84 gives 21 to 253, 85 to 97 gives
    // 254 to 600, and 98 to 99 gives 65530 to 65540.
    const int kind = std::uniform_int_distribution<int>(0, 99)(random);
    const auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const int length = kind < 50   ? between(0, 20)
                       : kind < 85 ? between(21, 253)
                       : kind < 98 ? between(254, 600)
                                   : between(65530, 65540);
    std::string text(length, ' ');
    // Values 1 to 255 cover every byte except NUL, which the C strings of the library cannot
    // carry.
    for (auto& character : text)
        character = static_cast<char>(between(1, 255));
    // One text in four gets 1 to 3 trailing spaces.
    if (between(0, 3) == 0)
        text.append(between(1, 3), ' ');
    return text;
}

EventDate randomDate(std::mt19937& random)
{
    const auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    EventDate date;
    // Half the dates have type 0; the rest have types 1 to 8.
    date.type = static_cast<unsigned char>(between(0, 1) ? 0 : between(1, 8));
    const int kind = between(0, 9);
    // Qualifier 0 comes up 6 times in 10, qualifiers 1 and 2 once each, and 3 to 255 twice.
    date.qualifier = static_cast<unsigned char>(kind < 6   ? 0
                                                : kind < 7 ? 1
                                                : kind < 8 ? 2
                                                           : between(3, 255));
    // Month 0 is a date without a month only for qualifiers 0 and 2, and day 0 one without a
    // day only for qualifiers 0 and 1; other qualifiers take the date as it is.
    const bool exact = date.qualifier > 2;
    // Days stop at 28, so every month holds any day that is drawn.
    date.year = between(-4000, 9999);
    date.month = between(date.qualifier == 0 || date.qualifier == 2 ? 0 : 1, 12);
    date.day = between(exact ? 1 : 0, 28);
    return date;
}

HistoryEvent randomEvent(std::mt19937& random)
{
    // Title, two dates and place are always set. Notes, source and sub tag are filled together in
    // 60 percent of events and otherwise left empty.
    HistoryEvent event{randomText(random), randomDate(random), randomDate(random),
                       randomText(random)};
    if (std::bernoulli_distribution(0.6)(random)) {
        event.notes = randomText(random);
        event.source = randomText(random);
        event.subTag = randomText(random);
    }
    return event;
}

std::string withoutTrailingSpaces(std::string text)
{
    // For an empty or all-space text, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// What a written date reads back as: missing parts are marked by the qualifier, and the
// undated types carry no date at all.
EventDate readBackOf(EventDate date)
{
    // Types 6 to 8 read back with year, month and day all 0, but they keep their type and
    // qualifier.
    if (date.type >= 6 && date.type <= 8)
        return {0, 0, 0, date.type, date.qualifier};
    // Example: {1850, 0, 15} with qualifier 0 becomes qualifier 2 and reads back as {1850, 0, 0}.
    // {1850, 6, 0} with qualifier 0 becomes qualifier 1. A date with qualifier 1 and day 12 loses
    // its day.
    if (date.qualifier == 0 && date.month == 0)
        date.qualifier = 2;
    else if (date.qualifier == 0 && date.day == 0)
        date.qualifier = 1;
    if (date.qualifier == 1)
        date.day = 0;
    if (date.qualifier == 2)
        date.month = date.day = 0;
    return date;
}

HistoryEvent readBackOf(const HistoryEvent& event)
{
    // The fields are listed in the member order of HistoryEvent: title, start, end, place, notes,
    // source, sub tag.
    return {withoutTrailingSpaces(event.title),
            readBackOf(event.start),
            readBackOf(event.end),
            withoutTrailingSpaces(event.place),
            withoutTrailingSpaces(event.notes),
            withoutTrailingSpaces(event.source),
            withoutTrailingSpaces(event.subTag)};
}

TEST_F(SessionTest, RandomEventListsReadBackAsWritten)
{
    // The fixed seed makes the 40 lists the same on every run. Each list holds 0 to 25 events, so
    // empty lists are covered too.
    std::mt19937 random(1850);
    for (int list = 0; list < 40; ++list) {
        SCOPED_TRACE(list);
        std::vector<HistoryEvent> events(std::uniform_int_distribution<int>(0, 25)(random));
        std::generate(events.begin(), events.end(), [&] { return randomEvent(random); });
        ASSERT_EQ(writeHistoryFile(target_, events), 0);

        std::vector<HistoryEvent> expected(events.size());
        std::transform(events.begin(), events.end(), expected.begin(),
                       [](const HistoryEvent& event) { return readBackOf(event); });
        const ReadBack back = readHistoryFile(target_);
        EXPECT_EQ(back.count, static_cast<int32_t>(events.size()));
        // Every event must be read without an error result.
        EXPECT_EQ(back.nextEventResults, std::vector<int32_t>(events.size(), 0));
        EXPECT_EQ(back.events, expected);
        EXPECT_EQ(back.closeResult, 0);
    }
}

// The reader takes a file in blocks of 1 MiB: lists longer than that put a block's end at a
// different field, or within a text, in each of them.
TEST_F(SessionTest, ListsLongerThanAReadBlockReadBackAsWritten)
{
    std::mt19937 random(1815);
    for (int list = 0; list < 16; ++list) {
        SCOPED_TRACE(list);
        std::vector<HistoryEvent> events;
        std::vector<HistoryEvent> expected;
        for (std::size_t textBytes = 0; textBytes < 1'200'000;) {
            const HistoryEvent& event = events.emplace_back(randomEvent(random));
            expected.push_back(readBackOf(event));
            for (const auto* text :
                 {&event.title, &event.place, &event.notes, &event.source, &event.subTag})
                textBytes += text->size();
        }
        ASSERT_EQ(writeHistoryFile(target_, events), 0);
        ASSERT_GT(fs::file_size(target_), 1u << 20);

        const ReadBack back = readHistoryFile(target_);
        EXPECT_EQ(back.count, static_cast<int32_t>(events.size()));
        EXPECT_EQ(back.nextEventResults, std::vector<int32_t>(events.size(), 0));
        EXPECT_EQ(back.events, expected);
        EXPECT_EQ(back.closeResult, 0);
    }
}

TEST_F(SessionTest, TargetsThatCannotBeWrittenAreRefused)
{
    struct Case
    {
        const char* name;
        std::string path;
        int error; // what errno tells; 0 where the system may say either of several things
    };
    // The folder and the FIFO are made before entriesBefore is taken, so the listing check catches
    // only entries the failed opens create.
    fs::create_directory(dir_.path() / "taken.hst");
    ASSERT_EQ(::mkfifo(dir_.file("pipe.hst").c_str(), 0600), 0);
    const Case cases[] = {
        {"in a missing folder", dir_.file("missing/history.hst"), ENOENT},
        {"a folder", dir_.file("taken.hst"), EISDIR},
        {"a FIFO", dir_.file("pipe.hst"), EINVAL},
        {"in a folder of the kernel's", "/proc/history.hst", 0},
    };
    const auto entriesBefore = entriesOf(dir_.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t result = write_Chronel(c.path.c_str());
        // errno is taken right after the call, before any assertion can change it.
        const int error = errno;
        EXPECT_EQ(result, CHRONEL_CANNOT_OPEN);
        if (c.error != 0) {
            EXPECT_EQ(error, c.error);
        }
        // A failed open leaves no write session behind.
        EXPECT_EQ(Chronel_writeNextEvent(), CHRONEL_NO_SESSION);
        EXPECT_EQ(entriesOf(dir_.path()), entriesBefore);
    }
    EXPECT_EQ(write_Chronel(nullptr), CHRONEL_CANNOT_OPEN);
}

TEST_F(SessionTest, AReadOnlyFileIsRefusedAndKept)
{
    // The superuser could open a read-only file for writing, so there would be nothing to refuse.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const Bytes previous = writePreviousFile();
    // With only the owner's read permission, opening the file for writing fails with EACCES. Write
    // permission is given back after the call.
    fs::permissions(target_, fs::perms::owner_read);
    const int32_t result = write_Chronel(target_.c_str());
    const int error = errno;
    EXPECT_EQ(result, CHRONEL_CANNOT_OPEN);
    EXPECT_EQ(error, EACCES);
    fs::permissions(target_, fs::perms::owner_read | fs::perms::owner_write);
    expectPreviousFileKept(previous);
}

TEST_F(SessionTest, AWriteErrorLeavesThePreviousFile)
{
    struct Case
    {
        const char* name;
        rlim_t limit;
        std::size_t eventCount;
    };
    // A limit of 0 bytes fails the first write. A limit of 100 bytes lets buffered writes through
    // until the close pushes them out. A limit of 4096 bytes with 200 titles of 1000 bytes fails
    // partway through the session.
    const Case cases[] = {
        {"not a byte can be written", 0, 3},
        {"the last bytes fail as the file is closed", 100, 3},
        {"writing fails in the middle of the session", 4096, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same freshly written previous file.
        const Bytes previous = writePreviousFile();
        const std::vector<HistoryEvent> events(c.eventCount, {std::string(1000, 'x')});
        int32_t result = 0;
        int error = 0;
        {
            // The limit lasts only for the inner block, so the checks below run without it.
            const FileSizeLimit limit(c.limit);
            result = writeHistoryFile(target_, events);
            error = errno;
        }
        // Every case must report CHRONEL_DAMAGED with errno EFBIG and keep the previous file.
        EXPECT_EQ(result, CHRONEL_DAMAGED);
        EXPECT_EQ(error, EFBIG);
        expectPreviousFileKept(previous);
    }
}

TEST_F(SessionTest, TheTargetIsReplacedOnlyWhenTheSaveCloses)
{
    const Bytes previous = writePreviousFile();
    const HistoryEvent event{"Peace", {1900, 3, 1}, {1900, 3, 1}, "Ghent"};
    ASSERT_EQ(write_Chronel(target_.c_str()), 1);
    EventWriter(16).write(event);
    // While the save is still open, the target still holds the previous bytes.
    EXPECT_EQ(readBytes(target_), previous);
    ASSERT_EQ(close_ChronelOut(), 0);

    EXPECT_EQ(readHistoryFile(target_).events, std::vector<HistoryEvent>{event});
    // After the close, the new event is in place and no temporary file remains.
    EXPECT_EQ(entriesOf(dir_.path()), std::vector<std::string>{"history.hst"});
}

TEST_F(SessionTest, ASaveThroughALinkReplacesTheFileItNamesAndKeepsItsPermissions)
{
    const fs::path real = dir_.path() / "real" / "history.hst";
    const fs::path link = dir_.path() / "link.hst";
    fs::create_directory(real.parent_path());
    ASSERT_EQ(writeHistoryFile(real, {{"Old"}}), 0);
    // Permissions 0640, which differ from what a newly created file would usually get, so keeping
    // them is a real check.
    const auto permissions = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(real, permissions);
    fs::create_symlink(real, link);

    const HistoryEvent event{"New", {1850, 6, 15}, {1850, 6, 15}};
    ASSERT_EQ(writeHistoryFile(link, {event}), 0);
    // The link is still a link after the save, and the new contents went into the file it names.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readHistoryFile(real).events, std::vector<HistoryEvent>{event});
    EXPECT_EQ(fs::status(real).permissions(), permissions);
    EXPECT_EQ(entriesOf(real.parent_path()), std::vector<std::string>{"history.hst"});
}

TEST_F(SessionTest, MoreEventsThanTheCountHoldsLeaveThePreviousFile)
{
    const Bytes previous = writePreviousFile();
    EXPECT_EQ(writeHistoryFile(target_, std::vector<HistoryEvent>(65536)), CHRONEL_TOO_MANY_EVENTS);
    expectPreviousFileKept(previous);
}

TEST_F(SessionTest, TheLargestCountIsWrittenAndReadWhole)
{
    std::vector<HistoryEvent> events(65535);
    events.back().title = "Last";
    ASSERT_EQ(writeHistoryFile(target_, events), 0);
    const ReadBack back = readHistoryFile(target_, 16);
    EXPECT_EQ(back.count, 65535);
    // ASSERT before back(), which on an empty vector would be undefined.
    ASSERT_FALSE(back.events.empty());
    EXPECT_EQ(back.events.back().title, "Last");
    EXPECT_EQ(back.closeResult, 0);
}

// Every text of a cut event is a beginning of the whole one, and every date whole or empty.
bool isCutShortOf(const HistoryEvent& cut, const HistoryEvent& whole)
{
    const auto beginsWith = [](const std::string& part, const std::string& text) {
        // A part longer than text fails the check, because compare then sees text's shorter
        // remainder.
        return text.compare(0, part.size(), part) == 0;
    };
    const auto wholeOrEmpty = [](const EventDate& date, const EventDate& wholeDate) {
        return date == wholeDate || date == EventDate{};
    };
    return beginsWith(cut.title, whole.title) && wholeOrEmpty(cut.start, whole.start) &&
           wholeOrEmpty(cut.end, whole.end) && beginsWith(cut.place, whole.place) &&
           beginsWith(cut.notes, whole.notes) && beginsWith(cut.source, whole.source) &&
           beginsWith(cut.subTag, whole.subTag);
}

TEST_F(SessionTest, AFileCutAtAnyByteReadsAsFarAsItGoes)
{
    const std::vector<HistoryEvent> events = {
        {"Battle", {1850, 6, 15}, {1850, 6, 16}, "York"},
        {"Flood",
         {1066, 10, 14},
         {1066, 10, 0},
         "Here",
         "Water rose\r\nover the banks",
         "Chronicle",
         "B1"},
        {std::string(300, 'x'), {2000, 1, 1, 7}, {}, "", "", "Source only"},
        {"Peace", {1900, 3, 1}, {1900, 3, 1}, "Ghent", "Signed", "", "Treaty"},
    };
    // A file of the first k events holds them byte for byte before its end marker, which shows
    // where each event ends; the first begins after the 22 header bytes.
    std::vector<std::size_t> eventEnds;
    const std::string part = dir_.file("part.hst");
    // eventEnds[k] is where the first k events end. eventEnds[0] is the end of the 22-byte header,
    // and eventEnds[i + 1] is the end of event i.
    for (std::size_t count = 0; count <= events.size(); ++count) {
        ASSERT_EQ(writeHistoryFile(part, {events.begin(), events.begin() + count}), 0);
        eventEnds.push_back(readBytes(part).size() - kEndMarker.size());
    }
    ASSERT_EQ(writeHistoryFile(target_, events), 0);
    const Bytes whole = readBytes(target_);
    const std::vector<HistoryEvent> complete = readHistoryFile(target_).events;
    ASSERT_EQ(complete.size(), events.size());

    // Every cut length from 0 up to one byte short of the whole file.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        writeBytes(part, Bytes(whole.begin(), whole.begin() + cut));
        const ReadBack back = readHistoryFile(part);
        // Fewer than four bytes do not hold the whole signature.
        if (cut < 4) {
            EXPECT_EQ(back.count, CHRONEL_NOT_HISTORY_FILE);
            continue;
        }
        // Once the header is whole, its count of 4 is reported, however few events the cut leaves.
        EXPECT_EQ(back.count, cut < eventEnds[0] ? 0 : 4);
        // The end marker is never read: a file cut just before it is whole.
        EXPECT_EQ(back.closeResult, cut < eventEnds.back() ? CHRONEL_DAMAGED : 0);
        for (std::size_t i = 0; i < back.events.size(); ++i) {
            SCOPED_TRACE(i);
            // Event i is whole once the cut reaches its end. It is empty and damaged when the cut
            // falls at or before its start. In between, its fields are cut short.
            if (cut >= eventEnds[i + 1]) {
                EXPECT_EQ(back.nextEventResults[i], 0);
                EXPECT_EQ(back.events[i], complete[i]);
            } else if (cut <= eventEnds[i]) {
                EXPECT_EQ(back.nextEventResults[i], CHRONEL_DAMAGED);
                EXPECT_EQ(back.events[i], HistoryEvent{});
            } else {
                EXPECT_PRED2(isCutShortOf, back.events[i], complete[i]);
            }
        }
        // Stops at the first failing cut, so that one fault does not repeat for every later byte.
        if (HasFailure())
            return;
    }
}

TEST_F(SessionTest, LengthsBeyondTheEndOfTheFileAreCutThere)
{
    // A length prefix far larger than the file.
    const Bytes hugeLength = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};

    // The header's text field claims the huge length. Only the 6 bytes of text are there, so the
    // open finds no events and the close reports damage.
    writeBytes(target_, join({kSignature, Bytes(15, 0), hugeLength, textBytes("header")}));
    ReadBack back = readHistoryFile(target_);
    EXPECT_EQ(back.count, 0);
    EXPECT_EQ(back.closeResult, CHRONEL_DAMAGED);

    // An event title claims the huge length. The 6 bytes present are taken as the title "Battle",
    // the event read returns 0, and only the close reports damage.
    writeBytes(target_, join({fileHeader(1), kEventNewClassTag, hugeLength, textBytes("Battle")}));
    back = readHistoryFile(target_, 1000);
    EXPECT_EQ(back.nextEventResults, std::vector<int32_t>{0});
    EXPECT_EQ(back.events, std::vector<HistoryEvent>{{"Battle"}});
    EXPECT_EQ(back.closeResult, CHRONEL_DAMAGED);
}

} // namespace
