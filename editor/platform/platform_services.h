// Everything the editor needs from the desktop, behind one interface: the program runs against
// the Qt implementation, tests against a scripted one that answers and records.
#pragma once

#include <QString>

enum class MessageButtons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel
};
enum class MessageAnswer
{
    Ok,
    Cancel,
    Yes,
    No
};

struct FileDialogOptions
{
    QString title;
    QString defaultExtension;
    QString filter;
    QString presetName;
    bool confirmOverwrite = false;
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

    // The folder the program writes its own files into (reports, the found-files list).
    virtual QString programFolder() = 0;
    // Where the files that come with the program (the help page) are: its data folder once
    // installed, else the folder of the program file.
    virtual QString programFileFolder() = 0;

    virtual void setWaitPointer(bool waiting) = 0;
};
