// The settings store of the real program, on a configuration folder of the test's own: what
// stands in place of its file decides whether it is used, and the reading never waits.
#include "qt_platform_services.h"
#include "temp_dir.h"

#include <QFileInfo>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Points XDG_CONFIG_HOME at a fresh temporary folder for each test, so the store is looked for at
// folder/Annalex/Annalex.conf and the user's own configuration is never touched.
class QtSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Kept so that TearDown can put the old value back.
        previous_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.path().string()));
        // The Annalex folder exists so that each unusable case can place its fifo, folder or
        // oversized file directly at the settings path.
        std::filesystem::create_directory(folder.path() / "Annalex");
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", previous_); }

    std::string settingsPath() const { return folder.file("Annalex/Annalex.conf"); }

    QString read(QtPlatformServices& services)
    {
        // Always the same group, section and key, with "default" as the value returned when
        // nothing is read.
        return services.readSetting(u"Annalex"_s, u"PrevFile"_s, u"File1"_s, u"default"_s);
    }
    bool write(QtPlatformServices& services, const QString& value)
    {
        return services.writeSetting(u"Annalex"_s, u"PrevFile"_s, u"File1"_s, value);
    }

    TempDir folder;

private:
    QByteArray previous_;
};

TEST_F(QtSettingsTest, ARegularFileIsTheStore)
{
    QtPlatformServices services;
    EXPECT_EQ(QtPlatformServices::settingsFile(u"Annalex"_s),
              QString::fromStdString(settingsPath()));
    EXPECT_EQ(read(services), u"default"_s);
    EXPECT_TRUE(write(services, u"/home/ann/a.hst"_s));
    EXPECT_EQ(read(services), u"/home/ann/a.hst"_s);
    EXPECT_EQ(services.settingsNote(), u""_s);
}

struct UnusableSettings
{
    const char* name;
    void (*make)(const std::string& path);
    const char* why;
};

// Lets gtest print a case by its name instead of by the bytes of the struct.
void PrintTo(const UnusableSettings& c, std::ostream* out)
{
    *out << c.name;
}

// Each case puts something other than a usable file at the settings path; why is the tail of the
// note, which follows the path. TooLarge is one byte over kMaxSettingsBytes.
const UnusableSettings kUnusableSettings[] = {
    {"Fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
     " was not read: it is not a regular file."},
    {"Folder", [](const std::string& path) { std::filesystem::create_directory(path); },
     " was not read: it is not a regular file."},
    {"TooLarge",
     [](const std::string& path) {
         // Creates an empty file so that resize_file has something to grow.
         std::ofstream{path};
         std::filesystem::resize_file(path, QtPlatformServices::kMaxSettingsBytes + 1);
     },
     " was not read: it is larger than 1 MB."},
};

class UnusableSettingsTest : public QtSettingsTest,
                             public testing::WithParamInterface<UnusableSettings>
{};

TEST_P(UnusableSettingsTest, GiveTheDefaultsStoreNothingAndSayWhy)
{
    // The thing is placed before the services object exists.
    GetParam().make(settingsPath());
    // Kept so the end of the test can check that the type is unchanged.
    const auto kind = std::filesystem::status(settingsPath()).type();
    QtPlatformServices services;

    EXPECT_EQ(read(services), u"default"_s);
    // The write must fail and must not replace the fifo, the folder or the large file.
    EXPECT_FALSE(write(services, u"/home/ann/a.hst"_s));
    EXPECT_EQ(services.settingsNote(),
              QString::fromStdString(settingsPath()) + QString::fromLatin1(GetParam().why));
    // What stands there is left as it was.
    EXPECT_EQ(std::filesystem::status(settingsPath()).type(), kind);
}

INSTANTIATE_TEST_SUITE_P(Platform, UnusableSettingsTest, testing::ValuesIn(kUnusableSettings),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
