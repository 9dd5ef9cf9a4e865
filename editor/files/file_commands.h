// The commands that change which file is edited: New, Open, Save, Save As, Exit, closing the
// window, the recent-file entries and the found-files selector, with the prompts before them.
#pragma once

#include "history_file.h"
#include "opened_file.h"
#include "platform_services.h"
#include "recent_files.h"

#include <QObject>
#include <array>
#include <functional>

class PendingEdit;
class QAction;
class QComboBox;
class QWidget;

struct FileCommandsParts
{
    DocumentContext document;
    // The edit panel, as far as these commands need it.
    PendingEdit& edit;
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
    // does once its dialog has yielded the path: the same prompts, messages and recording. A
    // file whose unsaved work the list holds already is not read again.
    void openFile(const QString& path);

    // False when the command that asked must stop.
    bool UnsavedFilePrompt();
    // 1 records the current file, 2 shows the recorded files in the File menu.
    void UpdateRecentFiles(int mode);

    // Recovered work takes the list's place as an opened file does, after the same prompts:
    // false when they called it off. `path` is the file the work belongs to, "" for a new list.
    bool leaveForRecoveredWork(const QString& path, bool readOnly);
    // Shows the recovered work, now in the list, as an opened file is shown, watching its file
    // as it stood when the work began.
    void showRecoveredWork(const QString& path, const FileIdentity& identity, bool readOnly);

    // The window came to the front: when another program changed the file while the list holds
    // no unsaved change, offers to load it again.
    void offerReload();
    const OpenedFile& openedFile() const { return opened_; }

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
    enum class LeavingOutAnswer
    {
        Overwrite,
        SaveElsewhere,
        Cancel
    };

    bool commonOpening();
    bool leaveCurrentFile();
    UnsavedAnswer askAboutUnsavedChanges();
    SaveOutcome saveAs();
    QString askSaveAsPath();
    LeavingOutAnswer askBeforeLeavingOutUnreadPart(const QString& path);
    bool keepCopy(const QString& path, const QString& copy);
    QString askFileName(const QString& title, bool forSaving);
    void loadChosenFile(const QString& path);
    // Asks how to open `path` when it is open for editing elsewhere, then runs the opening of
    // a command that leaves the current file; false when either was called off.
    bool prepareToOpen(const QString& path);
    // As prepareToOpen, for a file named from outside the Open dialog (the command line, a drop,
    // the recent files, the found files): false, opening nothing, when the list already holds
    // unsaved work of that file.
    bool prepareToOpenAnew(const QString& path);
    bool holdsWorkOf(const QString& path);
    // After loading: watches the file when it opened as a history file, else forgets it.
    void watchLoadedFile(bool loaded, const QString& path);
    void markReadOnly();
    // False when the file must not be saved over: it was opened read-only, or another program
    // changed it and the user did not choose to overwrite it (Save As may have run instead).
    bool mayOverwriteCurrentFile();
    bool saveHereAfter(MessageAnswer answer);
    bool saveTo(const QString& path);
    QString withReadOnlyMark(const QString& caption) const;

    FileCommandsParts parts_;
    RecentFiles recentFiles_;
    OpenedFile opened_;
    // The file dialog remembers its file name from one use to the next.
    QString dialogFileName_;
};
