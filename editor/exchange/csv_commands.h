// File > Export > CSV... and File > Import > CSV...: the event list to and from the tables
// that spreadsheets read and write.
#pragma once

#include "history_file.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <optional>

class CsvFile;
class ListUndo;
class PendingEdit;
class QWidget;
struct CsvImport;

class CsvCommands : public QObject
{
    Q_OBJECT

public:
    // The progress of a long import shows over `window`.
    CsvCommands(DocumentContext document, PendingEdit& edit, ListUndo& steps, QWidget* window);

    // How long an import runs before its progress shows, with a Cancel button; until then the
    // window takes no input.
    std::chrono::milliseconds progressDelay{300};
    // Called on the importing thread whenever the import tells how far it has come; tests hold
    // the import up with it.
    std::function<void()> whileImporting;

    void mnuExportCsv_Click();
    void mnuImportCsv_Click();

private:
    QString askCsvFileName(const QString& title, bool forSaving);
    bool writeCsv(const QString& path);
    // The file read into events on a thread of its own; nothing when the import was cancelled
    // or the file could not be read, which the user has been told.
    std::optional<CsvImport> importOffThread(CsvFile& file, const QString& path);
    bool tellFileProblem(const CsvFile& file, const QString& path);
    void reportImport(const QString& path, const CsvImport& imported);

    DocumentContext document_;
    PendingEdit& edit_;
    ListUndo& steps_;
    QWidget* window_;
    // The dialogs start where the last CSV file was chosen.
    QString dialogFileName_;
};
