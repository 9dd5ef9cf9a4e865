// The help page and the maker's web site reach the desktop shell from every route to them, and
// change nothing in the window.
#include "form_fixture.h"
#include "help_commands.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

// Pairs the name shown for a parameter with the user action that reaches the help page; run acts
// on the fixture it is given.
struct HelpRoute
{
    const char* name;
    void (*run)(FormFixture&);
};

// GoogleTest calls this to print a parameter in failure messages, so a failing case shows the
// route's name rather than raw bytes.
void PrintTo(const HelpRoute& c, std::ostream* out)
{
    *out << c.name;
}

class HelpPageTest : public FormTestWithParam<HelpRoute>
{};

TEST_P(HelpPageTest, OpensTheHelpPageBesideTheProgramFile)
{
    platform.programFileFolderPath = u"/opt/annalex/bin"_s;
    // Snapshot taken before the route runs; comparing it afterwards shows that opening help leaves
    // the edit state as it was.
    const EditState before = editState();

    GetParam().run(*this);

    EXPECT_EQ(platform.opened, QStringList{u"/opt/annalex/bin/annalexhelp.htm"_s});
    EXPECT_TRUE(platform.previewed.isEmpty());
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(editState(), before);
}

TEST_P(HelpPageTest, WithoutAProgramToShowItThePageIsShownInTheEditorsOwnViewer)
{
    platform.programFileFolderPath = u"/opt/annalex/bin"_s;
    // When the shell reports that it cannot open the page, the same path goes to the editor's
    // preview list instead, and no message is shown.
    platform.shellOpens = false;
    const EditState before = editState();

    GetParam().run(*this);

    EXPECT_EQ(platform.previewed, QStringList{u"/opt/annalex/bin/annalexhelp.htm"_s});
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(editState(), before);
}

// The Help button works before any file is open, while the panel is still locked.
const HelpRoute kHelpRoutes[] = {
    {"ContentsMenu", [](FormFixture& f) { f.triggerMenu("mnuHelpContents"); }},
    {"HelpButton", [](FormFixture& f) { f.clickToolbarButton("Help"); }},
    {"F1", [](FormFixture& f) { QTest::keyClick(f.form.ListView1, Qt::Key_F1); }},
};

// Each instance takes the route's name as its test name, so the names must stay valid identifiers.
INSTANTIATE_TEST_SUITE_P(Help, HelpPageTest, testing::ValuesIn(kHelpRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

const QString kWebSiteKey = u"Annalex/Help/WebSite"_s;

class WebSiteTest : public FormTest
{};

TEST_F(WebSiteTest, WithoutASettingTheDefaultAddressIsOpened)
{
    // Cleared so the expectation below counts only the reads made by the menu command.
    platform.settingsReads.clear();

    triggerMenu("mnuVisitWeb");

    EXPECT_EQ(platform.settingsReads, QStringList{kWebSiteKey});
    EXPECT_EQ(platform.opened, QStringList{HelpCommands::defaultWebSite()});
    // The default address is checked for form only: it must parse and use https.
    const QUrl address(HelpCommands::defaultWebSite());
    EXPECT_TRUE(address.isValid());
    EXPECT_EQ(address.scheme(), u"https"_s);
    EXPECT_TRUE(platform.settingsWrites.isEmpty());
    EXPECT_TRUE(platform.messages.isEmpty());
}

TEST_F(WebSiteTest, TheSettingNamesTheAddress)
{
    // A stored value replaces the default and is opened exactly as stored; nothing is written
    // back.
    platform.settings.insert(kWebSiteKey, u"https://history.example.net/annalex"_s);

    triggerMenu("mnuVisitWeb");

    EXPECT_EQ(platform.opened, QStringList{u"https://history.example.net/annalex"_s});
    EXPECT_TRUE(platform.settingsWrites.isEmpty());
}

} // namespace
