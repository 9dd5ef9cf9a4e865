// The commands that change which file is edited: New, Open, Save, Save As, Exit, closing the
// window, the recent-file entries and the found-files selector, with the prompts before them.
#pragma once

#include "history_file.h"
#include "recent_files.h"

#include <QObject>
#include <array>
#include <functional>

class EditPanel;
class EventEditing;
class QAction;
class QComboBox;
class QWidget;

struct FileCommandsParts
{
    DocumentContext document;
    EventEditing& editing;
    EditPanel& panel;
    QComboBox& selector;
    // The event list, which takes the keyboard once a file is opened or a new list started.
    QWidget& listView;
    QAction& save;
    std::array<QAction*, RecentFiles::kCount> recentEntries;
    std::function<void()> closeWindow;
};

class FileCommands : public QObject
{
    Q_OBJECT

public:
    explicit FileCommands(FileCommandsParts parts, QObject* parent = nullptr);

    void mnuNew_Click();
    void mnuOpen_Click();
    void mnuSave_Click();
    // True when the list was saved.
    bool mnuSaveAs_Click();
    void mnuExit_Click();
    // False when the window must stay open.
    bool Form_Unload();
    void mnuPreviousFiles_Click(int index);
    void Combo1_Click();
    // Opens a found file as a pick in the selector does, after the same prompts; false when
    // the user called it off or the library is missing.
    bool openFoundFile(const QString& path);
    // Opens a file named outside the File menu (the command line, a drop on the window) as Open
    // does once its dialog has yielded the path: the same prompts, messages and recording.
    void openFile(const QString& path);

    // False when the command that asked must stop.
    bool UnsavedFilePrompt();
    // 1 records the current file, 2 shows the recorded files in the File menu.
    void UpdateRecentFiles(int mode);

    // Set by the disk scan while it puts a found path into the selector's text.
    bool SuppressComboClick = false;

private:
    enum class SaveOutcome
    {
        Saved,
        Failed,
        Cancelled
    };
    enum class UnsavedAnswer
    {
        GoOn,
        DropChanges,
        Stop
    };

    bool commonOpening();
    bool leaveCurrentFile();
    UnsavedAnswer askAboutUnsavedChanges();
    SaveOutcome saveAs();
    QString askSaveAsPath();
    QString askFileName(const QString& title, bool forSaving);
    void loadChosenFile(const QString& path);

    FileCommandsParts parts_;
    RecentFiles recentFiles_;
    // The file dialog remembers its file name from one use to the next.
    QString dialogFileName_;
};
