// The lock file beside a document that a window has open for editing, which tells another window
// or another run of the program that opens it by whom it is held: user, host and process. A lock
// left by a process that has ended on this host is stale and is taken over.
#pragma once

#include <QLockFile>
#include <QString>

class DocumentLock
{
public:
    enum class State
    {
        Locked,
        // Another window or program holds it.
        HeldElsewhere,
        // The folder cannot take a lock file (read-only, not ours): the document is edited
        // without one.
        NotPossible
    };
    struct Holder
    {
        QString user;
        QString host;
        qint64 process = 0;
    };

    // Tries to lock the document at `path`, without waiting.
    explicit DocumentLock(const QString& path);

    State state() const { return state_; }
    // Who holds the lock; empty texts when the lock file cannot be read.
    Holder holder() const;
    // The document the lock stands for: symbolic links resolved, so that two names of one file
    // share one lock.
    const QString& documentPath() const { return documentPath_; }

    // The lock file for a document: hidden, beside it.
    static QString lockFilePath(const QString& documentPath);
    // The path a document is locked under.
    static QString lockedPath(const QString& path);

private:
    QString documentPath_;
    QLockFile file_;
    State state_ = State::NotPossible;
};
