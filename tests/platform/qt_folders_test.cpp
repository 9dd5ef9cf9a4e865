// The real program's per-user folders, on a home and a temporary folder of the test's own: report
// pages go to the cache folder, made when asked for, or where it cannot be made to a folder of
// the run's own in the temporary folder; the found-files list goes to the data folder.
#include "qt_platform_services.h"
#include "temp_dir.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Sets an environment variable for as long as the object lives.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const std::string& value)
        : name_(name),
          previous_(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                    : std::nullopt)
    {
        qputenv(name, QByteArray::fromStdString(value));
    }
    ~ScopedVariable()
    {
        if (previous_)
            qputenv(name_, *previous_);
        else
            qunsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> previous_;
};

class QtFoldersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(folder.path() / "tmp");
        QCoreApplication::setOrganizationName(u"Annalex"_s);
        QCoreApplication::setApplicationName(u"Annalex"_s);
    }
    void TearDown() override
    {
        QCoreApplication::setOrganizationName(organisation_);
        QCoreApplication::setApplicationName(application_);
    }

    QString pathOf(const char* name) const { return QString::fromStdString(folder.file(name)); }

    TempDir folder;
    ScopedVariable cache_{"XDG_CACHE_HOME", folder.file("cache")};
    ScopedVariable data_{"XDG_DATA_HOME", folder.file("data")};
    ScopedVariable temporary_{"TMPDIR", folder.file("tmp")};

private:
    const QString organisation_ = QCoreApplication::organizationName();
    const QString application_ = QCoreApplication::applicationName();
};

TEST_F(QtFoldersTest, ReportPagesGoToTheCacheFolderMadeWhenAskedFor)
{
    QtPlatformServices services;
    EXPECT_EQ(services.reportFolder(), pathOf("cache/Annalex/Annalex"));
    EXPECT_TRUE(QFileInfo(pathOf("cache/Annalex/Annalex")).isDir());
    // The data folder is made by what keeps something there first.
    EXPECT_EQ(services.userDataFolder(), pathOf("data/Annalex/Annalex"));
}

TEST_F(QtFoldersTest, WithoutACacheFolderReportPagesGoToAFolderOfTheRunsOwnInTheTemporaryFolder)
{
    writeBytes(folder.file("cache"), Bytes{'x'});
    std::filesystem::path ownFolder;
    {
        QtPlatformServices services;
        const QString reports = services.reportFolder();
        ASSERT_TRUE(reports.startsWith(pathOf("tmp/annalex-"))) << reports.toStdString();
        EXPECT_EQ(services.reportFolder(), reports);
        ownFolder = reports.toStdString();
        EXPECT_EQ(std::filesystem::status(ownFolder).permissions(),
                  std::filesystem::perms::owner_all);
    }
    EXPECT_FALSE(std::filesystem::exists(ownFolder));
}

} // namespace
