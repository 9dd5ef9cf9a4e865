#include "qt_platform_services.h"

#include "html_printing.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Each answer's button, with the text and role of its own where it has no standard one.
struct AnswerButton
{
    MessageAnswer answer;
    QMessageBox::StandardButton standard;
    const char* text = nullptr;
    QMessageBox::ButtonRole role = QMessageBox::InvalidRole;
};

QList<AnswerButton> buttonsOf(MessageButtons buttons)
{
    const AnswerButton ok{MessageAnswer::Ok, QMessageBox::Ok};
    const AnswerButton cancel{MessageAnswer::Cancel, QMessageBox::Cancel};
    const AnswerButton yes{MessageAnswer::Yes, QMessageBox::Yes};
    const AnswerButton no{MessageAnswer::No, QMessageBox::No};
    switch (buttons) {
    case MessageButtons::Ok:
        return {ok};
    case MessageButtons::OkCancel:
        return {ok, cancel};
    case MessageButtons::YesNo:
        return {yes, no};
    case MessageButtons::YesNoCancel:
        return {yes, no, cancel};
    case MessageButtons::OverwriteSaveAsCancel:
        return {
            {MessageAnswer::Overwrite, QMessageBox::NoButton, "Overwrite",
             QMessageBox::DestructiveRole},
            {MessageAnswer::SaveAs, QMessageBox::NoButton, "Save As...", QMessageBox::AcceptRole},
            cancel};
    }
    return {ok};
}

// The pages drawn at 96 pixels to the inch, scaled to the printer's resolution.
void paintPages(const PrintablePages& pages, QPrinter& printer)
{
    const double scale = printer.resolution() / 96.0;
    const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
    const QSizeF page(printable.width() / scale, printable.height() / scale);
    const int count = pages.pageCount(page);
    QPainter painter(&printer);
    for (int number = 0; number < count; ++number) {
        if (number > 0)
            printer.newPage();
        painter.save();
        painter.scale(scale, scale);
        pages.paintPage(painter, number, page);
        painter.restore();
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
                    QMessageBox::NoButton, owner_);
    QList<std::pair<QAbstractButton*, MessageAnswer>> answers;
    for (const AnswerButton& button : buttonsOf(buttons)) {
        QPushButton* added = button.text
                                 ? box.addButton(QString::fromLatin1(button.text), button.role)
                                 : box.addButton(button.standard);
        answers.append({added, button.answer});
        if (button.answer == defaultAnswer)
            box.setDefaultButton(added);
    }
    box.exec();
    for (const auto& [button, answer] : answers) {
        if (box.clickedButton() == button)
            return answer;
    }
    // Escape or closing the box counts as Cancel where there is one, else as OK or No.
    if (buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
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

void QtPlatformServices::printPages(const PrintablePages& pages, const QString& jobName)
{
    QPrinter printer;
    printer.setDocName(jobName);
    QPrintPreviewDialog preview(&printer, owner_);
    preview.setWindowTitle(jobName);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&pages](QPrinter* target) { paintPages(pages, *target); });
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

QString QtPlatformServices::userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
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
