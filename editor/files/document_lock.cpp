/*
 * Locks a document by a hidden lock file beside it, under its resolved path, without waiting, and
 * sorts the outcome into three states; holder reads back who has it.
 */
#include "document_lock.h"

#include <QDir>
#include <QFileInfo>

QString DocumentLock::lockedPath(const QString& path)
{
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    // A document not yet on disk has no canonical path, so its absolute path stands in.
    return canonical.isEmpty() ? file.absoluteFilePath() : canonical;
}

QString DocumentLock::lockFilePath(const QString& documentPath)
{
    const QFileInfo document(documentPath);
    return document.dir().filePath(u'.' + document.fileName() + QStringLiteral(".lock"));
}

DocumentLock::DocumentLock(const QString& path)
    : documentPath_(lockedPath(path)), file_(lockFilePath(documentPath_))
{
    // Stale only when its process is gone, however long another window keeps a file open.
    file_.setStaleLockTime(0);
    // LockFailedError means a live process holds the lock; any other failure means no lock file
    // can be made there.
    if (file_.tryLock(0))
        state_ = State::Locked;
    else if (file_.error() == QLockFile::LockFailedError)
        state_ = State::HeldElsewhere;
    else
        state_ = State::NotPossible;
}

DocumentLock::Holder DocumentLock::holder() const
{
    Holder holder;
    QString application;
    if (!file_.getLockInfo(&holder.process, &holder.host, &application))
        return {};
    // The user is the lock file's owner on disk, which the lock info does not give.
    holder.user = QFileInfo(file_.fileName()).owner();
    return holder;
}
