/*
 * Runs the CSV menu commands, which first need an unlocked panel whose pending edit the user
 * settles. Export writes the whole list through QSaveFile. Import opens the file, reads and parses
 * it on a thread of its own, hands the events to the undo steps in one call and reports what was
 * left out. An import waits in a local event loop that either the finishing thread or a delay
 * ends, after which a window-modal progress dialog may take over.
 */
#include "csv_commands.h"

#include "csv_file.h"
#include "document_state.h"
#include "document_view.h"
#include "event_list_model.h"
#include "events_csv.h"
#include "list_undo.h"
#include "pending_edit.h"
#include "platform_services.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocale>
#include <QProgressDialog>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

namespace {

QString eventsText(qsizetype count)
{
    // Only exactly one is singular, so 0 gives "0 events"; other counts are grouped by the user's
    // locale, as 1234 gives "1,234 events" in an English locale.
    return count == 1 ? QStringLiteral("1 event")
                      : QLocale().toString(count) + QStringLiteral(" events");
}

// The name a first export is offered under: the history file's, as a CSV file beside it.
QString csvNameBeside(const QString& historyFile)
{
    // An untitled document has no name to go beside, so the dialog presets none.
    if (historyFile.isEmpty())
        return {};
    const QFileInfo file(historyFile);
    return file.dir().filePath(file.completeBaseName() + QStringLiteral(".csv"));
}

QString nothingImported(const QString& path)
{
    return QStringLiteral("Nothing was imported from ") + FileNameOnly(path);
}

// An import under way on its own thread, and what it tells the window's thread.
struct ImportRun
{
    std::atomic<int> percent = 0;
    std::atomic<bool> cancelRequested = false;
    // Set by the importing thread, read once it has finished.
    std::optional<CsvImport> imported;
};

// Reading the file takes the first tenth of the progress, reading its rows the rest.
constexpr int kReadingShare = 10;

} // namespace

CsvCommands::CsvCommands(DocumentContext document, PendingEdit& edit, ListUndo& steps,
                         QWidget* window)
    : QObject(window), document_(document), edit_(edit), steps_(steps), window_(window)
{}
QString CsvCommands::askCsvFileName(const QString& title, bool forSaving)
{
    FileDialogOptions options;
    options.title = title;
    options.defaultExtension = QStringLiteral("csv");
    options.filter = QStringLiteral("CSV Files (*.csv);;All Files (*)");
    options.presetName =
        dialogFileName_.isEmpty() ? csvNameBeside(document_.state.CurrentFile) : dialogFileName_;
    options.confirmOverwrite = forSaving;
    PlatformServices& platform = document_.platform;
    const QString path =
        forSaving ? platform.askSaveFileName(options) : platform.askOpenFileName(options);
    if (!path.isEmpty())
        dialogFileName_ = path;
    return path;
}

void CsvCommands::mnuExportCsv_Click()
{
    if (edit_.isLocked() || !edit_.PendingEditPrompt())
        return;
    const QString path = askCsvFileName(QStringLiteral("Export CSV"), true);
    if (path.isEmpty() || !writeCsv(path))
        return;
    document_.view.showStatusNote(eventsText(document_.list.count()) +
                                  QStringLiteral(" exported to ") + path);
}

// The file is replaced only once it has been written whole.
bool CsvCommands::writeCsv(const QString& path)
{
    const QByteArray csv = EventsToCsv(document_.list.events());
    QSaveFile file(path);
    // A short write fails the size check, and commit() runs only after both earlier steps succeed;
    // an uncommitted QSaveFile leaves the existing file as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(csv) == csv.size() && file.commit())
        return true;
    document_.platform.showMessage(QStringLiteral("Error: could not export to ") + path + u'\r' +
                                   file.errorString());
    return false;
}

void CsvCommands::mnuImportCsv_Click()
{
    if (edit_.isLocked() || !edit_.PendingEditPrompt())
        return;
    const QString path = askCsvFileName(QStringLiteral("Import CSV"), false);
    if (path.isEmpty())
        return;
    CsvFile file(path);
    if (tellFileProblem(file, path))
        return;
    std::optional<CsvImport> imported = importOffThread(file, path);
    if (!imported)
        return;
    if (imported->cancelled) {
        document_.view.showStatusNote(
            QStringLiteral("Import of %1 cancelled; nothing was imported.")
                .arg(FileNameOnly(path)));
        return;
    }
    const std::vector<HistoryEvent>& events = imported->events;
    // The wait pointer covers only the change to the list; the parsing was already done on the
    // other thread.
    document_.platform.setWaitPointer(true);
    steps_.importEvents(events);
    document_.platform.setWaitPointer(false);
    reportImport(path, *imported);
}

// True when the file cannot be opened or read, which the user has been told.
bool CsvCommands::tellFileProblem(const CsvFile& file, const QString& path)
{
    // Each problem gets its own message, with the path and the system's reason on a new line;
    // Refused instead uses the "Nothing was imported from" form with the file name only.
    switch (file.problem()) {
    case CsvFile::Problem::None:
        return false;
    case CsvFile::Problem::CannotOpen:
        document_.platform.showMessage(QStringLiteral("Error: could not open ") + path + u'\r' +
                                       file.problemText());
        break;
    case CsvFile::Problem::CannotRead:
        document_.platform.showMessage(QStringLiteral("Error: could not read ") + path + u'\r' +
                                       file.problemText());
        break;
    case CsvFile::Problem::Refused:
        document_.platform.showMessage(nothingImported(path) + QStringLiteral(": ") +
                                       file.problemText() + u'.');
        break;
    }
    return true;
}

// The window stays drawn while the file is read, and the list is not changed until the import
// is complete. A short import ends before anything shows; a long one shows its progress over
// the window, which takes no input then but the Cancel button.
std::optional<CsvImport> CsvCommands::importOffThread(CsvFile& file, const QString& path)
{
    ImportRun run;
    // The parser is given the room left in the list under kMaxEventsInFile.
    const qsizetype room = kMaxEventsInFile - document_.list.count();
    // Makes a progress callback for one share of the bar. With from 10 and share 90, the parser's
    // 50 percent shows as 10 + 50 * 90 / 100 = 55. Returning false asks the reader or parser to
    // stop once Cancel was pressed.
    const auto progress = [&run, this](int from, int share) {
        return [&run, this, from, share](int percent) {
            run.percent = from + percent * share / 100;
            if (whileImporting)
                whileImporting();
            return !run.cancelRequested;
        };
    };
    std::unique_ptr<QThread> thread(QThread::create([&] {
        // A failed read that leaves problem() None was stopped by the callback and counts as a
        // cancelled import. A real read failure leaves imported empty and is told after the thread
        // has ended.
        if (const std::optional<QByteArray> bytes = file.readAll(progress(0, kReadingShare)))
            run.imported =
                EventsFromCsv(*bytes, room, progress(kReadingShare, 100 - kReadingShare));
        else if (file.problem() == CsvFile::Problem::None)
            run.imported.emplace().cancelled = true;
    }));
    QEventLoop loop;
    connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();

    QTimer delay;
    delay.setSingleShot(true);
    // Either the thread finishing or this delay ends the first loop, so a short import never shows
    // the dialog.
    connect(&delay, &QTimer::timeout, &loop, &QEventLoop::quit);
    delay.start(progressDelay);
    document_.platform.setWaitPointer(true);
    // The loop waits only while the thread is still running, and input events are held back so the
    // user cannot act on the document meanwhile.
    if (!thread->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    document_.platform.setWaitPointer(false);
    delay.stop();
    // Still running after the delay: a dialog updated every 50 ms shows the percent, and the loop
    // now takes input so Cancel can be pressed. Auto reset and close are off so that reaching 100
    // does not hide it before the thread ends.
    if (!thread->isFinished()) {
        QProgressDialog dialog(QStringLiteral("Importing %1 ...").arg(FileNameOnly(path)),
                               QStringLiteral("Cancel"), 0, 100, window_);
        dialog.setObjectName(QStringLiteral("importProgress"));
        dialog.setWindowTitle(PlatformServices::applicationTitle());
        dialog.setWindowModality(Qt::WindowModal);
        dialog.setMinimumDuration(0);
        dialog.setAutoReset(false);
        dialog.setAutoClose(false);
        // Cancel only sets the flag; the thread sees it at its next progress call, and the loop
        // ends once the thread finishes.
        connect(&dialog, &QProgressDialog::canceled, &dialog, [&run, &dialog] {
            run.cancelRequested = true;
            dialog.setLabelText(QStringLiteral("Cancelling ..."));
        });
        QTimer ticks;
        connect(&ticks, &QTimer::timeout, &dialog,
                [&run, &dialog] { dialog.setValue(run.percent); });
        ticks.start(50);
        dialog.show();
        if (!thread->isFinished())
            loop.exec();
    }
    // Waiting makes run.imported safe to read and lets the QThread be destroyed.
    thread->wait();
    // A read failure found on the thread is told here, after it has ended.
    if (tellFileProblem(file, path))
        return std::nullopt;
    return std::move(run.imported);
}

// Everything not imported as it stands is told in one message; an import without anything of
// the kind only notes how many events came in.
void CsvCommands::reportImport(const QString& path, const CsvImport& imported)
{
    PlatformServices& platform = document_.platform;
    const QString nothing = nothingImported(path);
    if (!imported.fileProblem.isEmpty()) {
        platform.showMessage(nothing + QStringLiteral(": ") + imported.fileProblem + u'.');
        return;
    }
    const QString outcome = imported.events.empty()
                                ? QString(nothing + u'.')
                                : eventsText(static_cast<qsizetype>(imported.events.size())) +
                                      QStringLiteral(" imported from ") + FileNameOnly(path) + u'.';
    const QString report = CsvImportReport(imported);
    // Any report goes into a message box after the outcome, and so does an import that gave no
    // events; only an import that came in with nothing to report goes to the status bar.
    if (!report.isEmpty())
        platform.showMessage(outcome + QStringLiteral("\r\r") + report);
    else if (imported.events.empty())
        platform.showMessage(outcome + QStringLiteral("\rThe file holds no events."));
    else
        document_.view.showStatusNote(outcome);
}
