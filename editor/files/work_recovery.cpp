#include "work_recovery.h"

#include "document_state.h"
#include "document_view.h"
#include "event_list_model.h"
#include "file_commands.h"
#include "history_summary.h"
#include "journal_format.h"
#include "locale_reading.h"
#include "platform_services.h"
#include "recovery_journal.h"
#include "regular_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A journal whose lock can be taken belongs to no running window. Holding the lock keeps another
// start of the program from offering it too. The name must still stand for the file locked: a
// window that saved in the meantime removed it, one that started it again renamed another over it.
class JournalLock
{
public:
    explicit JournalLock(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        fd_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
        struct stat locked = {}, named = {};
        if (fd_ >= 0 && (::flock(fd_, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd_, &locked) != 0 ||
                         ::stat(name.constData(), &named) != 0 || locked.st_dev != named.st_dev ||
                         locked.st_ino != named.st_ino)) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~JournalLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    JournalLock(const JournalLock&) = delete;
    JournalLock& operator=(const JournalLock&) = delete;

    // Held here, and only this user can have written it: a journal another user planted is
    // never read.
    bool isOurs() const
    {
        struct stat status = {};
        return fd_ >= 0 && ::fstat(fd_, &status) == 0 && status.st_uid == ::geteuid() &&
               (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    }

private:
    int fd_ = -1;
};

QString nameOf(const JournalContents& work)
{
    return work.base.path.isEmpty() ? QStringLiteral("newfile.hst") : FileNameOnly(work.base.path);
}

QString question(const JournalContents& work)
{
    const QString when = LocaleReading::momentText(QDateTime::fromMSecsSinceEpoch(work.lastTime));
    const QString name = nameOf(work);
    // A list sorted anew and nothing else.
    if (work.changes == 0)
        return QStringLiteral("Annalex closed without saving the new order of the events in %1 "
                              "(%2). Recover it?")
            .arg(name, when);
    const QString changes = work.changes == 1 ? QStringLiteral("1 change")
                                              : QStringLiteral("%1 changes").arg(work.changes);
    return QStringLiteral("Annalex closed without saving %1 (%2, %3). Recover them?")
        .arg(name, changes, when);
}

} // namespace

WorkRecovery::WorkRecovery(WorkRecoveryParts parts) : parts_(parts) {}

void WorkRecovery::offerCrashedWork()
{
    const QDir folder(parts_.document.platform.recoveryFolder());
    const QString suffix = RecoveryJournal::journalSuffix();
    // A journal that was being written anew when its window ended: the one it was to replace
    // still stands.
    for (const QFileInfo& leftover : folder.entryInfoList({u'*' + suffix + QStringLiteral(".new")},
                                                          QDir::Files | QDir::System)) {
        const JournalLock lock(leftover.filePath());
        if (lock.isOurs())
            QFile::remove(leftover.filePath());
    }
    const QFileInfoList journals = folder.entryInfoList(
        {u'*' + suffix}, QDir::Files | QDir::System | QDir::Hidden, QDir::Time | QDir::Reversed);
    for (const QFileInfo& journal : journals) {
        if (journal.filePath() != parts_.journal.path())
            offer(journal.filePath());
    }
}

void WorkRecovery::offer(const QString& path)
{
    const JournalLock lock(path);
    if (!lock.isOurs())
        return;
    const SmallFile file = readSmallRegularFile(path, kMaxJournalBytes);
    if (file.kind != FileKind::Regular)
        return;
    const std::optional<JournalContents> work = JournalFormat::read(file.bytes);
    // A file that is no journal of this kind is left alone.
    if (!work) {
        if (JournalFormat::isJournal(file.bytes))
            keepUnreadable(path);
        return;
    }
    // No change after a base as its file holds it: nothing to give back.
    if (work->base.clean && work->changes == 0) {
        QFile::remove(path);
        return;
    }
    switch (parts_.document.platform.showMessage(question(*work), MessageButtons::RecoverDiscard,
                                                 MessageAnswer::Recover)) {
    case MessageAnswer::Recover:
        if (recover(*work))
            QFile::remove(path);
        break;
    case MessageAnswer::Discard:
        QFile::remove(path);
        break;
    default:
        // Neither: asked again at the next start.
        break;
    }
}

// Work that cannot be read is not thrown away: the journal is set aside, where no start offers
// it again, and the user is told where it is.
void WorkRecovery::keepUnreadable(const QString& path)
{
    const QString aside = path + QStringLiteral(".unreadable");
    if (!QFile::rename(path, aside))
        return;
    parts_.document.platform.showMessage(
        QStringLiteral("Work saved after a crash could not be read; it is kept in %1.").arg(aside));
}

bool WorkRecovery::recover(const JournalContents& work)
{
    const JournalBase& base = work.base;
    if (!parts_.files.leaveForRecoveredWork(base.path, base.readOnly))
        return false;
    EventListModel& list = parts_.document.list;
    list.removeAllRows();
    list.setFileHeader(base.header);
    list.appendEvents(work.events);
    list.restoreSorting(base.sorting.column, base.sorting.order, base.sorting.sorted);
    parts_.files.showRecoveredWork(base.path, base.identity, base.readOnly);
    // A save over the file asks first when it holds what the list never read.
    if (!base.path.isEmpty())
        parts_.document.state.Unread = ReadUnreadPart(parts_.document.library, base.path);
    // A base as its file held it is what the modified marker measures the steps against.
    if (base.clean) {
        parts_.document.view.listMatchesFile();
    } else {
        parts_.journal.carryChanges(base.changesBefore);
        parts_.steps.markUnsaved();
    }
    int recovered = base.changesBefore;
    for (const ListStepRecord& step : work.steps) {
        if (!parts_.steps.replay(step)) {
            parts_.document.platform.showMessage(
                QStringLiteral("Only %1 of the %2 unsaved changes to %3 could be recovered.")
                    .arg(recovered)
                    .arg(work.changes)
                    .arg(nameOf(work)));
            break;
        }
        if (step.kind != ListStepRecord::Kind::Resort)
            ++recovered;
    }
    // The work is safe in this window's journal before the old one goes.
    parts_.journal.flush();
    return true;
}
