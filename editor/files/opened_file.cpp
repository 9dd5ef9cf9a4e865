/*
 * Tracks the file behind the list across an open made in two phases. askHowToOpen leaves a lock
 * and a mode pending, opened then takes them, and cancelOpening or reopenAsBefore set them aside.
 * saved, adopt and forget set the watched file directly. watch remembers the file's identity and
 * checksum; changedOnDisk and takeChangeToOffer compare the file as it stands against them, and
 * onlyTouched lets a file with the same size and bytes pass as unchanged.
 */
#include "opened_file.h"

#include "document_state.h"
#include "platform_services.h"

namespace {

QString heldElsewhereQuestion(const QString& path, const DocumentLock::Holder& holder)
{
    const QString name = FileNameOnly(path);
    const QString held =
        holder.host.isEmpty()
            ? QStringLiteral("%1 is already open for editing in another window or program.")
                  .arg(name)
            : QStringLiteral("%1 is already open for editing by %2 on %3 (process %4).")
                  .arg(name, holder.user.isEmpty() ? QStringLiteral("another user") : holder.user,
                       holder.host)
                  .arg(holder.process);
    return held + QStringLiteral("\rOpen it anyway, or read-only?");
}

} // namespace

OpenedFile::OpenedFile() = default;
OpenedFile::~OpenedFile() = default;

bool OpenedFile::isLocked(const QString& path) const
{
    return lock_ && lock_->documentPath() == DocumentLock::lockedPath(path);
}

std::optional<OpenedFile::Mode> OpenedFile::askHowToOpen(PlatformServices& platform,
                                                         const QString& path)
{
    // Clears what an earlier ask left pending, so a refusal below leaves no lock and the editing
    // mode.
    pendingLock_.reset();
    pendingMode_ = Mode::Editing;
    // The window's own file, opened again.
    if (isLocked(path))
        return pendingMode_;
    auto lock = std::make_unique<DocumentLock>(path);
    switch (lock->state()) {
    case DocumentLock::State::Locked:
        pendingLock_ = std::move(lock);
        return pendingMode_;
    // No lock can be had, and the file opens for editing unlocked.
    case DocumentLock::State::NotPossible:
        return pendingMode_;
    case DocumentLock::State::HeldElsewhere:
        break;
    }
    // The lock made here is not kept; only its holder is read for the question, and read-only is
    // the default answer.
    switch (platform.showMessage(heldElsewhereQuestion(path, lock->holder()),
                                 MessageButtons::OpenAnywayReadOnlyCancel,
                                 MessageAnswer::ReadOnly)) {
    case MessageAnswer::OpenAnyway:
        return pendingMode_;
    case MessageAnswer::ReadOnly:
        pendingMode_ = Mode::ReadOnly;
        return pendingMode_;
    default:
        return std::nullopt;
    }
}

void OpenedFile::cancelOpening()
{
    pendingLock_.reset();
    pendingMode_ = Mode::Editing;
}

void OpenedFile::reopenAsBefore()
{
    pendingLock_.reset();
    pendingMode_ = mode_;
}

void OpenedFile::opened(const QString& path)
{
    // A pending lock for this file is taken over. Otherwise a lock the window already holds on it
    // is kept, and one on another file is let go.
    if (pendingLock_ && pendingLock_->documentPath() == DocumentLock::lockedPath(path))
        lock_ = std::move(pendingLock_);
    else if (!isLocked(path))
        lock_.reset();
    pendingLock_.reset();
    mode_ = pendingMode_;
    pendingMode_ = Mode::Editing;
    watch(path);
}

void OpenedFile::saved(const QString& path)
{
    if (!isLocked(path)) {
        auto lock = std::make_unique<DocumentLock>(path);
        // A file held elsewhere is still saved and edited on, just without a lock.
        lock_ = lock->state() == DocumentLock::State::Locked ? std::move(lock) : nullptr;
    }
    mode_ = Mode::Editing;
    watch(path);
}

void OpenedFile::watch(const QString& path)
{
    path_ = path;
    identity_ = offered_ = FileIdentity::of(path);
    checksum_ = identity_.exists ? FileIdentity::checksumOf(path) : QByteArray();
}

void OpenedFile::adopt(const QString& path, const FileIdentity& identity, bool readOnly)
{
    if (path.isEmpty()) {
        forget();
        return;
    }
    opened(path);
    if (readOnly) {
        lock_.reset();
        mode_ = Mode::ReadOnly;
    }
    // The journaled identity replaces the one just read, so a change made after the work was
    // journaled shows as a change on disk.
    identity_ = offered_ = identity;
    // What the file held when the work began is not known.
    checksum_.clear();
}

void OpenedFile::forget()
{
    lock_.reset();
    pendingLock_.reset();
    pendingMode_ = mode_ = Mode::Editing;
    path_.clear();
    identity_ = offered_ = {};
    checksum_.clear();
}

bool OpenedFile::onlyTouched(const QString& path, const FileIdentity& now)
{
    // The file is read for its checksum only when the sizes match and a checksum is known. adopt
    // clears it, which makes any differing identity a change.
    if (!now.exists || now.size != identity_.size || checksum_.isEmpty() ||
        FileIdentity::checksumOf(path) != checksum_)
        return false;
    identity_ = offered_ = now;
    return true;
}

bool OpenedFile::changedOnDisk(const QString& path)
{
    if (path != path_ || !identity_.exists)
        return false;
    const FileIdentity now = FileIdentity::of(path);
    return now != identity_ && !onlyTouched(path, now);
}

bool OpenedFile::deletedOnDisk(const QString& path) const
{
    return path == path_ && identity_.exists && !FileIdentity::of(path).exists;
}

bool OpenedFile::takeChangeToOffer(const QString& path)
{
    if (path != path_ || !identity_.exists)
        return false;
    const FileIdentity now = FileIdentity::of(path);
    // A missing file, the state watched and the state last offered are never offered. Only a new
    // state is offered, and only once.
    if (!now.exists || now == identity_ || now == offered_ || onlyTouched(path, now))
        return false;
    offered_ = now;
    return true;
}
