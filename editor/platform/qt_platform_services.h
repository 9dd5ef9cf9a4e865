// The platform services of the real program: Qt's dialogs, settings, desktop services and
// printing.
#pragma once

#include "platform_services.h"

#include <QPointer>
#include <QTemporaryDir>
#include <optional>

class QWidget;

class QtPlatformServices : public PlatformServices
{
public:
    // Dialogs are modal to the owner window, once it is set.
    void setOwner(QWidget* owner);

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
    QString userDataFolder() override;
    QString formerFoundFilesFolder() override;
    QString reportFolder() override;
    QString programFileFolder() override;
    // The same folder, known before the application object is made: the command line's help
    // names the help page in it.
    static QString programFileFolderPath();
    QString recoveryFolder() override;
    void setWaitPointer(bool waiting) override;

    // The settings store keeps a few paths and the window's place: a file larger than this is
    // not its own.
    static constexpr qint64 kMaxSettingsBytes = 1024 * 1024;
    static QString settingsFile(const QString& application);

private:
    QString askFileName(const FileDialogOptions& options, bool forSaving);
    bool settingsUsable(const QString& application);
    QString temporaryReportFolder();

    QPointer<QWidget> owner_;
    int waitDepth_ = 0;
    QString settingsNote_;
    std::optional<QTemporaryDir> temporaryReports_;
};
