#include "recovery_journal.h"

#include "document_state.h"
#include "document_view.h"
#include "event_list_model.h"
#include "list_as_saved.h"
#include "opened_file.h"
#include "platform_services.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThreadPool>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace {

// Journaled steps reach the disk within this time.
constexpr int kSyncMilliseconds = 500;

// A new file that only its creator may read, locked for as long as it is open: a journal whose
// lock can be taken belongs to a window that is gone.
int createLocked(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | flags, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)) + u'.';
}

void syncFolder(const QString& folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

RecoveryJournal::RecoveryJournal(RecoveryJournalParts parts, QObject* parent)
    : QObject(parent), parts_(parts)
{
    syncTimer_.setSingleShot(true);
    syncTimer_.setInterval(kSyncMilliseconds);
    connect(&syncTimer_, &QTimer::timeout, this, &RecoveryJournal::sync);
}

RecoveryJournal::~RecoveryJournal()
{
    if (fd_ >= 0) {
        flush();
        ::close(fd_);
    }
}

QByteArray RecoveryJournal::snapshot(bool clean, int changesBefore) const
{
    JournalBase base;
    base.time = QDateTime::currentMSecsSinceEpoch();
    base.path = parts_.state.CurrentFile;
    base.identity = parts_.opened.identity();
    base.readOnly = parts_.opened.mode() == OpenedFile::Mode::ReadOnly;
    base.clean = clean;
    base.changesBefore = changesBefore;
    const EventListModel& list = parts_.list;
    base.sorting = {list.sortColumn(), list.sortOrder(), list.isSorted()};
    base.header = list.fileHeader();
    return JournalFormat::baseRecord(base, list.events());
}

bool RecoveryJournal::unsaved() const
{
    return parts_.asSaved.differs(parts_.list);
}

void RecoveryJournal::stepStarting()
{
    if (fd_ < 0)
        preparedBase_ = snapshot(!unsaved(), 0);
}

void RecoveryJournal::stepTaken(const ListStepRecord& step)
{
    const std::optional<QByteArray> base = std::exchange(preparedBase_, std::nullopt);
    if (!unsaved()) {
        end();
        return;
    }
    if (step.kind == ListStepRecord::Kind::Resort) {
        // A new order alone is unsaved work too; before a journal starts, its base shows it.
        if (fd_ >= 0)
            appendStep(step);
        else
            start(snapshot(false, 0), 0);
        return;
    }
    if (fd_ < 0) {
        // A step onto the stack replays from the list before it; an undo or redo of a step
        // saved already does not, and the list after it is the base instead.
        if (base && fitsReplay(step)) {
            start(*base, 0);
            if (fd_ >= 0)
                appendStep(step);
        } else {
            start(snapshot(false, 1), 1);
        }
    } else if (fitsReplay(step)) {
        appendStep(step);
    } else {
        startAgain(changes_ + 1);
    }
    if (fd_ >= 0 && stepBytes_ > kGrowthFactor * baseBytes_ + kSlackBytes)
        startAgain(changes_);
}

void RecoveryJournal::cleanChanged()
{
    if (!unsaved())
        end();
    else if (fd_ < 0)
        start(snapshot(false, carriedChanges_), carriedChanges_);
    carriedChanges_ = 0;
}

void RecoveryJournal::discard()
{
    end();
}

bool RecoveryJournal::fitsReplay(const ListStepRecord& step) const
{
    switch (step.kind) {
    case ListStepRecord::Kind::Undo:
        return replayIndex_ > 0;
    case ListStepRecord::Kind::Redo:
        return replayIndex_ < replayCount_;
    default:
        return true;
    }
}

void RecoveryJournal::start(const QByteArray& base, int changesBefore)
{
    end();
    const QString folder = parts_.platform.recoveryFolder();
    if (!QDir().mkpath(folder)) {
        giveUp(QStringLiteral("the folder %1 cannot be made.").arg(folder));
        return;
    }
    // The journals hold the user's events: only the user may look into their folder.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString name = QStringLiteral("%1-%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const QString path = QDir(folder).filePath(name + journalSuffix());
    const int fd = createLocked(path, O_EXCL | O_APPEND);
    if (fd < 0) {
        giveUp(systemError(errno));
        return;
    }
    fd_ = fd;
    path_ = path;
    folderChanged_ = true;
    changes_ = changesBefore;
    baseBytes_ = base.size();
    if (write(fd_, QByteArray(JournalFormat::start() + base)))
        syncTimer_.start();
}

// The journal written anew from the list as it stands, in place of the one so far: the new one
// is complete on the disk before it takes the old one's name.
void RecoveryJournal::startAgain(int changesBefore)
{
    const QString next = path_ + QStringLiteral(".new");
    const int fd = createLocked(next, O_TRUNC);
    const QByteArray base = snapshot(false, changesBefore);
    if (fd < 0 || !write(fd, QByteArray(JournalFormat::start() + base)) || ::fdatasync(fd) != 0 ||
        ::rename(QFile::encodeName(next).constData(), QFile::encodeName(path_).constData()) != 0) {
        const int error = errno;
        if (fd >= 0) {
            ::unlink(QFile::encodeName(next).constData());
            ::close(fd);
        }
        giveUp(systemError(error));
        return;
    }
    ::close(fd_);
    fd_ = fd;
    folderChanged_ = true;
    changes_ = changesBefore;
    replayCount_ = replayIndex_ = 0;
    baseBytes_ = base.size();
    stepBytes_ = 0;
    syncTimer_.start();
}

void RecoveryJournal::appendStep(const ListStepRecord& step)
{
    const QByteArray record = JournalFormat::stepRecord(step, QDateTime::currentMSecsSinceEpoch());
    if (!write(fd_, record))
        return;
    stepBytes_ += record.size();
    switch (step.kind) {
    case ListStepRecord::Kind::Resort:
        // Changes nothing, but the order the steps after it find.
        break;
    case ListStepRecord::Kind::Undo:
        --replayIndex_;
        ++changes_;
        break;
    case ListStepRecord::Kind::Redo:
        ++replayIndex_;
        ++changes_;
        break;
    default:
        replayCount_ = ++replayIndex_;
        ++changes_;
        break;
    }
    if (!syncTimer_.isActive())
        syncTimer_.start();
}

bool RecoveryJournal::write(int fd, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const ssize_t written = ::write(fd, bytes.data(), static_cast<size_t>(bytes.size()));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (fd == fd_)
                giveUp(systemError(written < 0 ? errno : ENOSPC));
            return false;
        }
        bytes = bytes.sliced(written);
    }
    return true;
}

// The disk may take its time: the wait is on a thread of the pool, with a descriptor of its own.
void RecoveryJournal::sync()
{
    if (fd_ < 0)
        return;
    const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    const QString folder =
        std::exchange(folderChanged_, false) ? QFileInfo(path_).path() : QString();
    QThreadPool::globalInstance()->start([fd, folder] {
        if (fd >= 0) {
            ::fdatasync(fd);
            ::close(fd);
        }
        if (!folder.isEmpty())
            syncFolder(folder);
    });
}

void RecoveryJournal::flush()
{
    syncTimer_.stop();
    if (fd_ < 0)
        return;
    ::fdatasync(fd_);
    if (std::exchange(folderChanged_, false))
        syncFolder(QFileInfo(path_).path());
}

// The journal goes, its lock held until it is gone.
void RecoveryJournal::end()
{
    syncTimer_.stop();
    if (fd_ >= 0) {
        ::unlink(QFile::encodeName(path_).constData());
        ::close(fd_);
    }
    fd_ = -1;
    path_.clear();
    changes_ = replayCount_ = replayIndex_ = 0;
    baseBytes_ = stepBytes_ = 0;
}

// A journal that cannot be written is worse than none: it would recover less than was done.
void RecoveryJournal::giveUp(const QString& reason)
{
    end();
    if (std::exchange(toldFailure_, true))
        return;
    parts_.view.showStatusNote(
        QStringLiteral("Unsaved changes cannot be kept for recovery after a crash: ") + reason);
}
