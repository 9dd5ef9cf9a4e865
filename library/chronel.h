/* chronel: reads and writes history files (.hst) one event and one field at a time.
 *
 * The library keeps one reading session and one writing session in process-wide state and is
 * called from one thread. Texts cross the interface as NUL-terminated 8-bit strings in the
 * Windows-1252 code page; the caller owns every buffer. */
#ifndef CHRONEL_H
#define CHRONEL_H

#include <stdint.h>

#if defined(CHRONEL_BUILDING)
#define CHRONEL_EXPORT __attribute__((visibility("default")))
#else
#define CHRONEL_EXPORT
#endif

/* Results besides the counts and lengths that the calls return. */
enum
{
    CHRONEL_CANNOT_OPEN = -1,      /* the file cannot be opened or created */
    CHRONEL_NOT_HISTORY_FILE = -2, /* the file lacks the history file signature */
    CHRONEL_WRONG_CLASS_TAG = -3,  /* an event's class tag is not the expected one */
    CHRONEL_DAMAGED = -4,          /* reading: the file ended early; writing: the save failed */
    CHRONEL_TOO_MANY_EVENTS = -5,  /* more events than the 16-bit count can hold */
    CHRONEL_NO_SESSION = -6,       /* called with no session of its kind open */
    CHRONEL_LEFT_DAMAGED = -7      /* writing: the save failed and the previous file could not be
                                      put back: Chronel_getBackupPath names where it is kept */
};

#ifdef __cplusplus
extern "C" {
#endif

/* Receives the library's one notice (a damaged first note header). */
typedef void (*ChronelNoticeHandler)(const char* caption, const char* text);

/* Installs the notice handler; a null handler sends notices to standard error. */
CHRONEL_EXPORT void Chronel_setNoticeHandler(ChronelNoticeHandler handler);

/* Reading. fnChronel returns the event count (0 to 65535), -1 (at once for anything but a
 * regular file, such as a FIFO) or -2. Once the file has ended early, every field call stores
 * empty texts and zeros, Chronel_getEventDate and Chronel_getEventNote return -4, and so does
 * close_Chronel. */
CHRONEL_EXPORT int32_t fnChronel(const char* path);
CHRONEL_EXPORT int32_t Chronel_getNextEvent(void);
CHRONEL_EXPORT int32_t Chronel_getEventName(char* buffer, int32_t size);
CHRONEL_EXPORT int32_t Chronel_getEventDate(int32_t* year, int32_t* month, int32_t* day,
                                            unsigned char* dateType, unsigned char* qualifier);
CHRONEL_EXPORT int32_t Chronel_getEventPlace(char* buffer, int32_t size);
CHRONEL_EXPORT int32_t Chronel_getEventNote(char* notes, int32_t notesSize, char* source,
                                            int32_t sourceSize, char* subTag, int32_t subTagSize);
CHRONEL_EXPORT int32_t Chronel_getEventString(char* buffer, int32_t size);
CHRONEL_EXPORT int32_t close_Chronel(void);

/* Writing. The texts passed lose their trailing spaces in place. The file is written whole
 * before it takes the place of the previous one, which keeps its owner, permissions and hard
 * links. When write_Chronel returns -1 or close_ChronelOut returns -4, errno tells why, and the
 * previous file is as it was. close_ChronelOut returns -7 when the save failed and even the
 * previous contents could not be put back (a failing disk): the file is damaged, errno tells
 * why, and the previous contents are kept whole in the file that Chronel_getBackupPath names.
 *
 * Where the new file cannot simply replace the previous one (a folder that cannot be written, a
 * file with other hard links, a file whose owner cannot be given to a new one), its contents are
 * copied over the previous file; the previous contents are first kept in a backup, synced to
 * disk, beside the file or else in the backup folder, and the save is refused (-4) when neither
 * can take them. A save cut short at any moment (the process killed, the power lost) leaves the
 * file with its previous contents, or its new ones, or, during such a copy, a backup from which
 * Chronel_findInterruptedSave and Chronel_restoreInterruptedSave put the previous ones back.
 *
 * Every save first removes what saves cut short left beside the file and in the backup folder
 * (hidden files named .chronel-<process>-<8 hex digits>.tmp or .bak), once the process that made
 * them has ended: temporary files, and backups no longer needed. A save of a file that ends whole
 * also removes the backups of its earlier saves cut short: a caller offers them when it opens the
 * file (Chronel_findInterruptedSave). */
CHRONEL_EXPORT int32_t write_Chronel(const char* path);
CHRONEL_EXPORT int32_t Chronel_writeNextEvent(void);
CHRONEL_EXPORT int32_t Chronel_writeEventName(char* title);
CHRONEL_EXPORT int32_t Chronel_writeEventDate(int32_t year, int32_t month, int32_t day,
                                              unsigned char dateType, unsigned char qualifier);
CHRONEL_EXPORT int32_t Chronel_writeEventPlace(char* place);
CHRONEL_EXPORT int32_t Chronel_writeEventNote(char* notes, char* source, char* subTag);
CHRONEL_EXPORT int32_t Chronel_writeEventString(char* text);
CHRONEL_EXPORT int32_t close_ChronelOut(void);

/* Every stored byte: for callers that save a file back unchanged where it was not edited.
 *
 * Each call below takes the place of the call it extends, in that call's position of the
 * calling order, and behaves exactly like it (results, error codes, texts, trimming), adding
 * only the bytes named. Chronel_getHeader may be called at any time of a reading session.
 * A reserved-bytes argument may be null: reading then stores nothing, writing writes zeros. */
enum
{
    CHRONEL_RESERVED_HEADER_SIZE = 15, /* after the signature */
    CHRONEL_RESERVED_PLACE_SIZE = 8,   /* after an event's place */
    CHRONEL_RESERVED_NOTE_SIZE = 4     /* after a note's texts */
};

/* The file's header text and its reserved bytes. Stores as much of the text as fits in size - 1
 * bytes, then a NUL (the text may itself hold NUL bytes), and returns the text's whole length,
 * so that a longer text can be asked for again with a larger buffer; -6 with no reading
 * session. */
CHRONEL_EXPORT int32_t Chronel_getHeader(char* text, int32_t size, unsigned char* reserved);
/* Chronel_getEventDate, also giving the day number exactly as stored. */
CHRONEL_EXPORT int32_t Chronel_getEventDateEx(int32_t* year, int32_t* month, int32_t* day,
                                              unsigned char* dateType, unsigned char* qualifier,
                                              int32_t* dayNumber);
/* Chronel_getEventPlace, also giving the 8 reserved bytes after the place. */
CHRONEL_EXPORT int32_t Chronel_getEventPlaceEx(char* buffer, int32_t size, unsigned char* reserved);
/* Chronel_getEventNote, also giving the 4 reserved bytes after the note's texts: zeros when the
 * event has no note or its note could not be read. */
CHRONEL_EXPORT int32_t Chronel_getEventNoteEx(char* notes, int32_t notesSize, char* source,
                                              int32_t sourceSize, char* subTag, int32_t subTagSize,
                                              unsigned char* reserved);

/* write_Chronel with a header text of `length` bytes, NUL bytes included (a null text or a
 * length of 0 or less is the empty text), and the 15 reserved header bytes. */
CHRONEL_EXPORT int32_t write_ChronelEx(const char* path, const char* headerText, int32_t length,
                                       const unsigned char* reserved);
/* In place of Chronel_writeEventDate: the six bytes of a date exactly as given, whatever the
 * type and qualifier; returns 0. */
CHRONEL_EXPORT int32_t Chronel_writeEventDateRaw(int32_t dayNumber, unsigned char dateType,
                                                 unsigned char qualifier);
/* Chronel_writeEventPlace with the 8 reserved bytes after the place. */
CHRONEL_EXPORT int32_t Chronel_writeEventPlaceEx(char* place, const unsigned char* reserved);
/* Chronel_writeEventNote with the 4 reserved bytes after the note's texts. The note is written
 * when a text is left after trimming or a reserved byte is not zero; otherwise the note count
 * 0 alone, as Chronel_writeEventNote writes it. */
CHRONEL_EXPORT int32_t Chronel_writeEventNoteEx(char* notes, char* source, char* subTag,
                                                const unsigned char* reserved);

/* Texts exactly as stored: the lengths of texts that may hold NUL bytes, whether an event holds
 * a note record, and texts written without their trailing spaces cut.
 *
 * Chronel_getEventNoteEx, also storing the number of bytes stored of each text (as
 * Chronel_getEventString returns it; a length may be null). Returns 1 when the event holds a
 * note record, whatever its texts, 0 when it holds none, -4 and -6 as Chronel_getEventNote. */
CHRONEL_EXPORT int32_t Chronel_getEventNoteRaw(char* notes, int32_t notesSize, int32_t* notesLength,
                                               char* source, int32_t sourceSize,
                                               int32_t* sourceLength, char* subTag,
                                               int32_t subTagSize, int32_t* subTagLength,
                                               unsigned char* reserved);
/* In place of Chronel_writeEventName: the title's `length` bytes exactly as given, none cut. */
CHRONEL_EXPORT int32_t Chronel_writeEventNameRaw(const char* title, int32_t length);
/* In place of Chronel_writeEventPlaceEx: the place's `length` bytes exactly as given. */
CHRONEL_EXPORT int32_t Chronel_writeEventPlaceRaw(const char* place, int32_t length,
                                                  const unsigned char* reserved);
/* In place of Chronel_writeEventNoteEx: the note count 1 and a note record of the three texts
 * exactly as given when hasNote is not 0, else the note count 0 alone; returns 0. */
CHRONEL_EXPORT int32_t Chronel_writeEventNoteRaw(const char* notes, int32_t notesLength,
                                                 const char* source, int32_t sourceLength,
                                                 const char* subTag, int32_t subTagLength,
                                                 const unsigned char* reserved, int32_t hasNote);

/* What a file holds beyond its counted events: for files of other programs that hold more
 * events than the 16-bit count says. Called once every counted event has been read, before
 * close_Chronel: reads the rest of the file and stores how many whole events follow the counted
 * ones (a count that wrapped past 65535, or one that stopped there), and how many bytes follow
 * those, an end marker 00 00 right after them (or the single 00 left of it) not counted. Returns
 * 0; -6 with no reading session. */
CHRONEL_EXPORT int32_t Chronel_getRestOfFile(int32_t* moreEvents, int64_t* moreBytes);

/* Backups of saves cut short.
 *
 * The folder for backups of files whose own folder cannot be written; by default
 * $XDG_DATA_HOME/chronel/backups (~/.local/share/chronel/backups). It is created when needed. A
 * null or empty folder restores the default. */
CHRONEL_EXPORT void Chronel_setBackupFolder(const char* folder);
/* After close_ChronelOut returned -7: the path of the backup that holds the file's previous
 * contents, stored as far as it fits in size - 1 bytes, then a NUL; returns its whole length, 0
 * when there is none. */
CHRONEL_EXPORT int32_t Chronel_getBackupPath(char* buffer, int32_t size);
/* Whether a save of the file was cut short during a copy over it, so that its contents may be
 * damaged: returns 1 and stores the path of the backup that holds its previous contents (as
 * Chronel_getBackupPath), 0 when there is no such backup (backups of the file that are no longer
 * needed are removed on the way), -1 when the file cannot be opened. A save still in progress in
 * another process is not taken for one cut short. Only a backup that its owner alone can change,
 * owned by this user or by one who may write the file, is offered: any other is left alone. */
CHRONEL_EXPORT int32_t Chronel_findInterruptedSave(const char* path, char* backupPath,
                                                   int32_t size);
/* Puts the previous contents kept in the backup back over the file, syncs it and removes the
 * backup. Returns 0; -4, errno telling why, when the backup is not whole, not the file's, not to
 * be trusted (as above) or in use, or the copy fails (the backup is then kept). */
CHRONEL_EXPORT int32_t Chronel_restoreInterruptedSave(const char* path, const char* backupPath);

/* Kept for callers of earlier versions of the library; nothing uses it. */
CHRONEL_EXPORT extern int32_t nChronel;

#ifdef __cplusplus
}

/* Kept for callers of earlier versions of the library; it does nothing. */
class CHRONEL_EXPORT CChronel
{
public:
    CChronel();
    CChronel& operator=(const CChronel& other);
};
#endif

#endif
