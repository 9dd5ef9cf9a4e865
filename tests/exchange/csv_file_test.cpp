// The file an import reads: only a regular file of a sane size, never waiting on a FIFO or
// reading a device without end.
#include "csv_file.h"
#include "qt_printers.h"
#include "temp_dir.h"

#include <QFile>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A fixture that gives each test its own TempDir, so the files one test makes never reach another.
class CsvFileTest : public testing::Test
{
protected:
    // Gives the full path of a name inside the temporary folder as a QString, the form that both
    // CsvFile and QFile take.
    QString path(const char* name) const { return QString::fromStdString(folder.file(name)); }

    TempDir folder;
};

TEST_F(CsvFileTest, ReadsARegularFileWhole)
{
    // The CRLF line ends must come back byte for byte, so readAll does no line-end conversion of
    // its own.
    const QByteArray bytes = "Title,Start Date\r\nBattle,1850\r\n";
    QFile written(path("events.csv"));
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    ASSERT_EQ(written.write(bytes), bytes.size());
    written.close();

    CsvFile file(path("events.csv"));
    EXPECT_EQ(file.problem(), CsvFile::Problem::None);
    EXPECT_EQ(file.readAll(), bytes);
}

TEST_F(CsvFileTest, RefusesAtOnceWhatIsNoRegularFileOrTooLarge)
{
    // Each kind of file is made for real: a FIFO, a symlink that leads to /dev/zero (so the link
    // is followed and the device is judged), and a directory. All of them have a .csv name, so the
    // extension decides nothing.
    ASSERT_EQ(::mkfifo(folder.file("pipe.csv").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder.file("zero.csv"));
    std::filesystem::create_directory(folder.file("folder.csv"));
    {
        // The QFile closes at the end of this block, before CsvFile opens the path. Its
        // 100,000,000 bytes appear as "100.0 MB" in the expected refusal.
        QFile large(path("large.csv"));
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
        ASSERT_TRUE(large.resize(100'000'000)); // sparse: takes no room on the disk
    }
    struct Case
    {
        const char* name;
        QString problem;
    };
    const Case cases[] = {
        {"pipe.csv", u"it is a named pipe, not a file"_s},
        {"zero.csv", u"it is a device, not a file"_s},
        {"folder.csv", u"it is a folder, not a file"_s},
        {"large.csv", u"it is 100.0 MB, and a CSV file to import may be at most 80 MB (a full "
                      "list of events with long notes takes about 70 MB); please import it in "
                      "parts"_s},
    };
    // Every refusal has to come from the constructor alone. problem() and problemText() are set
    // before readAll is called, and readAll then gives nullopt instead of blocking or reading.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CsvFile file(path(c.name));
        EXPECT_EQ(file.problem(), CsvFile::Problem::Refused);
        EXPECT_EQ(file.problemText(), c.problem);
        EXPECT_EQ(file.readAll(), std::nullopt);
    }
}

TEST_F(CsvFileTest, TellsWhyAFileCannotBeOpened)
{
    // A path that does not exist is CannotOpen rather than Refused, and its text is the system's
    // own error message.
    CsvFile file(path("missing.csv"));
    EXPECT_EQ(file.problem(), CsvFile::Problem::CannotOpen);
    EXPECT_EQ(file.problemText(), u"No such file or directory"_s);
}

TEST_F(CsvFileTest, StopsReadingWhenItsProgressSaysSo)
{
    QFile written(path("events.csv"));
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    // 3 << 20 bytes is 3 MiB. The callback returns true on its first call and false on its second,
    // so reading stops after exactly two calls. A stop is not a problem: problem() stays None even
    // though readAll gives nullopt.
    ASSERT_EQ(written.write(QByteArray(3 << 20, 'x')), 3 << 20);
    written.close();

    CsvFile file(path("events.csv"));
    int told = 0;
    EXPECT_EQ(file.readAll([&told](int) { return ++told < 2; }), std::nullopt);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(file.problem(), CsvFile::Problem::None);
}

} // namespace
