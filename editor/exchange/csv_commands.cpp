#include "csv_commands.h"

#include "document_state.h"
#include "document_view.h"
#include "edit_panel.h"
#include "event_editing.h"
#include "event_list_model.h"
#include "events_csv.h"
#include "list_undo.h"
#include "platform_services.h"
#include "store_edit_panel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

namespace {

// The refused rows a report lists one by one; the rest are counted.
constexpr qsizetype kListedRefusals = 20;

QString eventsText(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 event")
                      : QLocale().toString(count) + QStringLiteral(" events");
}

QString refusalsText(const QStringList& refused)
{
    QString text = (refused.size() == 1 ? QStringLiteral("1 row was not imported:")
                                        : QLocale().toString(refused.size()) +
                                              QStringLiteral(" rows were not imported:")) +
                   u'\r' + refused.first(std::min(refused.size(), kListedRefusals)).join(u'\r');
    if (refused.size() > kListedRefusals) {
        text += QStringLiteral("\rand %1 more")
                    .arg(QLocale().toString(refused.size() - kListedRefusals));
    }
    return text;
}

// The name a first export is offered under: the history file's, as a CSV file beside it.
QString csvNameBeside(const QString& historyFile)
{
    if (historyFile.isEmpty())
        return {};
    const QFileInfo file(historyFile);
    return file.dir().filePath(file.completeBaseName() + QStringLiteral(".csv"));
}

} // namespace

CsvCommands::CsvCommands(DocumentContext document, EventEditing& editing, ListUndo& steps,
                         const EditPanel& panel, QObject* parent)
    : QObject(parent), document_(document), editing_(editing), steps_(steps), panel_(panel)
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
    if (panel_.isLocked() || !editing_.PendingEditPrompt())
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
    if (file.open(QIODevice::WriteOnly) && file.write(csv) == csv.size() && file.commit())
        return true;
    document_.platform.showMessage(QStringLiteral("Error: could not export to ") + path + u'\r' +
                                   file.errorString());
    return false;
}

void CsvCommands::mnuImportCsv_Click()
{
    if (panel_.isLocked() || !editing_.PendingEditPrompt())
        return;
    const QString path = askCsvFileName(QStringLiteral("Import CSV"), false);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        document_.platform.showMessage(QStringLiteral("Error: could not open ") + path + u'\r' +
                                       file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        document_.platform.showMessage(QStringLiteral("Error: could not read ") + path + u'\r' +
                                       file.errorString());
        return;
    }
    document_.platform.setWaitPointer(true);
    const CsvImport imported = EventsFromCsv(bytes, kMaxEventsInFile - document_.list.count());
    steps_.importEvents(StoredEvents(imported.events));
    document_.platform.setWaitPointer(false);
    reportImport(path, imported);
}

// Rows that were left out are listed in one message; an import without any only notes how
// many events came in.
void CsvCommands::reportImport(const QString& path, const CsvImport& imported)
{
    PlatformServices& platform = document_.platform;
    const QString fileName = FileNameOnly(path);
    const QString nothing = QStringLiteral("Nothing was imported from ") + fileName;
    if (!imported.fileProblem.isEmpty()) {
        platform.showMessage(nothing + QStringLiteral(": ") + imported.fileProblem + u'.');
        return;
    }
    const QString outcome = imported.events.empty()
                                ? QString(nothing + u'.')
                                : eventsText(static_cast<qsizetype>(imported.events.size())) +
                                      QStringLiteral(" imported from ") + fileName + u'.';
    if (!imported.refusedRows.isEmpty())
        platform.showMessage(outcome + QStringLiteral("\r\r") + refusalsText(imported.refusedRows));
    else if (imported.events.empty())
        platform.showMessage(outcome + QStringLiteral("\rThe file holds no events."));
    else
        document_.view.showStatusNote(outcome);
}
