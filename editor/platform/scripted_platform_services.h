// Platform services for tests: answers from a script, and a record of everything asked, shown,
// stored, opened and printed.
#pragma once

#include "platform_services.h"

#include <QList>
#include <QMap>
#include <QQueue>
#include <QStringList>
#include <functional>

class ScriptedPlatformServices : public PlatformServices
{
public:
    struct Message
    {
        QString text;
        MessageButtons buttons;
        MessageAnswer defaultAnswer;
        QString title;
    };
    struct FileDialog
    {
        bool forSaving;
        FileDialogOptions options;
    };

    // The test's own folder: it stands for the program's folder and holds the user's folders.
    explicit ScriptedPlatformServices(QString folder);

    // Answers given in turn; a message without a scripted answer gets its default button, a
    // file dialog without one is cancelled.
    QQueue<MessageAnswer> messageAnswers;
    QQueue<QString> fileDialogAnswers;
    // Folders chosen in turn; a folder dialog without one is cancelled.
    QQueue<QString> folderDialogAnswers;
    // Called for each message as it is shown, before it is answered.
    std::function<void(const Message&)> onMessage;
    // Called with the file to print; without it printing is only recorded.
    std::function<void(const QString&)> onPrint;
    // Called with pages to print; without it printing them is only recorded.
    std::function<void(const PrintablePages&)> onPrintPages;
    // Whether the shell finds a program that opens files and addresses.
    bool shellOpens = true;
    bool settingsWritable = true;
    // Where the program file stands; the test's folder unless set.
    QString programFileFolderPath;
    // Why the settings store is not used; "" when it is.
    QString settingsNoteText;
    // Where unsaved work is journaled; "recovery" in the test's folder unless set.
    QString recoveryFolderPath;

    QList<Message> messages;
    QList<FileDialog> fileDialogs;
    struct FolderDialog
    {
        QString title;
        QString startFolder;
    };
    QList<FolderDialog> folderDialogs;
    QMap<QString, QString> settings; // "application/section/key" -> value
    QStringList settingsReads;
    QStringList settingsWrites;
    QStringList opened; // also what the shell failed to open
    QStringList printed;
    QStringList printJobNames;
    QStringList previewed;
    QStringList pagesPrinted; // the job names
    int waitPointerDepth = 0;
    int waitPointerShown = 0;

    QStringList messageTexts() const;

    MessageAnswer showMessage(const QString& text, MessageButtons buttons,
                              MessageAnswer defaultAnswer, const QString& title) override;
    QString askOpenFileName(const FileDialogOptions& options) override;
    QString askSaveFileName(const FileDialogOptions& options) override;
    QString askFolderName(const QString& title, const QString& startFolder) override;
    QString settingsNote() override;
    QString readSetting(const QString& application, const QString& section, const QString& key,
                        const QString& defaultValue) override;
    bool writeSetting(const QString& application, const QString& section, const QString& key,
                      const QString& value) override;
    bool shellOpen(const QString& fileOrAddress) override;
    void shellPrint(const QString& htmlFile, const QString& jobName) override;
    void previewHtml(const QString& htmlFile, const QString& jobName) override;
    void printPages(const PrintablePages& pages, const QString& jobName) override;
    // A folder "user-data" in the test's folder.
    QString userDataFolder() override;
    // The test's folder.
    QString formerFoundFilesFolder() override;
    // A folder "reports" in the test's folder, made when asked for.
    QString reportFolder() override;
    QString programFileFolder() override;
    QString recoveryFolder() override;
    void setWaitPointer(bool waiting) override;

    static QString settingKey(const QString& application, const QString& section,
                              const QString& key);

private:
    QString answerFileDialog(const FileDialogOptions& options, bool forSaving);

    QString folder_;
};
