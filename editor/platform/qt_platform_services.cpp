#include "qt_platform_services.h"

#include "html_printing.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace {

QMessageBox::StandardButton standardButton(MessageAnswer answer)
{
    switch (answer) {
    case MessageAnswer::Ok:
        return QMessageBox::Ok;
    case MessageAnswer::Cancel:
        return QMessageBox::Cancel;
    case MessageAnswer::Yes:
        return QMessageBox::Yes;
    case MessageAnswer::No:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

QMessageBox::StandardButtons standardButtons(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return QMessageBox::Ok;
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

MessageAnswer answerOf(int button, MessageButtons buttons)
{
    switch (button) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    default:
        // Escape or closing the box counts as Cancel where there is one, else as OK or No.
        if (buttons == MessageButtons::Ok)
            return MessageAnswer::Ok;
        return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
    }
}

bool isWritableFolder(const QString& folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

} // namespace

MessageAnswer QtPlatformServices::showMessage(const QString& text, MessageButtons buttons,
                                              MessageAnswer defaultAnswer, const QString& title)
{
    QMessageBox box(QMessageBox::NoIcon, title, QString(text).replace(u'\r', u'\n'),
                    standardButtons(buttons), owner_);
    box.setDefaultButton(standardButton(defaultAnswer));
    return answerOf(box.exec(), buttons);
}

QString QtPlatformServices::askFolderName(const QString& title, const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(owner_, title, startFolder, QFileDialog::ShowDirsOnly);
}

QString QtPlatformServices::askFileName(const FileDialogOptions& options, bool forSaving)
{
    QFileDialog dialog(owner_, options.title, QString(), options.filter);
    dialog.setAcceptMode(forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(forSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(options.defaultExtension);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.confirmOverwrite);
    if (!options.presetName.isEmpty())
        dialog.selectFile(options.presetName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtPlatformServices::askOpenFileName(const FileDialogOptions& options)
{
    return askFileName(options, false);
}

QString QtPlatformServices::askSaveFileName(const FileDialogOptions& options)
{
    return askFileName(options, true);
}

QString QtPlatformServices::readSetting(const QString& application, const QString& section,
                                        const QString& key, const QString& defaultValue)
{
    QSettings settings(applicationTitle(), application);
    return settings.value(section + u'/' + key, defaultValue).toString();
}

bool QtPlatformServices::writeSetting(const QString& application, const QString& section,
                                      const QString& key, const QString& value)
{
    QSettings settings(applicationTitle(), application);
    settings.setValue(section + u'/' + key, value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool QtPlatformServices::shellOpen(const QString& fileOrAddress)
{
    const QUrl url = QFileInfo::exists(fileOrAddress) ? QUrl::fromLocalFile(fileOrAddress)
                                                      : QUrl::fromUserInput(fileOrAddress);
    return QDesktopServices::openUrl(url);
}

void QtPlatformServices::shellPrint(const QString& htmlFile, const QString& jobName)
{
    if (!QFileInfo(htmlFile).isReadable())
        return;
    QPrinter printer;
    printer.setDocName(jobName);
    QPrintDialog dialog(&printer, owner_);
    if (dialog.exec() == QDialog::Accepted)
        printHtmlFile(htmlFile, printer);
}

void QtPlatformServices::previewHtml(const QString& htmlFile, const QString& jobName)
{
    if (!QFileInfo(htmlFile).isReadable())
        return;
    QPrinter printer;
    printer.setDocName(jobName);
    QPrintPreviewDialog preview(&printer, owner_);
    preview.setWindowTitle(jobName);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&htmlFile](QPrinter* target) { printHtmlFile(htmlFile, *target); });
    preview.exec();
}

QString QtPlatformServices::programFolder()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    if (isWritableFolder(programDir))
        return programDir;
    // An installed program cannot write beside itself: its files go to the user's data folder.
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(dataDir);
    return dataDir;
}

QString QtPlatformServices::programFileFolder()
{
    return programFileFolderPath();
}

QString QtPlatformServices::programFileFolderPath()
{
    // Installed, the files that come with the program stand in its data folder; in the build
    // tree, beside it. The program's own folder is read from the system, as the application
    // object would read it on Linux.
    const QDir programDir(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
    const QString installed =
        QDir::cleanPath(programDir.filePath(QStringLiteral(ANNALEX_DATA_FROM_PROGRAM)));
    return QFileInfo(installed).isDir() ? installed : programDir.path();
}

void QtPlatformServices::setWaitPointer(bool waiting)
{
    if (waiting) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++waitDepth_;
    } else if (waitDepth_ > 0) {
        QApplication::restoreOverrideCursor();
        --waitDepth_;
    }
}
