// At start-up, the unsaved work of windows that closed without saving (a crash, a forced logout,
// a power cut) is offered back, journal by journal: Recover puts it in the window as unsaved
// changes that can be undone step by step; Discard removes the journal.
#pragma once

#include "history_file.h"

#include <QString>

class FileCommands;
class ListStepPlayer;
class RecoveryJournal;
struct JournalContents;

struct WorkRecoveryParts
{
    DocumentContext document;
    FileCommands& files;
    ListStepPlayer& steps;
    // The window's own journal, which the recovered work goes on in.
    RecoveryJournal& journal;
};

class WorkRecovery
{
public:
    explicit WorkRecovery(WorkRecoveryParts parts);

    // Asks about each journal that no running window holds, the oldest first.
    void offerCrashedWork();

    // Journals are read whole; one larger than this is no journal of ours.
    static constexpr qint64 kMaxJournalBytes = 512LL * 1024 * 1024;

private:
    // Offers the journal at `path`: false when it is held by a running window.
    void offer(const QString& path);
    bool recover(const JournalContents& work);
    void keepUnreadable(const QString& path);

    WorkRecoveryParts parts_;
};
