#include "file_commands.h"

#include "add_hst_extension.h"
#include "document_state.h"
#include "document_view.h"
#include "event_list_model.h"
#include "kept_copy.h"
#include "pending_edit.h"
#include "platform_services.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QWidget>
#include <cerrno>

namespace {
const QString kSelectFile = QStringLiteral("Select File");
}

FileCommands::FileCommands(FileCommandsParts parts, QObject* parent)
    : QObject(parent), parts_(std::move(parts)), recentFiles_(parts_.document.platform)
{}

bool FileCommands::UnsavedFilePrompt()
{
    const UnsavedAnswer answer = askAboutUnsavedChanges();
    if (answer == UnsavedAnswer::DropChanges) {
        parts_.edit.forgetEvent();
        parts_.document.state.FileChanged = false;
    }
    return answer != UnsavedAnswer::Stop;
}

// The question alone: what No drops is left to the caller, so that a command can still be
// called off after it.
FileCommands::UnsavedAnswer FileCommands::askAboutUnsavedChanges()
{
    DocumentState& state = parts_.document.state;
    if (!state.FileChanged)
        return UnsavedAnswer::GoOn;
    switch (parts_.document.platform.showMessage(QStringLiteral("Save changes to this file?"),
                                                 MessageButtons::YesNoCancel, MessageAnswer::Yes)) {
    case MessageAnswer::Yes:
        // A save that fails offers the dialog again, for another place; changes that were not
        // saved after all are not dropped: the command stops instead.
        for (;;) {
            switch (saveAs()) {
            case SaveOutcome::Saved:
                state.FileChanged = false;
                return UnsavedAnswer::GoOn;
            case SaveOutcome::Cancelled:
                return UnsavedAnswer::Stop;
            case SaveOutcome::Failed:
                break;
            }
        }
    case MessageAnswer::No:
        return UnsavedAnswer::DropChanges;
    default:
        return UnsavedAnswer::Stop;
    }
}

bool FileCommands::commonOpening()
{
    return parts_.edit.PendingEditPrompt() && UnsavedFilePrompt();
}

// The opening of every command that leaves the current file, with its flags made clean.
bool FileCommands::leaveCurrentFile()
{
    if (!commonOpening())
        return false;
    parts_.document.state.FileChanged = false;
    parts_.document.state.DetailsSaved = true;
    return true;
}

QString FileCommands::askFileName(const QString& title, bool forSaving)
{
    FileDialogOptions options;
    options.title = title;
    options.defaultExtension = QStringLiteral("hst");
    options.filter = QStringLiteral("Tavorin History (*.hst)");
    options.presetName = dialogFileName_;
    options.confirmOverwrite = forSaving;
    PlatformServices& platform = parts_.document.platform;
    const QString path =
        forSaving ? platform.askSaveFileName(options) : platform.askOpenFileName(options);
    if (!path.isEmpty())
        dialogFileName_ = path;
    return path;
}

void FileCommands::UpdateRecentFiles(int mode)
{
    if (mode == 1) {
        // Save stays disabled for a file that did not open as a history file: one not worth
        // coming back to.
        if (parts_.save.isEnabled())
            recentFiles_.record(parts_.document.state.CurrentFile);
    } else if (mode == 2) {
        const QStringList paths = recentFiles_.shown();
        for (int entry = 0; entry < RecentFiles::kCount; ++entry) {
            QAction* action = parts_.recentEntries[entry];
            // The path travels in the entry's data and shows whole in the status bar.
            action->setData(paths[entry]);
            action->setText(recentEntryCaption(entry, paths[entry]));
            action->setStatusTip(paths[entry]);
            action->setVisible(!paths[entry].isEmpty());
        }
    }
}

void FileCommands::mnuNew_Click()
{
    if (!leaveCurrentFile())
        return;
    UpdateRecentFiles(1);
    DocumentContext& document = parts_.document;
    document.list.removeAllRows();
    document.state.CurrentFile.clear();
    opened_.forget();
    document.view.setCaption(QStringLiteral("Annalex - newfile.hst"));
    parts_.edit.forgetEvent();
    document.view.setSaveCommandsEnabled(true);
    parts_.listView.setFocus();
}

void FileCommands::mnuOpen_Click()
{
    if (!parts_.edit.PendingEditPrompt() || askAboutUnsavedChanges() == UnsavedAnswer::Stop)
        return;
    UpdateRecentFiles(1);
    // Changes are dropped, and the panel emptied, only once a file has been chosen, so a
    // cancelled dialog changes nothing.
    const QString path = askFileName(QStringLiteral("Open"), false);
    if (path.isEmpty() || !opened_.askHowToOpen(parts_.document.platform, path))
        return;
    loadChosenFile(path);
}

void FileCommands::openFile(const QString& path)
{
    if (!prepareToOpenAnew(path))
        return;
    UpdateRecentFiles(1);
    loadChosenFile(path);
}

void FileCommands::loadChosenFile(const QString& path)
{
    DocumentContext& document = parts_.document;
    document.state.FileChanged = false;
    document.state.DetailsSaved = true;
    parts_.edit.forgetEvent();
    const bool loaded = LoadHistoryFile(document, path);
    watchLoadedFile(loaded, path);
    if (!loaded)
        return;
    const QString& currentFile = document.state.CurrentFile;
    document.view.setStatusText(FileNameOnly(currentFile));
    document.view.setCaption(withReadOnlyMark(QStringLiteral("History File  - ") + currentFile));
    // The path keeps its letter case: the selector may open it again.
    parts_.selector.setEditText(currentFile);
    parts_.listView.setFocus();
}

void FileCommands::mnuSave_Click()
{
    // A list that failed to load as a history file never overwrites that file.
    if (parts_.edit.isLocked() || !parts_.save.isEnabled())
        return;
    const QString& currentFile = parts_.document.state.CurrentFile;
    if (currentFile.isEmpty()) {
        mnuSaveAs_Click();
        return;
    }
    if (!mayOverwriteCurrentFile())
        return;
    switch (askBeforeLeavingOutUnreadPart(currentFile)) {
    case LeavingOutAnswer::Overwrite:
        saveTo(currentFile);
        break;
    case LeavingOutAnswer::SaveElsewhere:
        mnuSaveAs_Click();
        break;
    case LeavingOutAnswer::Cancel:
        break;
    }
}

// A file that held more than the list read from it (events it could not read, events past its
// count, bytes after its last event) loses that when the list is saved over it: the user chooses
// first, Cancel by default, and Overwrite keeps a copy of the file as it is before the save.
FileCommands::LeavingOutAnswer FileCommands::askBeforeLeavingOutUnreadPart(const QString& path)
{
    const UnreadPart& unread = parts_.document.state.Unread;
    // A file deleted since holds nothing more to leave out.
    if (!SavingOverUnreadPart(unread, path) || !QFileInfo::exists(path))
        return LeavingOutAnswer::Overwrite;
    PlatformServices& platform = parts_.document.platform;
    const QString copy = KeptCopy::nameFor(path, platform.userDataFolder());
    switch (platform.showMessage(QStringLiteral("%1 holds more than this list: %2. Saving over it "
                                                "leaves that out; Overwrite first keeps the file "
                                                "as it is now in %3.")
                                     .arg(path, UnreadPartText(unread), copy),
                                 MessageButtons::OverwriteSaveAsCancel, MessageAnswer::Cancel)) {
    case MessageAnswer::Overwrite:
        return keepCopy(path, copy) ? LeavingOutAnswer::Overwrite : LeavingOutAnswer::Cancel;
    case MessageAnswer::SaveAs:
        return LeavingOutAnswer::SaveElsewhere;
    default:
        return LeavingOutAnswer::Cancel;
    }
}

// A file whose copy cannot be kept is not saved over.
bool FileCommands::keepCopy(const QString& path, const QString& copy)
{
    if (KeptCopy::make(path, copy))
        return true;
    const int error = errno;
    parts_.document.platform.showMessage(
        QStringLiteral("Error: could not keep a copy of %1 in %2\r%3\rNothing was saved.")
            .arg(path, copy, SystemReason(error)));
    return false;
}

bool FileCommands::saveTo(const QString& path)
{
    if (!SaveHistoryFile(parts_.document, path))
        return false;
    opened_.saved(path);
    return true;
}

bool FileCommands::mnuSaveAs_Click()
{
    return saveAs() == SaveOutcome::Saved;
}

FileCommands::SaveOutcome FileCommands::saveAs()
{
    if (parts_.edit.isLocked())
        return SaveOutcome::Cancelled;
    DocumentContext& document = parts_.document;
    dialogFileName_ = document.state.CurrentFile;
    QString path;
    for (;;) {
        path = askSaveAsPath();
        if (path.isEmpty())
            return SaveOutcome::Cancelled;
        const LeavingOutAnswer answer = askBeforeLeavingOutUnreadPart(path);
        if (answer == LeavingOutAnswer::Cancel)
            return SaveOutcome::Cancelled;
        if (answer == LeavingOutAnswer::Overwrite)
            break;
    }
    document.state.CurrentFile = path;
    const bool saved = saveTo(path);
    document.view.setStatusText(FileNameOnly(path));
    document.view.setCaption(QStringLiteral("Annalex - ") + path);
    return saved ? SaveOutcome::Saved : SaveOutcome::Failed;
}

// The path to save under, "" when cancelled. The dialog asked before replacing the file it
// named; when ".hst" is added, the file of the longer name is asked about here. No chooses
// another name.
QString FileCommands::askSaveAsPath()
{
    for (;;) {
        const QString chosen = askFileName(QStringLiteral("Save As"), true);
        const QString path = AddHstExtension(chosen);
        const QFileInfo existing(path);
        if (path == chosen || !(existing.exists() || existing.isSymLink()))
            return path;
        const MessageAnswer answer = parts_.document.platform.showMessage(
            existing.fileName() + QStringLiteral(" already exists.\rDo you want to replace it?"),
            MessageButtons::YesNoCancel, MessageAnswer::No);
        if (answer == MessageAnswer::Yes)
            return path;
        if (answer != MessageAnswer::No)
            return {};
        dialogFileName_ = path;
    }
}

void FileCommands::mnuExit_Click()
{
    if (!commonOpening())
        return;
    parts_.document.state.DetailsSaved = true;
    parts_.document.state.FileChanged = false;
    UpdateRecentFiles(1);
    parts_.closeWindow();
}

bool FileCommands::Form_Unload()
{
    if (!leaveCurrentFile())
        return false;
    UpdateRecentFiles(1);
    // A closed window edits nothing: another may open its file unasked.
    opened_.forget();
    return true;
}

void FileCommands::mnuPreviousFiles_Click(int index)
{
    if (index < 0 || index >= RecentFiles::kCount)
        return;
    const QString path = parts_.recentEntries[index]->data().toString();
    if (!prepareToOpenAnew(path))
        return;
    UpdateRecentFiles(1);
    PlatformServices& platform = parts_.document.platform;
    platform.setWaitPointer(true);
    watchLoadedFile(LoadHistoryFile(parts_.document, path), path);
    markReadOnly();
    platform.setWaitPointer(false);
    parts_.listView.setFocus();
}

void FileCommands::Combo1_Click()
{
    const QString path = parts_.selector.currentText();
    if (path == kSelectFile)
        return;
    if (SuppressComboClick) {
        SuppressComboClick = false;
        return;
    }
    openFoundFile(path);
}

bool FileCommands::openFoundFile(const QString& path)
{
    if (!(path.isEmpty() ? leaveCurrentFile() : prepareToOpenAnew(path)))
        return false;
    DocumentContext& document = parts_.document;
    bool loaded = false;
    if (path.isEmpty()) {
        document.platform.showMessage(
            QStringLiteral("Please select a file from the drop down menu"));
    } else {
        parts_.edit.forgetEvent();
        loaded = LoadHistoryFile(document, path);
        watchLoadedFile(loaded, path);
        markReadOnly();
        if (loaded) {
            document.view.setStatusText(FileNameOnly(document.state.CurrentFile));
            parts_.selector.setEditText(path);
        }
    }
    parts_.edit.focusPanel();
    return loaded;
}

bool FileCommands::prepareToOpenAnew(const QString& path)
{
    return !holdsWorkOf(path) && prepareToOpen(path);
}

// Work in the list that its file does not hold yet (edits, or work recovered after a crash) is
// not dropped by a file named again from outside the File menu's Open: the list is that file's.
bool FileCommands::holdsWorkOf(const QString& path)
{
    const DocumentState& state = parts_.document.state;
    if (!(state.FileChanged || !state.DetailsSaved) || state.CurrentFile.isEmpty() ||
        QFileInfo(state.CurrentFile) != QFileInfo(path))
        return false;
    parts_.document.view.showStatusNote(
        QStringLiteral("%1 is open here already, with changes not saved yet.")
            .arg(FileNameOnly(path)));
    return true;
}

bool FileCommands::prepareToOpen(const QString& path)
{
    if (!opened_.askHowToOpen(parts_.document.platform, path))
        return false;
    if (leaveCurrentFile())
        return true;
    opened_.cancelOpening();
    return false;
}

void FileCommands::watchLoadedFile(bool loaded, const QString& path)
{
    // A library that could not be loaded changed nothing; a file that did not load as a
    // history file is not the list's, and Save stays disabled for it.
    if (!loaded)
        opened_.cancelOpening();
    else if (parts_.save.isEnabled())
        opened_.opened(path);
    else
        opened_.forget();
}

QString FileCommands::withReadOnlyMark(const QString& caption) const
{
    return opened_.mode() == OpenedFile::Mode::ReadOnly ? caption + QStringLiteral(" (read-only)")
                                                        : caption;
}

// The caption that loading set, marked when the file was opened read-only.
void FileCommands::markReadOnly()
{
    if (opened_.mode() == OpenedFile::Mode::ReadOnly)
        parts_.document.view.setCaption(
            withReadOnlyMark(QStringLiteral("Annalex - ") + parts_.document.state.CurrentFile));
}

bool FileCommands::mayOverwriteCurrentFile()
{
    const QString& path = parts_.document.state.CurrentFile;
    PlatformServices& platform = parts_.document.platform;
    if (opened_.mode() == OpenedFile::Mode::ReadOnly) {
        platform.showMessage(FileNameOnly(path) +
                             QStringLiteral(" was opened read-only: it is open for editing "
                                            "elsewhere.\rUse Save As... to save your changes "
                                            "under another name."));
        return false;
    }
    if (opened_.deletedOnDisk(path))
        return saveHereAfter(platform.showMessage(
            FileNameOnly(path) + QStringLiteral(" was deleted or moved by another program."),
            MessageButtons::SaveAsSaveHereCancel, MessageAnswer::Cancel));
    if (!opened_.changedOnDisk(path))
        return true;
    return saveHereAfter(platform.showMessage(
        FileNameOnly(path) + QStringLiteral(" was changed by another program since it was opened."),
        MessageButtons::OverwriteSaveAsCancel, MessageAnswer::Cancel));
}

// Overwrite or Save Here save to the file's own path; Save As saves elsewhere instead.
bool FileCommands::saveHereAfter(MessageAnswer answer)
{
    switch (answer) {
    case MessageAnswer::Overwrite:
    case MessageAnswer::SaveHere:
        return true;
    case MessageAnswer::SaveAs:
        mnuSaveAs_Click();
        return false;
    default:
        return false;
    }
}

void FileCommands::offerReload()
{
    const DocumentState& state = parts_.document.state;
    // Typing in the panel that was not accepted would be lost too.
    if (state.FileChanged || !state.DetailsSaved || !opened_.takeChangeToOffer(state.CurrentFile))
        return;
    const QString path = state.CurrentFile;
    if (parts_.document.platform.showMessage(
            FileNameOnly(path) + QStringLiteral(" was changed by another program.\rReload it?"),
            MessageButtons::YesNo, MessageAnswer::Yes) != MessageAnswer::Yes)
        return;
    opened_.reopenAsBefore();
    loadChosenFile(path);
}

bool FileCommands::leaveForRecoveredWork(const QString& path, bool readOnly)
{
    if (!(path.isEmpty() || readOnly ? leaveCurrentFile() : prepareToOpen(path)))
        return false;
    UpdateRecentFiles(1);
    return true;
}

void FileCommands::showRecoveredWork(const QString& path, const FileIdentity& identity,
                                     bool readOnly)
{
    DocumentContext& document = parts_.document;
    document.state.CurrentFile = path;
    document.state.SelectedIndex = -1;
    opened_.adopt(path, identity, readOnly);
    parts_.edit.forgetEvent();
    document.view.setCaption(withReadOnlyMark(
        QStringLiteral("Annalex - ") + (path.isEmpty() ? QStringLiteral("newfile.hst") : path)));
    document.view.setStatusText(FileNameOnly(path));
    if (!path.isEmpty())
        parts_.selector.setEditText(path);
    document.view.setSaveCommandsEnabled(true);
}
