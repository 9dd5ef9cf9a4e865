// The found-files list kept between runs: its file byte for byte, files written by other tools,
// the list earlier versions kept beside the program, and the selector the start-up fills from it.
#include "found_files.h"
#include "scan_fixture.h"

#include <QDir>
#include <QStatusBar>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class FoundFilesTest : public testing::Test
{
protected:
    QString pathOf(const char* name) const { return QString::fromStdString(folder.file(name)); }
    QString listPath() const { return pathOf("diskfiles.txt"); }

    TempDir folder;
};

TEST_F(FoundFilesTest, EntriesAreWrittenAsUtf8LinesEndedByCrLfAndReadBack)
{
    const QStringList entries = {u"/home/ann/EVENTS.HST"_s, u"/home/ann/Łódź.hst"_s,
                                 u"/run/media/ann/USB Stick/€ prices.hst"_s};

    ASSERT_TRUE(SaveFoundFiles(listPath(), entries));

    const std::string expected = "/home/ann/EVENTS.HST\r\n"
                                 "/home/ann/\xC5\x81\xC3\xB3"
                                 "d\xC5\xBA.hst\r\n"
                                 "/run/media/ann/USB Stick/\xE2\x82\xAC prices.hst\r\n";
    EXPECT_EQ(readBytes(listPath().toStdString()), Bytes(expected.begin(), expected.end()));
    EXPECT_EQ(LoadFoundFiles(listPath()).entries, entries);
}

TEST_F(FoundFilesTest, AnEmptyListReplacesTheFileWithAnEmptyOne)
{
    ASSERT_TRUE(SaveFoundFiles(listPath(), {u"/old/list.hst"_s}));
    ASSERT_TRUE(SaveFoundFiles(listPath(), {}));
    EXPECT_EQ(readBytes(listPath().toStdString()), Bytes{});
    EXPECT_EQ(LoadFoundFiles(listPath()).entries, QStringList{});
}

TEST_F(FoundFilesTest, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft)
{
    EXPECT_FALSE(SaveFoundFiles(pathOf("missing/diskfiles.txt"), {u"/a.hst"_s}));
    // A folder standing where the file belongs is left as it is.
    std::filesystem::create_directory(listPath().toStdString());
    EXPECT_FALSE(SaveFoundFiles(listPath(), {u"/a.hst"_s}));
    EXPECT_TRUE(std::filesystem::is_directory(listPath().toStdString()));
}

TEST_F(FoundFilesTest, AMissingFileGivesNoEntries)
{
    EXPECT_EQ(LoadFoundFiles(listPath()).entries, QStringList{});
}

// Files the editor did not write itself: every line is taken as it stands.
struct ForeignList
{
    const char* name;
    std::string bytes;
    QStringList entries;
    const char* note = "";
};

void PrintTo(const ForeignList& c, std::ostream* out)
{
    *out << c.name;
}

class ForeignListTest : public testing::TestWithParam<ForeignList>
{
protected:
    TempDir folder;
};

TEST_P(ForeignListTest, GivesItsLinesAsTheyStand)
{
    const std::string path = folder.file("diskfiles.txt");
    writeBytes(path, Bytes(GetParam().bytes.begin(), GetParam().bytes.end()));
    const FoundFilesRead read = LoadFoundFiles(QString::fromStdString(path));
    EXPECT_EQ(read.entries, GetParam().entries);
    EXPECT_EQ(read.note, QString::fromLatin1(GetParam().note));
}

const ForeignList kForeignLists[] = {
    {"LowerCase",
     "c:\\data\\events.hst\r\n/home/ann/old events.hst\r\n",
     {u"c:\\data\\events.hst"_s, u"/home/ann/old events.hst"_s}},
    {"EmptyLine", "/a.hst\r\n\r\n/b.hst\r\n", {u"/a.hst"_s, u""_s, u"/b.hst"_s}},
    {"LineFeedsOnly", "/a.hst\n/b.hst\n", {u"/a.hst"_s, u"/b.hst"_s}},
    {"LastLineUnended", "/a.hst\r\n/b.hst", {u"/a.hst"_s, u"/b.hst"_s}},
    {"Utf8",
     "/home/\xC3\x89mile/\xC5\x81\xC3\xB3"
     "d\xC5\xBA.hst\r\n",
     {u"/home/Émile/Łódź.hst"_s}},
    // As earlier versions wrote it: a file that is not valid UTF-8 is Windows-1252 throughout.
    {"Windows1252", "/home/\xC9mile/\xE9v\xE9nements.hst\r\n", {u"/home/Émile/événements.hst"_s}},
    {"Windows1252BesideUtf8Like", "/\xC3\xA9.hst\r\n/\xE9.hst\r\n", {u"/Ã©.hst"_s, u"/é.hst"_s}},
    {"Empty", "", {}},
    // Lines no path can be as long as are left out; the rest is read.
    {"TenMegabyteLine",
     "/a.hst\r\n" + std::string(10 * 1024 * 1024, 'x') + "\r\n/b.hst\r\n",
     {u"/a.hst"_s, u"/b.hst"_s},
     "1 line of diskfiles.txt was left out: it is longer than any path."},
    {"LongLinesUnended",
     "/a.hst\n" + std::string(4097, 'x') + "\n" + std::string(5000, 'y'),
     {u"/a.hst"_s},
     "2 lines of diskfiles.txt were left out: they are longer than any path."},
    {"LongestPath", std::string(4096, 'p') + "\r\n", {QString(4096, u'p')}},
    {"NulBytes", std::string("/a\0b.hst\r\n", 10), {u"/a\0b.hst"_s}},
};

INSTANTIATE_TEST_SUITE_P(Discovery, ForeignListTest, testing::ValuesIn(kForeignLists),
                         [](const auto& info) { return std::string(info.param.name); });

// What stands in the list's place is no regular file of a sane size: it is not read, and the
// reading never waits.
struct UnreadList
{
    const char* name;
    void (*make)(const std::string& path);
    const char* note;
};

const UnreadList kUnreadLists[] = {
    {"Fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
     "diskfiles.txt was not read: it is not a regular file."},
    {"Folder", [](const std::string& path) { std::filesystem::create_directory(path); },
     "diskfiles.txt was not read: it is not a regular file."},
    {"TooLarge",
     [](const std::string& path) {
         std::ofstream{path};
         std::filesystem::resize_file(path, kMaxFoundFilesBytes + 1);
     },
     "diskfiles.txt was not read: it is larger than 16 MB."},
};

void PrintTo(const UnreadList& c, std::ostream* out)
{
    *out << c.name;
}

class UnreadListTest : public testing::TestWithParam<UnreadList>
{
protected:
    TempDir folder;
};

TEST_P(UnreadListTest, GivesNoEntriesAndSaysWhy)
{
    const std::string path = folder.file("diskfiles.txt");
    GetParam().make(path);
    const FoundFilesRead read = LoadFoundFiles(QString::fromStdString(path));
    EXPECT_EQ(read.entries, QStringList{});
    EXPECT_EQ(read.note, QString::fromLatin1(GetParam().note));
}

INSTANTIATE_TEST_SUITE_P(Discovery, UnreadListTest, testing::ValuesIn(kUnreadLists),
                         [](const auto& info) { return std::string(info.param.name); });

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The list kept in the user's data folder, made on demand with the folders above it, and the one
// earlier versions kept beside the program.
class KeptListTest : public testing::Test
{
protected:
    void SetUp() override { std::filesystem::create_directory(folder.path() / "bin"); }

    QString dataFolder() const { return QString::fromStdString(folder.file("share/Annalex")); }
    std::string keptPath() const { return folder.file("share/Annalex/diskfiles.txt"); }
    std::string formerPath() const { return folder.file("bin/diskfiles.txt"); }
    FoundFilesRead load() const
    {
        return LoadKeptFoundFiles(dataFolder(), QString::fromStdString(folder.file("bin")));
    }

    TempDir folder;
};

TEST_F(KeptListTest, IsWrittenIntoTheDataFolderMadeOnDemandAndReadBackFromIt)
{
    const QStringList entries = {u"/home/ann/a.hst"_s, u"/home/ann/Łódź.hst"_s};
    ASSERT_TRUE(SaveKeptFoundFiles(dataFolder(), entries));
    EXPECT_EQ(readBytes(keptPath()), ScanFixture::diskFilesOf(entries));
    EXPECT_EQ(load().entries, entries);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "bin"));

    std::filesystem::remove_all(folder.path() / "share");
    writeBytes(folder.file("share"), Bytes{'x'});
    EXPECT_FALSE(SaveKeptFoundFiles(dataFolder(), entries));
}

// The first start after an update brings the list over; from then on the data folder's own list
// is read, and the file beside the program is left as it was.
TEST_F(KeptListTest, AFormerListIsCarriedOverOnceAndLeftAsItWas)
{
    // As earlier versions wrote it, in Windows-1252.
    writeBytes(formerPath(), bytesOf("/home/\xC9mile/a.hst\r\n/b.hst\r\n"));
    const QStringList carried = {u"/home/Émile/a.hst"_s, u"/b.hst"_s};
    EXPECT_EQ(load().entries, carried);
    EXPECT_EQ(readBytes(keptPath()), ScanFixture::diskFilesOf(carried));

    writeBytes(formerPath(), bytesOf("/later.hst\r\n"));
    EXPECT_EQ(load().entries, carried);
    EXPECT_EQ(readBytes(formerPath()), bytesOf("/later.hst\r\n"));
}

// Only the user's own list comes over: an installed program's folder may hold another user's.
TEST_F(KeptListTest, AFormerListOfAnotherUserIsNotCarriedOver)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a file to another user";
    writeBytes(formerPath(), bytesOf("/root/secret.hst\r\n"));
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chown(formerPath().c_str(), kNobody, kNobody), 0);

    EXPECT_EQ(load().entries, QStringList{});
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "share"));
}

class ForeignFormerListTest : public KeptListTest, public testing::WithParamInterface<ForeignList>
{};

// Whatever stands beside the program comes over as the list's reader reads it.
TEST_P(ForeignFormerListTest, ComesOverAsTheReaderReadsIt)
{
    writeBytes(formerPath(), bytesOf(GetParam().bytes));
    const FoundFilesRead read = load();
    EXPECT_EQ(read.entries, GetParam().entries);
    EXPECT_EQ(read.note, QString::fromLatin1(GetParam().note));
    EXPECT_EQ(load().entries, GetParam().entries);
    EXPECT_EQ(readBytes(formerPath()), bytesOf(GetParam().bytes));
}

INSTANTIATE_TEST_SUITE_P(Discovery, ForeignFormerListTest, testing::ValuesIn(kForeignLists),
                         [](const auto& info) { return std::string(info.param.name); });

class UnreadKeptListTest : public KeptListTest, public testing::WithParamInterface<UnreadList>
{};

// Neither place is read when it holds no regular file of a sane size, and the reading never
// waits.
TEST_P(UnreadKeptListTest, BesideTheProgramItIsNotCarriedOver)
{
    GetParam().make(formerPath());
    const FoundFilesRead read = load();
    EXPECT_EQ(read.entries, QStringList{});
    EXPECT_EQ(read.note, QString::fromLatin1(GetParam().note));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "share"));
}

TEST_P(UnreadKeptListTest, InTheDataFolderItKeepsTheFormerListFromComingOver)
{
    std::filesystem::create_directories(dataFolder().toStdString());
    GetParam().make(keptPath());
    writeBytes(formerPath(), bytesOf("/former.hst\r\n"));
    const FoundFilesRead read = load();
    EXPECT_EQ(read.entries, QStringList{});
    EXPECT_EQ(read.note, QString::fromLatin1(GetParam().note));
}

INSTANTIATE_TEST_SUITE_P(Discovery, UnreadKeptListTest, testing::ValuesIn(kUnreadLists),
                         [](const auto& info) { return std::string(info.param.name); });

// The start-up reads the list into the selector and opens nothing.
class StartUpTest : public ScanTest
{
protected:
    void writeList(const std::string& bytes) { writeBytes(madeDiskFilesPath(), bytesOf(bytes)); }
};

TEST_F(StartUpTest, FillsTheSelectorFromTheListAndShowsSelectFile)
{
    writeList("C:\\DATA\\EVENTS.HST\r\n/home/ann/lower case.hst\r\n\r\n");

    const auto next = restart();

    EXPECT_EQ(entriesOf(*next->Combo1),
              (QStringList{u"C:\\DATA\\EVENTS.HST"_s, u"/home/ann/lower case.hst"_s, u""_s}));
    EXPECT_EQ(next->Combo1->currentText(), u"Select File"_s);
    EXPECT_EQ(next->state().CurrentFile, u""_s);
    EXPECT_TRUE(platform.messages.isEmpty());
}

// The window stands at once, with what was left out told in the status bar.
TEST_F(StartUpTest, AFifoOrAHugeLineInPlaceOfTheListStopsNothing)
{
    ASSERT_EQ(::mkfifo(madeDiskFilesPath().c_str(), 0600), 0);
    const auto withFifo = restart();
    EXPECT_EQ(withFifo->Combo1->count(), 0);
    EXPECT_EQ(withFifo->statusBar()->currentMessage(),
              u"diskfiles.txt was not read: it is not a regular file."_s);

    std::filesystem::remove(diskFilesPath());
    writeList("/a.hst\r\n" + std::string(10 * 1024 * 1024, 'x') + "\r\n");
    const auto withHugeLine = restart();
    EXPECT_EQ(entriesOf(*withHugeLine->Combo1), QStringList{u"/a.hst"_s});
    EXPECT_EQ(withHugeLine->statusBar()->currentMessage(),
              u"1 line of diskfiles.txt was left out: it is longer than any path."_s);
    EXPECT_TRUE(platform.messages.isEmpty());
}

// The scans after keep their list in the data folder: nothing is written beside the program.
TEST_F(StartUpTest, AListBesideTheProgramComesOverOnceAndIsLeftAsItWas)
{
    const Bytes former = bytesOf("/home/ann/old.hst\r\n");
    writeBytes(formerDiskFilesPath(), former);
    EXPECT_EQ(entriesOf(*restart()->Combo1), QStringList{u"/home/ann/old.hst"_s});

    const QString found = makeFile(u"found.hst"_s);
    scan();

    EXPECT_EQ(diskFiles(), diskFilesOf({found}));
    EXPECT_EQ(entriesOf(*restart()->Combo1), QStringList{found});
    EXPECT_EQ(readBytes(formerDiskFilesPath()), former);
    EXPECT_EQ(QDir(QString::fromStdString(folder.path().string())).entryList(QDir::Files),
              QStringList{u"diskfiles.txt"_s});
}

TEST_F(StartUpTest, SettingsThatWereNotReadAreToldBesideTheList)
{
    platform.settingsNoteText = u"settings.conf was not read: it is not a regular file."_s;
    writeList(std::string(5000, 'x') + "\r\n");
    const auto next = restart();
    EXPECT_EQ(next->statusBar()->currentMessage(),
              u"settings.conf was not read: it is not a regular file. 1 line of diskfiles.txt was "
              "left out: it is longer than any path."_s);
}

TEST_F(StartUpTest, WithoutAListTheSelectorIsEmptyAndShowsSelectFile)
{
    EXPECT_EQ(form.Combo1->count(), 0);
    EXPECT_EQ(form.Combo1->currentText(), u"Select File"_s);
    EXPECT_TRUE(platform.messages.isEmpty());
}

} // namespace
