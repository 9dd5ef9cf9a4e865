// The found-files list kept between runs: its file byte for byte, files written by other tools,
// and the selector the start-up fills from it.
#include "found_files.h"
#include "scan_fixture.h"

#include <QStatusBar>
#include <fstream>
#include <sys/stat.h>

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

// The start-up reads the list into the selector and opens nothing.
class StartUpTest : public ScanTest
{
protected:
    void writeList(const std::string& bytes)
    {
        writeBytes(diskFilesPath(), Bytes(bytes.begin(), bytes.end()));
    }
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
    ASSERT_EQ(::mkfifo(diskFilesPath().c_str(), 0600), 0);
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
