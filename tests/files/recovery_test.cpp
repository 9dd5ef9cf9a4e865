// Unsaved work kept against a crash: the journal's bytes read back, cut at every length, damaged
// and mutated; the work of a window that ended without saving offered at the next start and
// recovered as undoable changes, or discarded; and a child process killed while it takes random
// steps, whose last journaled step is what the next start recovers.
#include "file_commands_fixture.h"
#include "journal_format.h"
#include "list_undo.h"
#include "recovery_journal.h"
#include "work_recovery.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QStatusBar>
#include <QUndoStack>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using ::PrintTo;

// Every text and stored byte of every row, in the list's order, and how the list is sorted.
struct ListContents
{
    std::vector<HistoryEvent> events;
    ListSorting sorting;
};

ListContents contentsOf(const EventListModel& list)
{
    return {list.events(), {list.sortColumn(), list.sortOrder(), list.isSorted()}};
}

testing::AssertionResult sameEvents(const std::vector<HistoryEvent>& actual,
                                    const std::vector<HistoryEvent>& expected)
{
    if (actual.size() != expected.size())
        return testing::AssertionFailure()
               << actual.size() << " events where " << expected.size() << " were expected";
    for (std::size_t row = 0; row < actual.size(); ++row) {
        if (!actual[row].sameContentAs(expected[row]))
            return testing::AssertionFailure()
                   << "row " << row + 1 << " is \""
                   << actual[row].text(HistoryEvent::Title).toStdString() << "\", not \""
                   << expected[row].text(HistoryEvent::Title).toStdString() << '"';
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult sameContents(const ListContents& actual, const ListContents& expected)
{
    if (actual.sorting != expected.sorting)
        return testing::AssertionFailure() << "the list is sorted otherwise";
    return sameEvents(actual.events, expected.events);
}

// An event with every part a journal must keep: texts beyond Latin-1, dates as a file stored
// them, dates typed with the numbers they read as, reserved bytes, the bytes a file stored for a
// text shown otherwise (outer blanks), and a note record the file held empty.
HistoryEvent richEvent(int seed)
{
    EventFileBytes stored;
    stored.afterPlace = {1, 2, 3, 4, 5, 6, 7, static_cast<unsigned char>(seed)};
    stored.afterNote = {9, 8, 7, static_cast<unsigned char>(seed)};
    stored.storedTexts = 1 << HistoryEvent::Place;
    stored.emptyNote = seed % 2 == 0;
    const QByteArray storedPlace = "  Krakow " + QByteArray::number(seed) + "  ";
    HistoryEvent::StoredTexts storedTexts;
    storedTexts[HistoryEvent::Place] = storedPlace;
    return HistoryEvent(HistoryEvent::Texts{u"Łódź %1"_s.arg(seed), u"Krakow %1"_s.arg(seed),
                                            u"notes\r\nover lines"_s, u"€ source"_s, u"tag"_s},
                        EventDate::fromStored({seed * 1000, 2, 3}, 1850, 6, 15),
                        typedDate(u"Jul 1851"_s), stored, storedTexts);
}

JournalBase sampleBase()
{
    JournalBase base;
    base.time = 1'700'000'000'000;
    base.path = u"/home/ann/Irish history.hst"_s;
    base.identity = {true, 2049, 1234567, 4096, 1'700'000'000, 123456789};
    base.readOnly = true;
    base.clean = false;
    base.changesBefore = 3;
    base.sorting = {3, Qt::DescendingOrder, true};
    base.header.text = QByteArrayLiteral("header \x01\xff");
    base.header.reserved = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    return base;
}

// One step of every kind.
std::vector<ListStepRecord> sampleSteps()
{
    using Kind = ListStepRecord::Kind;
    std::vector<ListStepRecord> steps(7);
    steps[0] = {Kind::Accept, {0, Qt::AscendingOrder, false}, -1, {richEvent(7)}, {}, 3};
    steps[1] = {Kind::Accept, {3, Qt::DescendingOrder, true}, 2, {richEvent(8)}, richEvent(1), 1};
    steps[2] = {Kind::Delete, {8, Qt::AscendingOrder, true}, 1, {}, richEvent(2), -1};
    steps[3] = {Kind::Import, {}, -1, {richEvent(9), richEvent(10)}, {}, -1};
    steps[4] = {Kind::Undo, {}, -1, {}, {}, 2};
    steps[5] = {Kind::Redo, {}, -1, {}, {}, -1};
    steps[6] = {Kind::Resort, {5, Qt::DescendingOrder, true}, -1, {}, {}, -1};
    return steps;
}

// A journal as a window writes it: the start, the base, then the steps, each record apart.
struct SampleJournal
{
    std::vector<HistoryEvent> events{richEvent(1), richEvent(2), richEvent(3)};
    std::vector<QByteArray> records;
    QByteArray bytes() const
    {
        QByteArray all = JournalFormat::start();
        for (const QByteArray& record : records)
            all += record;
        return all;
    }
};

SampleJournal sampleJournal()
{
    SampleJournal journal;
    journal.records.push_back(JournalFormat::baseRecord(sampleBase(), journal.events));
    qint64 time = sampleBase().time;
    for (const ListStepRecord& step : sampleSteps())
        journal.records.push_back(JournalFormat::stepRecord(step, time += 1000));
    return journal;
}

bool sameStep(const ListStepRecord& actual, const ListStepRecord& expected)
{
    return actual.kind == expected.kind && actual.sorting == expected.sorting &&
           actual.position == expected.position && actual.shownPosition == expected.shownPosition &&
           actual.before.has_value() == expected.before.has_value() &&
           (!actual.before || actual.before->sameContentAs(*expected.before)) &&
           sameEvents(actual.events, expected.events);
}

TEST(JournalFormatTest, ReadsBackEveryPartOfTheBaseAndOfEachStep)
{
    const SampleJournal journal = sampleJournal();
    const auto read = JournalFormat::read(journal.bytes());
    ASSERT_TRUE(read);
    const JournalBase expected = sampleBase();
    EXPECT_EQ(read->base.time, expected.time);
    EXPECT_EQ(read->base.path, expected.path);
    EXPECT_EQ(read->base.identity, expected.identity);
    EXPECT_EQ(read->base.readOnly, expected.readOnly);
    EXPECT_EQ(read->base.clean, expected.clean);
    EXPECT_EQ(read->base.changesBefore, expected.changesBefore);
    EXPECT_EQ(read->base.sorting, expected.sorting);
    EXPECT_EQ(read->base.header, expected.header);
    EXPECT_TRUE(sameEvents(read->events, journal.events));
    const std::vector<ListStepRecord> steps = sampleSteps();
    ASSERT_EQ(read->steps.size(), steps.size());
    for (std::size_t index = 0; index < steps.size(); ++index)
        EXPECT_TRUE(sameStep(read->steps[index], steps[index])) << "step " << index;
    // The three changes before the base and the six steps that change the list, not the re-sort.
    EXPECT_EQ(read->changes, 3 + 6);
    EXPECT_EQ(read->lastTime, expected.time + 7000);
}

TEST(JournalFormatTest, ACutJournalGivesEveryWholeRecordBeforeTheCut)
{
    const SampleJournal journal = sampleJournal();
    const QByteArray bytes = journal.bytes();
    std::vector<qsizetype> recordEnds;
    qsizetype end = JournalFormat::start().size();
    for (const QByteArray& record : journal.records)
        recordEnds.push_back(end += record.size());
    for (qsizetype length = 0; length <= bytes.size(); ++length) {
        // A copy of its own, so that a read past the cut is caught by the sanitizers.
        const QByteArray cut = bytes.first(length);
        const auto read = JournalFormat::read(cut);
        const auto whole =
            std::upper_bound(recordEnds.begin(), recordEnds.end(), length) - recordEnds.begin();
        if (whole == 0) {
            EXPECT_FALSE(read) << "cut at " << length;
            continue;
        }
        ASSERT_TRUE(read) << "cut at " << length;
        EXPECT_EQ(static_cast<qsizetype>(read->steps.size()), whole - 1) << "cut at " << length;
    }
}

// Journals another program or a failing disk may have left: never read past what they hold.
struct DamagedJournal
{
    const char* name;
    QByteArray (*make)(const SampleJournal& journal);
    // Steps read before the damage; -1 when the journal gives nothing at all.
    int stepsRead;
};

// The record's payload changed by `change`, framed again with a checksum that fits it.
QByteArray reframed(const QByteArray& record, const std::function<void(QByteArray&)>& change)
{
    QByteArray payload = record.sliced(JournalFormat::kFrameBytes);
    change(payload);
    return JournalFormat::framed(payload);
}

QByteArray withRecord(const SampleJournal& journal, std::size_t index, const QByteArray& record)
{
    SampleJournal changed = journal;
    changed.records[index] = record;
    return changed.bytes();
}

void setU32(QByteArray& bytes, qsizetype at, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes[at + shift / 8] = static_cast<char>(value >> shift);
}

// Where the base's event count stands: after everything else of the base.
qsizetype baseEventCountAt(const SampleJournal& journal)
{
    const JournalBase base = sampleBase();
    const qsizetype header = 1 + 8 + 4 + base.path.toUtf8().size() + 1 + 8 * 5 + 3 + 4 + 6 + 4 +
                             base.header.text.size() + 15;
    Q_UNUSED(journal);
    return header;
}

const DamagedJournal kDamagedJournals[] = {
    {"Empty", [](const SampleJournal&) { return QByteArray(); }, -1},
    {"NotAJournal", [](const SampleJournal&) { return QByteArray(4096, 'x'); }, -1},
    {"OnlyTheStart", [](const SampleJournal&) { return JournalFormat::start(); }, -1},
    {"BaseChecksumWrong",
     [](const SampleJournal& journal) {
         QByteArray record = journal.records[0];
         record[JournalFormat::kFrameBytes + 3] ^= 0x20;
         return withRecord(journal, 0, record);
     },
     -1},
    {"BaseClaimsFourGigabytes",
     [](const SampleJournal& journal) {
         QByteArray record = journal.records[0];
         setU32(record, 0, 0xFFFFFFFFu);
         return withRecord(journal, 0, record);
     },
     -1},
    {"BaseCountsMoreEventsThanItHolds",
     [](const SampleJournal& journal) {
         return withRecord(journal, 0, reframed(journal.records[0], [&](QByteArray& payload) {
                               setU32(payload, baseEventCountAt(journal), 0x7FFFFFFFu);
                           }));
     },
     -1},
    {"BaseWithBytesToSpare",
     [](const SampleJournal& journal) {
         return withRecord(journal, 0, reframed(journal.records[0], [](QByteArray& payload) {
                               payload.append('\0');
                           }));
     },
     -1},
    {"StepChecksumWrong",
     [](const SampleJournal& journal) {
         QByteArray record = journal.records[3];
         record[record.size() - 1] ^= 1;
         return withRecord(journal, 3, record);
     },
     2},
    {"StepOfUnknownKind",
     [](const SampleJournal& journal) {
         return withRecord(journal, 2, reframed(journal.records[2], [](QByteArray& payload) {
                               payload[9] = 17;
                           }));
     },
     1},
    {"SecondBase",
     [](const SampleJournal& journal) { return withRecord(journal, 4, journal.records[0]); }, 3},
    {"AcceptOfTwoEvents",
     [](const SampleJournal& journal) {
         ListStepRecord step = sampleSteps()[0];
         step.events.push_back(richEvent(11));
         return withRecord(journal, 1, JournalFormat::stepRecord(step, 0));
     },
     0},
    {"DeleteOfNoPosition",
     [](const SampleJournal& journal) {
         ListStepRecord step = sampleSteps()[2];
         step.position = -1;
         return withRecord(journal, 3, JournalFormat::stepRecord(step, 0));
     },
     2},
    {"StepCountsMoreEventsThanItHolds",
     [](const SampleJournal& journal) {
         return withRecord(journal, 4, reframed(journal.records[4], [](QByteArray& payload) {
                               // After the kind, time, sorting, positions and no event before.
                               setU32(payload, 1 + 8 + 1 + 6 + 4 + 4 + 1, 1u << 30);
                           }));
     },
     3},
};

class DamagedJournalTest : public testing::TestWithParam<DamagedJournal>
{};

TEST_P(DamagedJournalTest, IsReadUpToItsDamageAndNoFurther)
{
    const QByteArray bytes = GetParam().make(sampleJournal());
    const auto read = JournalFormat::read(bytes);
    if (GetParam().stepsRead < 0) {
        EXPECT_FALSE(read);
        return;
    }
    ASSERT_TRUE(read);
    EXPECT_EQ(static_cast<int>(read->steps.size()), GetParam().stepsRead);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedJournalTest, testing::ValuesIn(kDamagedJournals),
                         [](const auto& info) { return std::string(info.param.name); });

// The reader on records changed at random and framed again, so that the changes get past the
// checksums to the reading of the parts: it reads what it can and never reads out of bounds.
TEST(JournalFormatTest, RandomlyChangedRecordsAreReadSafely)
{
    const SampleJournal journal = sampleJournal();
    std::mt19937 random(20260311);
    const auto below = [&random](qsizetype bound) {
        return std::uniform_int_distribution<qsizetype>(0, bound - 1)(random);
    };
    for (int round = 0; round < 3000; ++round) {
        SampleJournal changed = journal;
        const std::size_t index = below(static_cast<qsizetype>(changed.records.size()));
        changed.records[index] = reframed(changed.records[index], [&](QByteArray& payload) {
            for (int change = 0; change <= below(4); ++change) {
                const qsizetype at = below(payload.size());
                switch (below(4)) {
                case 0:
                    payload[at] = static_cast<char>(payload[at] ^ (1 << below(8)));
                    break;
                case 1:
                    payload[at] = static_cast<char>(0xFF);
                    break;
                case 2:
                    payload.remove(at, 1 + below(8));
                    break;
                default:
                    payload.insert(at, static_cast<char>(below(256)));
                    break;
                }
            }
        });
        const QByteArray bytes = changed.bytes();
        const auto read = JournalFormat::read(bytes);
        if (read) {
            EXPECT_LE(read->steps.size(), journal.records.size() - 1);
        }
    }
}

// The work of a window, recovered by the next start of the program. A window that ends without
// its journal removed is a crash as the next start sees it; a copy of the journal of a window
// that goes on is that window's crash at this moment.
class RecoveryFixture : public FileCommandsFixture
{
public:
    QString recoveryFolder() { return platform.recoveryFolder(); }

    QStringList journals()
    {
        return QDir(recoveryFolder())
            .entryList({u"*"_s}, QDir::Files | QDir::Hidden | QDir::System);
    }

    // The window's work as a crash would leave it now: its journal as it stands is kept aside,
    // then the window drops its changes and lets its file go. Returns the list it had.
    ListContents crashNow()
    {
        const ListContents contents = contentsOf(form.list());
        keepJournalAside();
        closeWithoutSaving(form);
        return contents;
    }

    void keepJournalAside()
    {
        const QString journal = form.journal().path();
        EXPECT_FALSE(journal.isEmpty()) << "the window keeps no journal";
        EXPECT_TRUE(QFile::copy(journal, recoveryFolder() + u"/crashed"_s +
                                             QString::number(++crashes_) +
                                             RecoveryJournal::journalSuffix()));
    }

    static void undoAll(Form1& window)
    {
        while (window.listUndo().stack().canUndo())
            window.listUndo().undo();
    }

    // The user leaves the window's list without saving it.
    void closeWithoutSaving(Form1& window)
    {
        answerMessages({MessageAnswer::No});
        window.findChild<QAction*>(u"mnuNew"_s)->trigger();
        platform.messageAnswers.clear();
    }

    // The program started again, its recovery run with these answers.
    std::unique_ptr<Form1> restartAndRecover(std::initializer_list<MessageAnswer> answers)
    {
        auto next = restart();
        forgetRecords();
        answerMessages(answers);
        next->recovery().offerCrashedWork();
        return next;
    }

    int crashes_ = 0;
};

class RecoveryTest : public testing::Test, public RecoveryFixture
{};

// Random steps through the window, as the user takes them: events added, retitled and deleted,
// steps undone and made again, the list sorted by a heading.
void takeRandomStep(FileCommandsFixture& f, std::mt19937& random)
{
    const auto below = [&random](int bound) {
        return std::uniform_int_distribution<int>(0, bound - 1)(random);
    };
    const int count = f.form.list().count();
    const QString title = u"e%1"_s.arg(below(40));
    switch (below(count == 0 ? 1 : 7)) {
    case 0:
        f.triggerMenu("mnuAddHistEvent");
        f.typeInto(f.form.panel().TitleEd, title);
        f.typeInto(f.form.panel().StartDateEd, u"%1"_s.arg(1800 + below(100)));
        f.clickAccept();
        break;
    case 1:
    case 2:
        f.retitleEvent(1 + below(count), title);
        break;
    case 3:
        f.clickRow(1 + below(count));
        f.triggerMenu("mnuDelHistEvent");
        break;
    case 4:
        f.triggerMenu("mnuUndo");
        break;
    case 5:
        f.triggerMenu("mnuRedo");
        break;
    default:
        f.clickHeading(below(2) == 0 ? 1 : 4);
        break;
    }
}

std::vector<FileEvent> startingEvents()
{
    return {{"Battle", {1850, 6, 15}, {1850, 6, 16}, "York", "notes", "source", "tag"},
            {"Treaty", {1850}, {}, "Paris"},
            {
                "Abbey",
                {1132, 3},
                {},
                "Fountains",
                "",
                "",
                "",
            },
            {"Census", {1851, 3, 30, 0, 2}, {}, "Dublin"}};
}

TEST_F(RecoveryTest, RandomStepsComeBackAsUnsavedChangesThatUndoToTheFile)
{
    const QString path = writeHistoryFile(u"Irish history.hst"_s, startingEvents());
    std::mt19937 random(4711);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        openThroughDialog(path);
        const ListContents opened = contentsOf(form.list());
        for (int step = 0; step < 12; ++step)
            takeRandomStep(*this, random);
        if (form.listUndo().stack().isClean())
            retitleEvent(1, u"changed"_s);
        const ListContents crashed = contentsOf(form.list());
        keepJournalAside();
        undoAll(form);
        const ListContents undone = contentsOf(form.list());
        closeWithoutSaving(form);
        const auto next = restartAndRecover({MessageAnswer::Recover});

        ASSERT_EQ(platform.messages.size(), 1);
        const auto& question = platform.messages[0];
        EXPECT_TRUE(
            question.text.startsWith(u"Annalex closed without saving Irish history.hst ("_s))
            << question.text.toStdString();
        EXPECT_TRUE(question.text.endsWith(u"). Recover them?"_s)) << question.text.toStdString();
        EXPECT_EQ(question.buttons, MessageButtons::RecoverDiscard);
        EXPECT_EQ(question.defaultAnswer, MessageAnswer::Recover);
        EXPECT_TRUE(sameContents(contentsOf(next->list()), crashed));
        EXPECT_TRUE(next->state().FileChanged);
        EXPECT_TRUE(next->isWindowModified());
        EXPECT_EQ(next->state().CurrentFile, path);
        EXPECT_EQ(next->caption(), u"Annalex - "_s + path + u"*"_s);
        EXPECT_EQ(next->Combo1->currentText(), path);
        // The crashed journal is gone; the recovered work is in the new window's own.
        EXPECT_EQ(journals(), QStringList{QFileInfo(next->journal().path()).fileName()});

        // Every step taken since the file was opened is there to be taken back, as it was.
        undoAll(*next);
        EXPECT_TRUE(sameContents(contentsOf(next->list()), undone));
        // A sort is no step to take back: a list left sorted anew still differs from its file,
        // and its journal stays while it does.
        EXPECT_EQ(next->state().FileChanged, !sameContents(undone, opened));
        EXPECT_EQ(journals().isEmpty(), !next->state().FileChanged);
        closeWithoutSaving(*next);
    }
}

TEST_F(RecoveryTest, TheQuestionCountsTheChangesAndTellsTheTimeOfTheLast)
{
    openDocument({{u"Battle"_s, u"1850"_s}});
    form.state().CurrentFile.clear();
    for (const QString& title : {u"a"_s, u"b"_s, u"c"_s})
        retitleEvent(1, title);
    const QTime before = QTime::currentTime();
    triggerMenu("mnuUndo");
    clickHeading(1);
    crashNow();
    const auto next = restartAndRecover({MessageAnswer::Cancel});
    const QTime after = QTime::currentTime();

    // Three changes and an undo; the re-sort changes nothing.
    const auto question = [](QTime time) -> QString {
        return u"Annalex closed without saving newfile.hst (4 changes, "_s +
               QLocale().toString(time, QLocale::ShortFormat) + u"). Recover them?"_s;
    };
    ASSERT_EQ(platform.messageTexts().size(), 1);
    const QString asked = platform.messageTexts()[0];
    EXPECT_TRUE(asked == question(before) || asked == question(after)) << asked.toStdString();
    // Neither answer: it is asked again at the next start.
    EXPECT_EQ(journals().size(), 1);
    EXPECT_EQ(next->list().count(), 0);
}

TEST_F(RecoveryTest, DiscardLeavesNoJournal)
{
    const QString path = writeHistoryFile(u"a.hst"_s);
    openThroughDialog(path);
    retitleEvent(1, u"changed"_s);
    crashNow();
    ASSERT_EQ(journals().size(), 1) << journals().join(u", "_s).toStdString();

    const auto next = restartAndRecover({MessageAnswer::Discard});

    EXPECT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(journals().isEmpty());
    EXPECT_EQ(next->list().count(), 0);
    EXPECT_EQ(titlesIn(path), (QStringList{u"Battle"_s, u"Treaty"_s}));
}

TEST_F(RecoveryTest, SavingOrDiscardingTheChangesRemovesTheJournal)
{
    const QString path = writeHistoryFile(u"a.hst"_s);
    openThroughDialog(path);
    EXPECT_TRUE(journals().isEmpty());
    retitleEvent(1, u"changed"_s);
    EXPECT_EQ(journals().size(), 1);
    triggerMenu("mnuSave");
    EXPECT_TRUE(journals().isEmpty());
    retitleEvent(1, u"again"_s);
    EXPECT_EQ(journals().size(), 1);
    // Undone to the step saved: the list is the file's again.
    triggerMenu("mnuUndo");
    EXPECT_TRUE(journals().isEmpty());
    triggerMenu("mnuRedo");
    EXPECT_EQ(journals().size(), 1);
    answerMessages({MessageAnswer::No});
    triggerMenu("mnuNew");
    EXPECT_TRUE(journals().isEmpty());
}

// A list sorted anew is marked unsaved, as a save writes it in its new order: the order alone
// is journaled and recovered.
TEST_F(RecoveryTest, ANewOrderAloneIsRecovered)
{
    const QString path = writeHistoryFile(u"a.hst"_s, startingEvents());
    openThroughDialog(path);
    EXPECT_TRUE(journals().isEmpty());
    clickHeading(1);
    ASSERT_TRUE(form.state().FileChanged);
    const ListContents sorted = crashNow();
    const QTime crashed = QTime::currentTime();

    const auto next = restartAndRecover({MessageAnswer::Recover});

    ASSERT_EQ(platform.messageTexts().size(), 1);
    EXPECT_EQ(platform.messageTexts()[0],
              u"Annalex closed without saving the new order of the events in a.hst ("_s +
                  QLocale().toString(crashed, QLocale::ShortFormat) + u"). Recover it?"_s);
    EXPECT_TRUE(sameContents(contentsOf(next->list()), sorted));
    EXPECT_EQ(next->list().title(1), u"Abbey"_s);
    EXPECT_TRUE(next->state().FileChanged);
    next->findChild<QAction*>(u"mnuSave"_s)->trigger();
    EXPECT_EQ(titlesIn(path), (QStringList{u"Abbey"_s, u"Battle"_s, u"Census"_s, u"Treaty"_s}));
    EXPECT_TRUE(journals().isEmpty());
}

// The file named on the command line after a crash: recovered work of that file is the list the
// window shows, never replaced by the file read again; another file waits for the usual question
// about the recovered list. Only Discard, or No to that question, lets the recovered change go.
struct StartWithFileCase
{
    const char* name;
    bool namesTheRecoveredFile;
    std::vector<MessageAnswer> answers;
    // The Save As dialog's answer, when one is asked: a file name in the test's folder.
    const char* savedAs;
    enum Outcome
    {
        InTheList,
        InTheCrashedJournal,
        Saved,
        Dropped
    } outcome;
};

const StartWithFileCase kStartsWithFile[] = {
    {"the same file, recovered",
     true,
     {MessageAnswer::Recover},
     nullptr,
     StartWithFileCase::InTheList},
    {"the same file, discarded",
     true,
     {MessageAnswer::Discard},
     nullptr,
     StartWithFileCase::Dropped},
    {"the same file, asked later",
     true,
     {MessageAnswer::Cancel},
     nullptr,
     StartWithFileCase::InTheCrashedJournal},
    {"another file, recovered and kept",
     false,
     {MessageAnswer::Recover, MessageAnswer::Cancel},
     nullptr,
     StartWithFileCase::InTheList},
    {"another file, recovered and saved",
     false,
     {MessageAnswer::Recover, MessageAnswer::Yes},
     "saved.hst",
     StartWithFileCase::Saved},
    {"another file, its save cancelled",
     false,
     {MessageAnswer::Recover, MessageAnswer::Yes},
     "",
     StartWithFileCase::InTheList},
    {"another file, recovered then dropped",
     false,
     {MessageAnswer::Recover, MessageAnswer::No},
     nullptr,
     StartWithFileCase::Dropped},
    {"another file, asked later",
     false,
     {MessageAnswer::Cancel},
     nullptr,
     StartWithFileCase::InTheCrashedJournal},
};

class StartWithFileTest : public testing::TestWithParam<StartWithFileCase>, public RecoveryFixture
{};

TEST_P(StartWithFileTest, KeepsTheRecoveredChangeUnlessDiscarded)
{
    const StartWithFileCase& c = GetParam();
    const QString path = writeHistoryFile(u"b.hst"_s);
    const QString other = writeHistoryFile(u"c.hst"_s, {{"Other", {1900}}});
    openThroughDialog(path);
    retitleEvent(1, u"recovered change"_s);
    crashNow();
    auto next = restart();
    forgetRecords();
    platform.messageAnswers.clear();
    for (const MessageAnswer answer : c.answers)
        platform.messageAnswers.enqueue(answer);
    if (c.savedAs)
        platform.fileDialogAnswers.enqueue(*c.savedAs ? pathOf(QString::fromLatin1(c.savedAs))
                                                      : QString());

    next->openAtStart(c.namesTheRecoveredFile ? path : other);

    EXPECT_EQ(platform.messages.size(), c.answers.size())
        << platform.messageTexts().join(u" | "_s).toStdString();
    EXPECT_EQ(titlesIn(path), (QStringList{u"Battle"_s, u"Treaty"_s})) << "b.hst is untouched";
    const QStringList recovered = {u"recovered change"_s, u"Treaty"_s};
    const QStringList shown =
        next->list().count() > 0 ? QStringList{next->list().title(1)} : QStringList();
    switch (c.outcome) {
    case StartWithFileCase::InTheList:
        EXPECT_EQ(next->state().CurrentFile, path);
        EXPECT_EQ(next->list().title(1), recovered[0]);
        EXPECT_TRUE(next->state().FileChanged);
        EXPECT_FALSE(next->journal().path().isEmpty()) << "the change is journaled";
        break;
    case StartWithFileCase::Saved:
        EXPECT_EQ(titlesIn(pathOf(QString::fromLatin1(c.savedAs))), recovered);
        EXPECT_EQ(next->state().CurrentFile, other);
        break;
    case StartWithFileCase::InTheCrashedJournal: {
        EXPECT_NE(shown, QStringList{recovered[0]});
        next.reset();
        const auto again = restartAndRecover({MessageAnswer::Recover});
        EXPECT_EQ(again->list().title(1), recovered[0]) << "offered again at the next start";
        break;
    }
    case StartWithFileCase::Dropped:
        EXPECT_NE(shown, QStringList{recovered[0]});
        EXPECT_TRUE(journals().isEmpty());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, StartWithFileTest, testing::ValuesIn(kStartsWithFile),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char letter) { return !std::isalnum(letter); }, '_');
                             return name;
                         });

// An undo past the step saved has no step in the journal to take back: the list after it is
// what the journal starts from.
TEST_F(RecoveryTest, AnUndoPastTheSavedStepIsRecoveredAsTheListItLeft)
{
    const QString path = writeHistoryFile(u"a.hst"_s);
    openThroughDialog(path);
    retitleEvent(1, u"first"_s);
    retitleEvent(2, u"second"_s);
    triggerMenu("mnuSave");
    triggerMenu("mnuUndo");
    const ListContents crashed = crashNow();

    const auto next = restartAndRecover({MessageAnswer::Recover});

    EXPECT_TRUE(sameContents(contentsOf(next->list()), crashed));
    EXPECT_TRUE(next->state().FileChanged);
    EXPECT_FALSE(next->listUndo().stack().canUndo());
}

TEST_F(RecoveryTest, TwoWindowsWorkIsOfferedOneByOne)
{
    const QString first = writeHistoryFile(u"first.hst"_s);
    const QString second = writeHistoryFile(u"second.hst"_s);
    openThroughDialog(first);
    retitleEvent(1, u"first's change"_s);
    crashNow();
    openThroughDialog(second);
    retitleEvent(2, u"second's change"_s);
    crashNow();
    const QString savedFirst = pathOf(u"first saved.hst"_s);
    platform.fileDialogAnswers.enqueue(savedFirst);

    // The second work asks first whether to save the first, as opening a file would.
    const auto next =
        restartAndRecover({MessageAnswer::Recover, MessageAnswer::Recover, MessageAnswer::Yes});

    const QStringList texts = platform.messageTexts();
    ASSERT_EQ(texts.size(), 3) << texts.join(u" | "_s).toStdString();
    EXPECT_TRUE(texts[0].startsWith(u"Annalex closed without saving first.hst (1 change, "_s));
    EXPECT_TRUE(texts[1].startsWith(u"Annalex closed without saving second.hst (1 change, "_s));
    EXPECT_EQ(texts[2], u"Save changes to this file?"_s);
    EXPECT_EQ(titlesIn(savedFirst), (QStringList{u"first's change"_s, u"Treaty"_s}));
    EXPECT_EQ(next->state().CurrentFile, second);
    EXPECT_EQ(next->list().title(2), u"second's change"_s);
    EXPECT_TRUE(next->state().FileChanged);
    EXPECT_EQ(journals(), QStringList{QFileInfo(next->journal().path()).fileName()});
}

TEST_F(RecoveryTest, AJournalOfARunningWindowIsNotOffered)
{
    const QString path = writeHistoryFile(u"a.hst"_s);
    openThroughDialog(path);
    retitleEvent(1, u"changed"_s);

    const auto next = restartAndRecover({});

    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(journals().size(), 1);
}

// A journal cut short or damaged before its base is whole holds work that cannot be read: it is
// kept aside, never deleted, and the next start says where, once.
TEST_F(RecoveryTest, JournalsThatCannotBeReadAreKeptAsideAndToldOnce)
{
    QDir().mkpath(recoveryFolder());
    // Cut short within its start, and within its base; damaged within its base.
    writeBytes(QString(recoveryFolder() + u"/cut.journal"_s).toStdString(), {'A', 'n', 'n', 'a'});
    const QByteArray base = JournalFormat::start() + JournalFormat::baseRecord(sampleBase(), {});
    writeBytes(QString(recoveryFolder() + u"/cutbase.journal"_s).toStdString(),
               Bytes(base.begin(), base.end() - 1));
    Bytes flipped(base.begin(), base.end());
    flipped[flipped.size() / 2] ^= 0x10;
    writeBytes(QString(recoveryFolder() + u"/flipped.journal"_s).toStdString(), flipped);
    // Another program's file.
    writeBytes(QString(recoveryFolder() + u"/other.journal"_s).toStdString(),
               {'o', 't', 'h', 'e', 'r'});
    const QString fifo = recoveryFolder() + u"/fifo.journal"_s;
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString leftover = recoveryFolder() + u"/half.journal.new"_s;
    writeBytes(leftover.toStdString(), {'x'});

    const auto next = restartAndRecover({});

    QStringList told = platform.messageTexts();
    told.sort();
    QStringList expected;
    for (const QString& name : {u"cut"_s, u"cutbase"_s, u"flipped"_s})
        expected.append(u"Work saved after a crash could not be read; it is kept in "_s +
                        recoveryFolder() + u'/' + name + u".journal.unreadable."_s);
    EXPECT_EQ(told, expected);
    // The FIFO and the other program's file are no journals of ours: not read, and left alone.
    EXPECT_EQ(journals(), (QStringList{u"cut.journal.unreadable"_s, u"cutbase.journal.unreadable"_s,
                                       u"fifo.journal"_s, u"flipped.journal.unreadable"_s,
                                       u"other.journal"_s}));
    forgetRecords();
    const auto later = restartAndRecover({});
    EXPECT_TRUE(platform.messages.isEmpty());
}

// A journal that another user could have written is never read, whatever it holds: it would
// put their events in the list, and through a save into the user's file.
TEST_F(RecoveryTest, JournalsAnotherUserCouldHaveWrittenAreNotOffered)
{
    const QString path = writeHistoryFile(u"a.hst"_s);
    openThroughDialog(path);
    retitleEvent(1, u"changed"_s);
    crashNow();
    const QString planted = recoveryFolder() + u"/crashed1"_s + RecoveryJournal::journalSuffix();
    const QByteArray name = planted.toLocal8Bit();
    struct Planting
    {
        const char* name;
        std::function<bool()> plant;
    };
    const Planting plantings[] = {
        {"writable by its group", [&name] { return ::chmod(name.constData(), 0620) == 0; }},
        {"writable by anyone", [&name] { return ::chmod(name.constData(), 0602) == 0; }},
        {"owned by another user",
         [&name] {
             return ::geteuid() == 0 && ::chmod(name.constData(), 0600) == 0 &&
                    ::chown(name.constData(), 65534, 65534) == 0;
         }},
    };
    for (const Planting& planting : plantings) {
        if (!planting.plant()) {
            std::printf("[  SKIPPED ] %s: needs the superuser\n", planting.name);
            continue;
        }
        SCOPED_TRACE(planting.name);
        const auto next = restartAndRecover({MessageAnswer::Recover});
        EXPECT_TRUE(platform.messages.isEmpty());
        EXPECT_EQ(next->list().count(), 0);
        EXPECT_TRUE(QFileInfo::exists(planted)) << "left alone";
    }
}

TEST_F(RecoveryTest, AJournalThatCannotBeWrittenIsToldAndTheEditingGoesOn)
{
    // A file stands where the folder would be made.
    writeBytes(folder.file("blocked"), {'x'});
    platform.recoveryFolderPath = pathOf(u"blocked/recovery"_s);
    openDocument({{u"Battle"_s, u"1850"_s}});
    retitleEvent(1, u"a"_s);
    const QString note = form.statusBar()->currentMessage();
    retitleEvent(1, u"b"_s);

    EXPECT_TRUE(note.startsWith(u"Unsaved changes cannot be kept for recovery after a crash: "_s))
        << note.toStdString();
    EXPECT_TRUE(form.journal().path().isEmpty());
    EXPECT_TRUE(platform.messages.isEmpty());
    // The editing goes on as before.
    EXPECT_EQ(titles(), QStringList{u"b"_s});
    EXPECT_TRUE(form.state().FileChanged);
}

TEST_F(RecoveryTest, ALongRunStaysNearTheSizeOfItsList)
{
    const QString path = writeHistoryFile(u"a.hst"_s);
    openThroughDialog(path);
    // Each step holds the event before and after: some 600 bytes with these titles.
    const QString padding(250, u'x');
    qint64 largest = 0;
    for (int step = 0; step < 300; ++step) {
        const int position = 1 + step % 2;
        const EditPanelTexts texts = rowTexts(position);
        EventEntry entry{texts, typedDate(texts.startDate), typedDate(texts.endDate)};
        entry.title = u"%1 %2"_s.arg(step).arg(padding);
        form.listUndo().acceptEdit(position, entry);
        largest = std::max(largest, QFileInfo(form.journal().path()).size());
    }
    // The list's events take some 600 bytes in all.
    EXPECT_LT(largest, (RecoveryJournal::kGrowthFactor + 1) * 2000 + RecoveryJournal::kSlackBytes);
    const ListContents crashed = crashNow();

    const auto next = restartAndRecover({MessageAnswer::Recover});

    EXPECT_TRUE(sameContents(contentsOf(next->list()), crashed));
    ASSERT_FALSE(platform.messageTexts().isEmpty());
    EXPECT_TRUE(platform.messageTexts()[0].contains(u"(300 changes, "_s))
        << platform.messageTexts()[0].toStdString();
}

// A child process of this test program takes random steps and is killed at a random moment; the
// next start recovers the list as it stood after the last step the child reported, or after the
// one it was taking. This test program is that child when the variables below are set.
// A fingerprint of every text, stored byte and typed date of every row, in order, and of the
// list's sorting; "clean" while the list is as its file holds it.
QByteArray fingerprint(Form1& window)
{
    if (window.listUndo().stack().isClean())
        return QByteArrayLiteral("clean");
    const EventListModel& list = window.list();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const ListContents contents = contentsOf(list);
    hash.addData(JournalFormat::stepRecord(
        {ListStepRecord::Kind::Import, contents.sorting, -1, contents.events, {}, -1}, 0));
    return hash.result().toHex();
}

const char* const kChildFolder = "ANNALEX_RECOVERY_CHILD_FOLDER";
const char* const kChildSeed = "ANNALEX_RECOVERY_CHILD_SEED";
const char* const kChildWaits = "ANNALEX_RECOVERY_CHILD_WAITS";
constexpr int kChildSteps = 30;

// Takes random steps on a history file, telling the list's fingerprint after each; then waits
// to be killed, or ends.
TEST_F(FileCommandsTest, RecoveryChildTakesRandomSteps)
{
    if (qEnvironmentVariableIsEmpty(kChildFolder))
        GTEST_SKIP() << "run by RecoveryTest.AKilledProcessLosesNoJournaledStep";
    const QString folder = qEnvironmentVariable(kChildFolder);
    platform.recoveryFolderPath = folder + u"/recovery"_s;
    openThroughDialog(folder + u"/events.hst"_s);
    std::mt19937 random(qEnvironmentVariableIntValue(kChildSeed));
    for (int step = 1; step <= kChildSteps; ++step) {
        takeRandomStep(*this, random);
        std::cout << "step " << step << ' ' << fingerprint(form).toStdString() << std::endl;
    }
    if (!qEnvironmentVariableIsEmpty(kChildWaits))
        QTest::qWait(60000);
}

// A run of the child in a folder of its own: the fingerprints it told, in step order.
class ChildRun
{
public:
    ChildRun(const QString& folder, unsigned seed, bool waits)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildFolder), folder);
        environment.insert(QString::fromLatin1(kChildSeed), QString::number(seed));
        if (waits)
            environment.insert(QString::fromLatin1(kChildWaits), u"1"_s);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        // What a killed child leaves in its temporary folders goes with this test's.
        QDir().mkpath(folder + u"/tmp"_s);
        environment.insert(u"TMPDIR"_s, folder + u"/tmp"_s);
        process_.setProcessEnvironment(environment);
        process_.start(QCoreApplication::applicationFilePath(),
                       {u"--gtest_filter=FileCommandsTest.RecoveryChildTakesRandomSteps"_s});
    }

    // Reads what the child told until it has told `steps` steps or it ended.
    void readUntil(int steps)
    {
        while (static_cast<int>(fingerprints.size()) < steps && process_.waitForReadyRead(30000))
            readLines();
    }
    void kill()
    {
        ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
        end();
    }
    void end()
    {
        process_.waitForFinished(60000);
        readLines();
    }

    std::vector<QByteArray> fingerprints;

private:
    void readLines()
    {
        while (process_.canReadLine()) {
            const QList<QByteArray> words = process_.readLine().trimmed().split(' ');
            if (words.size() == 3 && words[0] == "step")
                fingerprints.push_back(words[2]);
        }
    }

    QProcess process_;
};

// The child is killed at a random moment of its run. It tells each step once the step is taken
// and goes on meanwhile: the last step it told before it died is known once it is dead, and the
// step it was taking may have reached the journal. A twin of it, run to its end on the same
// seed, tells the list after that step too.
TEST_F(RecoveryTest, AKilledProcessLosesNoJournaledStep)
{
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const int killAfter = std::uniform_int_distribution<int>(1, kChildSteps)(random);
        const QString victimFolder = pathOf(u"victim%1"_s.arg(seed));
        const QString twinFolder = pathOf(u"twin%1"_s.arg(seed));
        for (const QString& folder : {victimFolder, twinFolder}) {
            QDir().mkpath(folder);
            writeLibraryFile(library, QString(folder + u"/events.hst"_s).toStdString(),
                             startingEvents());
        }
        ChildRun twin(twinFolder, seed, false);
        twin.end();
        ASSERT_EQ(static_cast<int>(twin.fingerprints.size()), kChildSteps);
        ChildRun victim(victimFolder, seed, true);
        victim.readUntil(killAfter);
        victim.kill();
        const int told = static_cast<int>(victim.fingerprints.size());
        ASSERT_GE(told, killAfter);
        ASSERT_TRUE(std::equal(victim.fingerprints.begin(), victim.fingerprints.end(),
                               twin.fingerprints.begin()))
            << "the twin took other steps";

        ScriptedPlatformServices nextPlatform(victimFolder);
        nextPlatform.recoveryFolderPath = victimFolder + u"/recovery"_s;
        Form1 next(nextPlatform);
        next.recovery().offerCrashedWork();

        // A journal is offered exactly when the list held changes, and gives that list back.
        EXPECT_LE(nextPlatform.messages.size(), 1);
        const QByteArray recovered =
            nextPlatform.messages.isEmpty() ? QByteArrayLiteral("clean") : fingerprint(next);
        const bool atTold = recovered == twin.fingerprints[told - 1];
        const bool atNext = told < kChildSteps && recovered == twin.fingerprints[told];
        EXPECT_TRUE(atTold || atNext) << "killed after step " << told;
    }
}

} // namespace
