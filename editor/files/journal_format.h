// The recovery journal's bytes: a list as it stood once (the base) and the steps taken on it
// since, appended one record at a time. Each record carries its length and a checksum, so that
// a journal cut short by a crash is read up to its last whole record, and a damaged or foreign
// one is never read past what it holds.
#pragma once

#include "event_list_model.h"
#include "file_identity.h"
#include "list_step_record.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// Everything about the base but its events.
struct JournalBase
{
    // When it was written, in milliseconds since 1970 (UTC).
    qint64 time = 0;
    // The file the list belongs to; "" for a new list.
    QString path;
    // How that file stood when the list was loaded from it or saved to it.
    FileIdentity identity;
    bool readOnly = false;
    // The list is as its file holds it: the steps after the base are the unsaved changes.
    bool clean = false;
    // Changes journaled before this base, which it holds.
    int changesBefore = 0;
    ListSorting sorting;
    FileHeader header;
};

// What a journal holds: the list to start from and the steps to take on it.
struct JournalContents
{
    JournalBase base;
    std::vector<HistoryEvent> events;
    std::vector<ListStepRecord> steps;
    // The unsaved changes in all: those before the base and the steps that change the list.
    int changes = 0;
    // When the last record was written, in milliseconds since 1970 (UTC).
    qint64 lastTime = 0;
};

namespace JournalFormat {

// What every journal starts with.
QByteArray start();
// Whether the bytes are a journal of this kind, whole or cut short, rather than another file.
bool isJournal(QByteArrayView bytes);
QByteArray baseRecord(const JournalBase& base, const std::vector<HistoryEvent>& events);
QByteArray stepRecord(const ListStepRecord& step, qint64 time);
// A record of these bytes: their length and checksum before them.
QByteArray framed(QByteArrayView payload);
// The bytes a record frames go after this many bytes of it.
inline constexpr qsizetype kFrameBytes = 8;
// The journal's contents up to its first record that is cut short or damaged; nothing when it
// has no whole base.
std::optional<JournalContents> read(QByteArrayView bytes);

} // namespace JournalFormat
