// The file the list was loaded from or last saved to, as the window keeps watch over it: how it
// stood on disk then, so that a change by another program is noticed; the lock that tells other
// windows and programs that it is being edited; and whether it was opened read-only.
#pragma once

#include "document_lock.h"
#include "file_identity.h"

#include <QString>
#include <memory>
#include <optional>

class PlatformServices;

class OpenedFile
{
public:
    enum class Mode
    {
        Editing,
        // Open for editing elsewhere: Save is refused, Save As is not.
        ReadOnly
    };

    OpenedFile();
    ~OpenedFile();

    // Before `path` is opened: when another window or program has it open for editing, asks
    // whether to open it anyway, read-only, or not at all (nothing). Otherwise locks it.
    std::optional<Mode> askHowToOpen(PlatformServices& platform, const QString& path);
    // The file asked about is not opened after all: its lock is let go.
    void cancelOpening();
    // The next opening is the same file loaded again, in the same mode.
    void reopenAsBefore();
    // The list was loaded from `path`, in the mode last asked for.
    void opened(const QString& path);
    // The list was written whole to `path`. Editing goes on there, under a lock where one can
    // be had.
    void saved(const QString& path);
    // Work recovered after a crash, of the file at `path` as it stood as `identity`: in the mode
    // last asked for, or read-only.
    void adopt(const QString& path, const FileIdentity& identity, bool readOnly);
    // The list belongs to no file, or to one that could not be read.
    void forget();

    Mode mode() const { return mode_; }
    // How the file stood when the list was loaded from it or saved to it.
    const FileIdentity& identity() const { return identity_; }
    // The file at `path` is no longer the one the list was loaded from or saved to: another
    // program rewrote, replaced, renamed or deleted it. A file only touched, its contents the
    // same, is not changed: it is taken as it now stands.
    bool changedOnDisk(const QString& path);
    // The file the list was loaded from or saved to is no longer at `path`.
    bool deletedOnDisk(const QString& path) const;
    // A change on disk that has not been offered for reloading yet; each change is offered once.
    bool takeChangeToOffer(const QString& path);

private:
    bool isLocked(const QString& path) const;
    // Remembers the file as it stands now, its contents as well.
    void watch(const QString& path);
    // The file at `path` stands as `now` but holds the same bytes as when it was watched.
    bool onlyTouched(const QString& path, const FileIdentity& now);

    QString path_;
    FileIdentity identity_;
    FileIdentity offered_;
    // The checksum of its contents then; empty when not known.
    QByteArray checksum_;
    Mode mode_ = Mode::Editing;
    std::unique_ptr<DocumentLock> lock_;
    // Taken while asking how to open a file, kept once it has opened.
    std::unique_ptr<DocumentLock> pendingLock_;
    Mode pendingMode_ = Mode::Editing;
};
