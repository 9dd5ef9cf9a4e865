// The window's unsaved changes, journaled in the per-user recovery folder so that a crash, a
// forced logout or a power cut loses none of them. The journal holds the list as it stood before
// its first unsaved step (the base), then every step the undo stack takes and every new order
// of the list, each appended and on the disk within a second: whatever the window marks as
// unsaved is in it. Once the list is as its file holds it again (saved, reloaded, its changes
// discarded or undone) the journal is removed. It grows to no more than a few times the
// list: past that, or after a step that cannot be replayed from it, it starts again from the
// list as it stands.
#pragma once

#include "journal_format.h"

#include <QObject>
#include <QTimer>
#include <optional>

class DocumentView;
class EventListModel;
class ListAsSaved;
class OpenedFile;
class PlatformServices;
struct DocumentState;

struct RecoveryJournalParts
{
    PlatformServices& platform;
    const EventListModel& list;
    // The list as its file holds it: the journal is kept while the list differs from it.
    const ListAsSaved& asSaved;
    const DocumentState& state;
    const OpenedFile& opened;
    DocumentView& view;
};

class RecoveryJournal : public QObject, public ListStepObserver
{
    Q_OBJECT

public:
    explicit RecoveryJournal(RecoveryJournalParts parts, QObject* parent = nullptr);
    // A journal still open holds unsaved changes: it stays for the next start.
    ~RecoveryJournal() override;

    void stepStarting() override;
    void stepTaken(const ListStepRecord& step) override;
    void cleanChanged() override;
    // The window closed: whatever the list held unsaved was saved or dropped by the user's
    // choice, and the journal goes.
    void discard();

    // The changes that a list about to be marked unsaved already holds (recovered work).
    void carryChanges(int changes) { carriedChanges_ = changes; }
    // Puts what was journaled on the disk now.
    void flush();
    // The journal being written; "" when there is none.
    const QString& path() const { return path_; }

    // The name every journal in the folder ends with.
    static QString journalSuffix() { return QStringLiteral(".journal"); }
    // A journal takes up to this many times its base in steps before it starts again.
    static constexpr qint64 kGrowthFactor = 2;
    static constexpr qint64 kSlackBytes = 64 * 1024;

private:
    bool unsaved() const;
    QByteArray snapshot(bool clean, int changesBefore) const;
    void start(const QByteArray& base, int changesBefore);
    void startAgain(int changesBefore);
    void appendStep(const ListStepRecord& step);
    bool write(int fd, QByteArrayView bytes);
    bool fitsReplay(const ListStepRecord& step) const;
    void end();
    void giveUp(const QString& reason);
    void sync();

    RecoveryJournalParts parts_;
    int fd_ = -1;
    QString path_;
    // The list before a step, kept until the step tells whether it starts a journal.
    std::optional<QByteArray> preparedBase_;
    // Changes journaled in all, those the base holds included.
    int changes_ = 0;
    int carriedChanges_ = 0;
    // The undo stack that a replay of the journal builds: its steps, and how many are taken.
    int replayCount_ = 0;
    int replayIndex_ = 0;
    qint64 baseBytes_ = 0;
    qint64 stepBytes_ = 0;
    QTimer syncTimer_;
    bool folderChanged_ = false;
    bool toldFailure_ = false;
};
