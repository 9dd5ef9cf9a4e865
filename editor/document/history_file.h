// Loading a history file into the list, and saving the list to one, through the library.
#pragma once

#include <QString>

class ChronelLibrary;
class DocumentView;
class EventListModel;
class PlatformServices;
struct DocumentState;

// What the load and save routines work on and report to.
struct DocumentContext
{
    EventListModel& list;
    DocumentState& state;
    DocumentView& view;
    PlatformServices& platform;
    ChronelLibrary& library;
};

// The longest text the editor keeps in a field; longer texts are cut on saving and loading.
inline constexpr int kMaxFieldLength = 1000;
// The most events the file's count field can hold.
inline constexpr int kMaxEventsInFile = 65535;

struct UnreadPart;
// What a file held that the list did not read, as a clause: "events 5 to 20 could not be read",
// "65,465 events after event 4,464 were not read", "12 bytes after the last event were not read".
QString UnreadPartText(const UnreadPart& unread);
// Whether a save to the path would write over the file that holds the unread part.
bool SavingOverUnreadPart(const UnreadPart& unread, const QString& path);

// Why the system refused to write or read a file, as a sentence: "Permission denied.", ...
QString SystemReason(int error);

// False when the library could not be loaded: the user has been told, and nothing changed.
bool LoadHistoryFile(DocumentContext& document, const QString& path);
// True when the file was written whole; otherwise the user has been told why, and the list
// and its flags are as they were. What the file held beyond the list is dropped without a
// question: the file commands ask first.
bool SaveHistoryFile(DocumentContext& document, const QString& path);
