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
    CHRONEL_NO_SESSION = -6        /* called with no session of its kind open */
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
 * previous file is as it was. */
CHRONEL_EXPORT int32_t write_Chronel(const char* path);
CHRONEL_EXPORT int32_t Chronel_writeNextEvent(void);
CHRONEL_EXPORT int32_t Chronel_writeEventName(char* title);
CHRONEL_EXPORT int32_t Chronel_writeEventDate(int32_t year, int32_t month, int32_t day,
                                              unsigned char dateType, unsigned char qualifier);
CHRONEL_EXPORT int32_t Chronel_writeEventPlace(char* place);
CHRONEL_EXPORT int32_t Chronel_writeEventNote(char* notes, char* source, char* subTag);
CHRONEL_EXPORT int32_t Chronel_writeEventString(char* text);
CHRONEL_EXPORT int32_t close_ChronelOut(void);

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
