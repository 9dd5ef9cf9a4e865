// The main window with history files of its own in the test's folder, driven through the file
// commands; what those commands show of the document, in one value that tests compare whole.
#pragma once

#include "file_commands.h"
#include "form_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <concepts>
#include <memory>

// The file being edited and what the window shows of it: its title, status panel 1 and the
// enabled state of the File menu's Save and Save As.
struct WindowState
{
    QString currentFile;
    QString title;
    QString status;
    bool saveEnabled = false;
    bool saveAsEnabled = false;
    bool operator==(const WindowState&) const = default;
};

inline void PrintTo(const WindowState& state, std::ostream* out)
{
    *out << "{CurrentFile \"" << state.currentFile.toStdString() << "\", title \""
         << state.title.toStdString() << "\", status \"" << state.status.toStdString()
         << "\", Save " << (state.saveEnabled ? "on" : "off") << ", Save As "
         << (state.saveAsEnabled ? "on" : "off") << '}';
}

inline WindowState windowStateOf(Form1& form)
{
    const auto enabled = [&form](const char* name) {
        return form.findChild<QAction*>(QLatin1StringView(name))->isEnabled();
    };
    return {form.state().CurrentFile, form.caption(), form.statusText(), enabled("mnuSave"),
            enabled("mnuSaveAs")};
}

// Two events as another program may have written them, listed in file order.
inline std::vector<FileEvent> twoEvents()
{
    return {{"Battle", {1850, 6, 15}, {1850, 6, 16}, "York"}, {"Treaty", {1850}, {}, "Paris"}};
}

// A table's case prints as its name in the test listing; test files bring it into their own
// namespace with `using ::PrintTo`.
template <typename Case>
requires std::convertible_to<decltype(Case::name), const char*>
void PrintTo(const Case& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class FileCommandsFixture : public FormFixture
{
public:
    QString pathOf(const QString& name) const
    {
        return QString::fromStdString(folder.path().string()) + u'/' + name;
    }

    // Writes a history file into the test's folder through the library; returns its path.
    QString writeHistoryFile(const QString& name,
                             const std::vector<FileEvent>& events = twoEvents())
    {
        const QString path = pathOf(name);
        writeLibraryFile(library, path.toStdString(), events);
        return path;
    }

    QStringList titlesIn(const QString& path)
    {
        QStringList texts;
        for (const FileEvent& event : readLibraryFile(library, path.toStdString()))
            texts.append(QString::fromStdString(event.title));
        return texts;
    }

    // File, Open... with the dialog answered by this path.
    void openThroughDialog(const QString& path)
    {
        platform.fileDialogAnswers.enqueue(path);
        triggerMenu("mnuOpen");
    }

    // Retitles the event at a position through the edit panel, which marks the file changed.
    void retitleEvent(int position, const QString& title)
    {
        clickRow(position);
        eraseByKeyboard(form.panel().TitleEd);
        typeInto(form.panel().TitleEd, title);
        clickAccept();
    }

    // Picks a path in the found-files selector's list.
    void pickInSelector(const QString& text)
    {
        form.Combo1->clear();
        form.Combo1->addItems({QStringLiteral("Select File"), text});
        form.Combo1->setCurrentIndex(0);
        pickSelectorEntry(form, 1);
    }

    WindowState windowState() { return windowStateOf(form); }

    static QString recentFileKey(int slot)
    {
        return ScriptedPlatformServices::settingKey(QStringLiteral("Annalex"),
                                                    QStringLiteral("PrevFile"),
                                                    QStringLiteral("File%1").arg(slot));
    }

    // The four recent-file slots as stored; "" for a slot never written.
    QStringList storedRecentFiles() const
    {
        QStringList values;
        for (int slot = 1; slot <= 4; ++slot)
            values.append(platform.settings.value(recentFileKey(slot)));
        return values;
    }

    // Fills the first slots of the store, as an earlier run left them.
    void storeRecentFiles(const QStringList& values)
    {
        for (int slot = 1; slot <= values.size(); ++slot)
            platform.settings.insert(recentFileKey(slot), values[slot - 1]);
    }

    // The program started again on the same settings store: a second main window, shown and
    // active.
    std::unique_ptr<Form1> restart()
    {
        auto next = std::make_unique<Form1>(platform);
        next->show();
        next->activateWindow();
        if (!QTest::qWaitForWindowActive(next.get()))
            ADD_FAILURE() << "the restarted window did not become active";
        return next;
    }

    // The recent-file values written, leaving out the window's own geometry.
    QStringList recentFileWrites() const
    {
        return platform.settingsWrites.filter(QStringLiteral("/PrevFile/"));
    }

    // Forgets what was asked and stored so far, so that a test sees only what follows.
    void forgetRecords()
    {
        platform.messages.clear();
        platform.fileDialogs.clear();
        platform.settingsReads.clear();
        platform.settingsWrites.clear();
    }

    void expectFileDialog(const ScriptedPlatformServices::FileDialog& dialog, bool forSaving,
                          const QString& title, const QString& presetName)
    {
        EXPECT_EQ(dialog.forSaving, forSaving);
        EXPECT_EQ(dialog.options.title, title);
        EXPECT_EQ(dialog.options.presetName, presetName);
        EXPECT_EQ(dialog.options.defaultExtension, QStringLiteral("hst"));
        EXPECT_EQ(dialog.options.filter, QStringLiteral("Tavorin History (*.hst)"));
        EXPECT_EQ(dialog.options.confirmOverwrite, forSaving);
    }

    static void expectSaveChangesPrompt(const ScriptedPlatformServices::Message& message)
    {
        EXPECT_EQ(message.text, QStringLiteral("Save changes to this file?"));
        EXPECT_EQ(message.buttons, MessageButtons::YesNoCancel);
        EXPECT_EQ(message.defaultAnswer, MessageAnswer::Yes);
        EXPECT_EQ(message.title, QStringLiteral("Annalex"));
    }
};

class FileCommandsTest : public testing::Test, public FileCommandsFixture
{};

template <typename Case>
class FileCommandsTestWithParam : public testing::TestWithParam<Case>, public FileCommandsFixture
{};
