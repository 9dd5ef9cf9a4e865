/*
 * Implements PlatformServices with Qt widgets. answersOf and addButton build a message box from a
 * MessageButtons set, and the clicked button is mapped back to its answer. Every message box and
 * dialog is parented to owner_ once setOwner has been called. Each settings read or write first
 * passes settingsUsable, which checks the store's file and keeps the first refusal in
 * settingsNote_. HTML is printed through printHtmlFile, and PrintablePages through paintPages,
 * which scales their 96-to-the-inch drawing to the printer.
 */
#include "qt_platform_services.h"

#include "html_printing.h"
#include "regular_file.h"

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

// The buttons of a set, in the order they are added.
QList<MessageAnswer> answersOf(MessageButtons buttons)
{
    using enum MessageAnswer;
    switch (buttons) {
    case MessageButtons::Ok:
        return {Ok};
    case MessageButtons::OkCancel:
        return {Ok, Cancel};
    case MessageButtons::YesNo:
        return {Yes, No};
    case MessageButtons::YesNoCancel:
        return {Yes, No, Cancel};
    case MessageButtons::OverwriteSaveAsCancel:
        return {Overwrite, SaveAs, Cancel};
    case MessageButtons::SaveAsSaveHereCancel:
        return {SaveAs, SaveHere, Cancel};
    case MessageButtons::OpenAnywayReadOnlyCancel:
        return {OpenAnyway, ReadOnly, Cancel};
    case MessageButtons::RecoverDiscard:
        return {Recover, Discard};
    }
    return {Ok};
}

QAbstractButton* addButton(QMessageBox& box, MessageAnswer answer)
{
    // Plain answers take Qt's standard buttons with Qt's own texts; the rest get text buttons
    // where '&' marks the shortcut letter, and the role decides where QMessageBox places them.
    switch (answer) {
    case MessageAnswer::Ok:
        return box.addButton(QMessageBox::Ok);
    case MessageAnswer::Cancel:
        return box.addButton(QMessageBox::Cancel);
    case MessageAnswer::Yes:
        return box.addButton(QMessageBox::Yes);
    case MessageAnswer::No:
        return box.addButton(QMessageBox::No);
    case MessageAnswer::Overwrite:
        return box.addButton(QStringLiteral("&Overwrite"), QMessageBox::DestructiveRole);
    case MessageAnswer::SaveAs:
        return box.addButton(QStringLiteral("Save &As..."), QMessageBox::AcceptRole);
    case MessageAnswer::SaveHere:
        return box.addButton(QStringLiteral("Save &Here"), QMessageBox::AcceptRole);
    case MessageAnswer::OpenAnyway:
        return box.addButton(QStringLiteral("Open &Anyway"), QMessageBox::AcceptRole);
    case MessageAnswer::ReadOnly:
        return box.addButton(QStringLiteral("Open &Read-Only"), QMessageBox::AcceptRole);
    case MessageAnswer::Recover:
        return box.addButton(QStringLiteral("&Recover"), QMessageBox::AcceptRole);
    case MessageAnswer::Discard:
        return box.addButton(QStringLiteral("&Discard"), QMessageBox::DestructiveRole);
    }
    return nullptr;
}

// The pages drawn at 96 pixels to the inch, scaled to the printer's resolution.
void paintPages(const PrintablePages& pages, QPrinter& printer)
{
    // At 600 dots to the inch the scale is 6.25, and a printable width of 4800 device pixels
    // becomes a page 768 pixels (8 inches) wide for pageCount and paintPage.
    const double scale = printer.resolution() / 96.0;
    const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
    const QSizeF page(printable.width() / scale, printable.height() / scale);
    const int count = pages.pageCount(page);
    QPainter painter(&printer);
    for (int number = 0; number < count; ++number) {
        // A new page is started only between pages, so the job has no blank first or last sheet.
        if (number > 0)
            printer.newPage();
        // Saving and restoring around each page keeps the scale from compounding: without it the
        // second page would be drawn at 6.25 times 6.25.
        painter.save();
        painter.scale(scale, scale);
        pages.paintPage(painter, number, page);
        painter.restore();
    }
}

} // namespace

void QtPlatformServices::setOwner(QWidget* owner)
{
    owner_ = owner;
}

MessageAnswer QtPlatformServices::showMessage(const QString& text, MessageButtons buttons,
                                              MessageAnswer defaultAnswer, const QString& title)
{
    QMessageBox box(QMessageBox::NoIcon, title, QString(text).replace(u'\r', u'\n'),
                    QMessageBox::NoButton, owner_);
    QList<std::pair<QAbstractButton*, MessageAnswer>> answers;
    for (const MessageAnswer answer : answersOf(buttons)) {
        QAbstractButton* button = addButton(box, answer);
        answers.append({button, answer});
        if (answer == defaultAnswer)
            box.setDefaultButton(qobject_cast<QPushButton*>(button));
    }
    box.exec();
    for (const auto& [button, answer] : answers) {
        if (button == box.clickedButton())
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
    // Saving accepts a name that does not exist yet; opening accepts only an existing file.
    dialog.setFileMode(forSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Added to a typed name that has no suffix of its own.
    dialog.setDefaultSuffix(options.defaultExtension);
    // The option is the inverse of confirmOverwrite: Qt asks before replacing a file only when the
    // caller wants it.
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

// The store's file, where QSettings keeps it for this organisation and application. It is named
// here so that it can be looked at before QSettings opens it.
QString QtPlatformServices::settingsFile(const QString& application)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
           applicationTitle() + u'/' + application + QStringLiteral(".conf");
}

// A FIFO in the file's place would block QSettings for good, and a huge file would hold up
// every read; the store is then left alone for the run, with a note.
bool QtPlatformServices::settingsUsable(const QString& application)
{
    const QString file = settingsFile(application);
    const FileKind kind = regularFileKind(file, kMaxSettingsBytes);
    // A missing file counts as usable, so the first write can create it.
    if (kind == FileKind::Missing || kind == FileKind::Regular)
        return true;
    if (settingsNote_.isEmpty())
        settingsNote_ = unreadFileNote(file, kind, kMaxSettingsBytes);
    return false;
}

QString QtPlatformServices::settingsNote()
{
    // Checks the main store's file again on each call, so the note appears once that file has been
    // found unusable.
    settingsUsable(applicationTitle());
    return settingsNote_;
}

QString QtPlatformServices::readSetting(const QString& application, const QString& section,
                                        const QString& key, const QString& defaultValue)
{
    if (!settingsUsable(application))
        return defaultValue;
    // Opened by explicit path in INI format, the same file settingsUsable has just inspected.
    const QSettings settings(settingsFile(application), QSettings::IniFormat);
    return settings.value(section + u'/' + key, defaultValue).toString();
}

bool QtPlatformServices::writeSetting(const QString& application, const QString& section,
                                      const QString& key, const QString& value)
{
    if (!settingsUsable(application))
        return false;
    QSettings settings(settingsFile(application), QSettings::IniFormat);
    settings.setValue(section + u'/' + key, value);
    // Writing out before reading the status lets a failed write show up as false.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool QtPlatformServices::shellOpen(const QString& fileOrAddress)
{
    // An existing path becomes a file URL, so a '#' or '?' in its name is not read as part of a
    // web address; other text goes through fromUserInput.
    const QUrl url = QFileInfo::exists(fileOrAddress) ? QUrl::fromLocalFile(fileOrAddress)
                                                      : QUrl::fromUserInput(fileOrAddress);
    return QDesktopServices::openUrl(url);
}

void QtPlatformServices::shellPrint(const QString& htmlFile, const QString& jobName)
{
    // An unreadable file ends the call before any printer dialog appears.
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
    // paintRequested comes each time the preview redraws, as after a change of page setup, so the
    // file is read again each time; the captured reference lives through exec.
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
    // As for HTML, the pages are laid out again on each redraw, so a new paper size gives a new
    // page count.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&pages](QPrinter* target) { paintPages(pages, *target); });
    preview.exec();
}

QString QtPlatformServices::userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString QtPlatformServices::formerFoundFilesFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString QtPlatformServices::reportFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // The cache folder is made here; an empty location or a failed mkpath falls back to the
    // temporary folder.
    if (!cache.isEmpty() && QDir().mkpath(cache))
        return cache;
    return temporaryReportFolder();
}

// A folder of this run's own, removed when the program ends: the temporary folder is shared, and
// another user's report.htm may already stand in it.
QString QtPlatformServices::temporaryReportFolder()
{
    // Made on first need and kept for the object's life; QTemporaryDir fills in the XXXXXX and
    // removes the folder when destroyed.
    if (!temporaryReports_)
        temporaryReports_.emplace(QDir::tempPath() + QStringLiteral("/annalex-XXXXXX"));
    return temporaryReports_->isValid() ? temporaryReports_->path() : QDir::tempPath();
}

QString QtPlatformServices::recoveryFolder()
{
    return userDataFolder() + QStringLiteral("/recovery");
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
    // /proc/self/exe links to the running program; canonicalPath resolves the link and gives its
    // folder, to which the macro's path is relative.
    const QString installed =
        QDir::cleanPath(programDir.filePath(QStringLiteral(ANNALEX_DATA_FROM_PROGRAM)));
    // When that data folder is not there, the program's own folder is used.
    return QFileInfo(installed).isDir() ? installed : programDir.path();
}

void QtPlatformServices::setWaitPointer(bool waiting)
{
    // Each true sets one more wait pointer and each false takes one back; a false with none set is
    // ignored, so nested waits keep the pointer until the last one ends.
    if (waiting) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++waitDepth_;
    } else if (waitDepth_ > 0) {
        QApplication::restoreOverrideCursor();
        --waitDepth_;
    }
}
