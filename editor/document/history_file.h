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

// False when the library could not be loaded: the user has been told, and nothing changed.
bool LoadHistoryFile(DocumentContext& document, const QString& path);
// True when the file was written whole; otherwise the user has been told why, and the list
// and its flags are as they were.
bool SaveHistoryFile(DocumentContext& document, const QString& path);
