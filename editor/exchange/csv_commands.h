// File > Export > CSV... and File > Import > CSV...: the event list to and from the tables
// that spreadsheets read and write.
#pragma once

#include "history_file.h"

#include <QObject>

class EditPanel;
class EventEditing;
class ListUndo;
struct CsvImport;

class CsvCommands : public QObject
{
    Q_OBJECT

public:
    CsvCommands(DocumentContext document, EventEditing& editing, ListUndo& steps,
                const EditPanel& panel, QObject* parent = nullptr);

    void mnuExportCsv_Click();
    void mnuImportCsv_Click();

private:
    QString askCsvFileName(const QString& title, bool forSaving);
    bool writeCsv(const QString& path);
    void reportImport(const QString& path, const CsvImport& imported);

    DocumentContext document_;
    EventEditing& editing_;
    ListUndo& steps_;
    const EditPanel& panel_;
    // The dialogs start where the last CSV file was chosen.
    QString dialogFileName_;
};
