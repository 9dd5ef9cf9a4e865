// Everything the editor needs from the desktop, behind one interface: the program runs against
// the Qt implementation, tests against a scripted one that answers and records.
#pragma once

#include <QSizeF>
#include <QString>

class QPainter;

enum class MessageButtons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    // Before a save over a file that changed since it was opened, or that holds more than the
    // list read from it.
    OverwriteSaveAsCancel,
    // Before a save to where the file was, after another program deleted or moved it.
    SaveAsSaveHereCancel,
    // Before opening a file that is open for editing elsewhere.
    OpenAnywayReadOnlyCancel,
    // About unsaved work left by a program that did not close.
    RecoverDiscard
};
enum class MessageAnswer
{
    Ok,
    Cancel,
    Yes,
    No,
    Overwrite,
    SaveAs,
    SaveHere,
    OpenAnyway,
    ReadOnly,
    Recover,
    Discard
};

struct FileDialogOptions
{
    QString title;
    QString defaultExtension;
    QString filter;
    QString presetName;
    bool confirmOverwrite = false;
};

// A drawing spread over pages, measured in pixels of 96 to the inch.
class PrintablePages
{
public:
    virtual ~PrintablePages() = default;
    // How many pages of this size the drawing takes.
    virtual int pageCount(const QSizeF& page) const = 0;
    // Paints one page (from 0) with its top left corner at the painter's origin.
    virtual void paintPage(QPainter& painter, int page, const QSizeF& pageSize) const = 0;
};

class PlatformServices
{
public:
    virtual ~PlatformServices() = default;

    static QString applicationTitle() { return QStringLiteral("Annalex"); }

    // A modal message without icon; a carriage return in the text is a line break.
    virtual MessageAnswer showMessage(const QString& text,
                                      MessageButtons buttons = MessageButtons::Ok,
                                      MessageAnswer defaultAnswer = MessageAnswer::Ok,
                                      const QString& title = applicationTitle()) = 0;

    // The full path chosen, or "" when the dialog was cancelled.
    virtual QString askOpenFileName(const FileDialogOptions& options) = 0;
    virtual QString askSaveFileName(const FileDialogOptions& options) = 0;
    // The folder chosen, starting from `startFolder`, or "" when the dialog was cancelled.
    virtual QString askFolderName(const QString& title, const QString& startFolder) = 0;

    // Why the settings store is not used this time (its file is no regular file of a sane
    // size), or "" when it is: reading then gives the defaults and writing stores nothing.
    virtual QString settingsNote() = 0;
    virtual QString readSetting(const QString& application, const QString& section,
                                const QString& key, const QString& defaultValue) = 0;
    // False when the value could not be stored.
    virtual bool writeSetting(const QString& application, const QString& section,
                              const QString& key, const QString& value) = 0;

    // Opens a file or a web address with its default program; false when none could be started.
    virtual bool shellOpen(const QString& fileOrAddress) = 0;
    // Prints an HTML file after the user has chosen a printer, as a job of this name.
    virtual void shellPrint(const QString& htmlFile, const QString& jobName) = 0;
    // Shows an HTML file as it would print, in the editor's own preview window.
    virtual void previewHtml(const QString& htmlFile, const QString& jobName) = 0;
    // Shows the pages as they would print, from where the user may print them (to paper or to a
    // PDF file) as a job of this name.
    virtual void printPages(const PrintablePages& pages, const QString& jobName) = 0;

    // The user's own folder for the program's data: the found-files list, and backups of files
    // being saved. It may not exist yet.
    virtual QString userDataFolder() = 0;
    // Where earlier versions kept the found-files list: the program's own folder. It is only
    // read, to carry the list over into the user's data folder.
    virtual QString formerFoundFilesFolder() = 0;
    // The user's folder for report pages, made when asked for; where it cannot be made, a folder
    // of the program's own in the temporary folder.
    virtual QString reportFolder() = 0;
    // Where the files that come with the program (the help page) are: its data folder once
    // installed, else the folder of the program file.
    virtual QString programFileFolder() = 0;
    // The per-user folder where unsaved work is journaled against a crash; it may not exist yet.
    virtual QString recoveryFolder() = 0;

    virtual void setWaitPointer(bool waiting) = 0;
};
