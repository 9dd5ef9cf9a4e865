// The history file library, loaded by name at the first call into it. The only place in the
// editor that knows its exports.
#pragma once

#include "chronel.h"

#include <QByteArray>
#include <QString>

class PlatformServices;

class ChronelLibrary
{
public:
    struct Exports
    {
        decltype(&::fnChronel) fnChronel;
        decltype(&::Chronel_getNextEvent) getNextEvent;
        decltype(&::Chronel_getEventName) getEventName;
        decltype(&::Chronel_getEventDate) getEventDate;
        decltype(&::Chronel_getEventPlace) getEventPlace;
        decltype(&::Chronel_getEventNote) getEventNote;
        decltype(&::close_Chronel) closeReading;
        decltype(&::write_Chronel) writeChronel;
        decltype(&::Chronel_writeNextEvent) writeNextEvent;
        decltype(&::Chronel_writeEventName) writeEventName;
        decltype(&::Chronel_writeEventDate) writeEventDate;
        decltype(&::Chronel_writeEventPlace) writeEventPlace;
        decltype(&::Chronel_writeEventNote) writeEventNote;
        decltype(&::close_ChronelOut) closeWriting;
        decltype(&::Chronel_setNoticeHandler) setNoticeHandler;
        // Every stored byte, for saving back unchanged what was not edited.
        decltype(&::Chronel_getHeader) getHeader;
        decltype(&::Chronel_getEventDateEx) getEventDateEx;
        decltype(&::Chronel_getEventPlaceEx) getEventPlaceEx;
        decltype(&::Chronel_getEventNoteEx) getEventNoteEx;
        decltype(&::write_ChronelEx) writeChronelEx;
        decltype(&::Chronel_writeEventDateRaw) writeEventDateRaw;
        decltype(&::Chronel_writeEventPlaceEx) writeEventPlaceEx;
        decltype(&::Chronel_writeEventNoteEx) writeEventNoteEx;
        // Texts exactly as stored, and what a file holds beyond its counted events.
        decltype(&::Chronel_getEventNoteRaw) getEventNoteRaw;
        decltype(&::Chronel_writeEventNameRaw) writeEventNameRaw;
        decltype(&::Chronel_writeEventPlaceRaw) writeEventPlaceRaw;
        decltype(&::Chronel_writeEventNoteRaw) writeEventNoteRaw;
        decltype(&::Chronel_getRestOfFile) getRestOfFile;
        // Backups of saves cut short.
        decltype(&::Chronel_setBackupFolder) setBackupFolder;
        decltype(&::Chronel_getBackupPath) getBackupPath;
        decltype(&::Chronel_findInterruptedSave) findInterruptedSave;
        decltype(&::Chronel_restoreInterruptedSave) restoreInterruptedSave;
    };

    // The library's own notices are shown as messages through the platform services; its
    // backups that cannot stand beside their file go to the user's data folder.
    explicit ChronelLibrary(PlatformServices& platform,
                            QByteArray fileName = QByteArrayLiteral("libchronel.so"));

    // The exports, loading the library on first use; null when it or an export cannot be
    // found, with the reason in `error`.
    const Exports* exports(QString& error);

    // Whether a reading or writing session is open. The library keeps its sessions in
    // process-wide state, and one may stay open while a notice of the library shows a message
    // and runs an event loop: work started from that loop must not open another.
    static bool sessionOpen();

private:
    bool load(QString& error);

    PlatformServices& platform_;
    QByteArray fileName_;
    Exports exports_{};
    bool loaded_ = false;
};
