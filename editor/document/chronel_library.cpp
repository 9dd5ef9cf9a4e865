/*
 * Loads the history library with dlopen on the first call to exports and resolves each export by
 * name into the Exports table. The five session open and close exports are then replaced by local
 * wrappers. The wrappers record, in file-scope flags, whether a reading or writing session is
 * open, and sessionOpen reports those flags. Each exports call also points the library's notices
 * at a plain function that shows them through the caller's platform services, and sets the backup
 * folder. The saved exports, the flags and noticePlatform are file-scope, so they are shared by
 * every ChronelLibrary.
 */
#include "chronel_library.h"

#include "platform_services.h"

#include <QFile>
#include <dlfcn.h>

namespace {

// The library reports through a plain function; it reaches the platform of the last caller.
PlatformServices* noticePlatform = nullptr;

void showLibraryNotice(const char* caption, const char* text)
{
    if (noticePlatform) {
        // The library's texts are taken as local 8-bit, and only an Ok button is offered.
        noticePlatform->showMessage(QString::fromLocal8Bit(text), MessageButtons::Ok,
                                    MessageAnswer::Ok, QString::fromLocal8Bit(caption));
    }
}

// The exports that open and close sessions, as the library gives them; the editor calls them
// through the wrappers below, which keep track of the open session.
struct SessionExports
{
    decltype(&::fnChronel) openReading = nullptr;
    decltype(&::close_Chronel) closeReading = nullptr;
    decltype(&::write_Chronel) openWriting = nullptr;
    decltype(&::write_ChronelEx) openWritingEx = nullptr;
    decltype(&::close_ChronelOut) closeWriting = nullptr;
};
SessionExports sessionExports;
bool readingOpen = false;
bool writingOpen = false;

int32_t openReading(const char* path)
{
    const int32_t result = sessionExports.openReading(path);
    // A negative result means the open failed, so the session is not counted.
    readingOpen = result >= 0;
    return result;
}

int32_t closeReading()
{
    // The flag is cleared before the library's close runs, so the session counts as closed
    // whatever close returns.
    readingOpen = false;
    return sessionExports.closeReading();
}

int32_t openWriting(const char* path)
{
    const int32_t result = sessionExports.openWriting(path);
    writingOpen = result >= 0;
    return result;
}

int32_t openWritingEx(const char* path, const char* headerText, int32_t length,
                      const unsigned char* reserved)
{
    const int32_t result = sessionExports.openWritingEx(path, headerText, length, reserved);
    writingOpen = result >= 0;
    return result;
}

int32_t closeWriting()
{
    writingOpen = false;
    return sessionExports.closeWriting();
}

template <typename Function>
bool resolve(void* handle, const char* name, Function& function, QString& error)
{
    // A null lookup is a missing export, and the error names it. The && chain in load stops at the
    // first failure, so the error names the first missing export.
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    if (!function)
        error = QStringLiteral("missing export %1").arg(QLatin1StringView(name));
    return function != nullptr;
}

} // namespace

ChronelLibrary::ChronelLibrary(PlatformServices& platform, QByteArray fileName)
    : platform_(platform), fileName_(std::move(fileName))
{}

bool ChronelLibrary::load(QString& error)
{
    // RTLD_NOW binds all the library's symbols at load, so an unresolvable dependency fails here
    // rather than at a later call. RTLD_LOCAL keeps its symbols out of the global lookup.
    void* handle = ::dlopen(fileName_.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = QString::fromLocal8Bit(::dlerror());
        return false;
    }
    Exports& e = exports_;
    const bool complete =
        resolve(handle, "fnChronel", e.fnChronel, error) &&
        resolve(handle, "Chronel_getNextEvent", e.getNextEvent, error) &&
        resolve(handle, "Chronel_getEventName", e.getEventName, error) &&
        resolve(handle, "Chronel_getEventDate", e.getEventDate, error) &&
        resolve(handle, "Chronel_getEventPlace", e.getEventPlace, error) &&
        resolve(handle, "Chronel_getEventNote", e.getEventNote, error) &&
        resolve(handle, "close_Chronel", e.closeReading, error) &&
        resolve(handle, "write_Chronel", e.writeChronel, error) &&
        resolve(handle, "Chronel_writeNextEvent", e.writeNextEvent, error) &&
        resolve(handle, "Chronel_writeEventName", e.writeEventName, error) &&
        resolve(handle, "Chronel_writeEventDate", e.writeEventDate, error) &&
        resolve(handle, "Chronel_writeEventPlace", e.writeEventPlace, error) &&
        resolve(handle, "Chronel_writeEventNote", e.writeEventNote, error) &&
        resolve(handle, "close_ChronelOut", e.closeWriting, error) &&
        resolve(handle, "Chronel_setNoticeHandler", e.setNoticeHandler, error) &&
        resolve(handle, "Chronel_getHeader", e.getHeader, error) &&
        resolve(handle, "Chronel_getEventDateEx", e.getEventDateEx, error) &&
        resolve(handle, "Chronel_getEventPlaceEx", e.getEventPlaceEx, error) &&
        resolve(handle, "Chronel_getEventNoteEx", e.getEventNoteEx, error) &&
        resolve(handle, "write_ChronelEx", e.writeChronelEx, error) &&
        resolve(handle, "Chronel_writeEventDateRaw", e.writeEventDateRaw, error) &&
        resolve(handle, "Chronel_writeEventPlaceEx", e.writeEventPlaceEx, error) &&
        resolve(handle, "Chronel_writeEventNoteEx", e.writeEventNoteEx, error) &&
        resolve(handle, "Chronel_getEventNoteRaw", e.getEventNoteRaw, error) &&
        resolve(handle, "Chronel_writeEventNameRaw", e.writeEventNameRaw, error) &&
        resolve(handle, "Chronel_writeEventPlaceRaw", e.writeEventPlaceRaw, error) &&
        resolve(handle, "Chronel_writeEventNoteRaw", e.writeEventNoteRaw, error) &&
        resolve(handle, "Chronel_getRestOfFile", e.getRestOfFile, error) &&
        resolve(handle, "Chronel_setBackupFolder", e.setBackupFolder, error) &&
        resolve(handle, "Chronel_getBackupPath", e.getBackupPath, error) &&
        resolve(handle, "Chronel_findInterruptedSave", e.findInterruptedSave, error) &&
        resolve(handle, "Chronel_restoreInterruptedSave", e.restoreInterruptedSave, error);
    // loaded_ stays false, so the next exports call tries to load again.
    if (!complete) {
        ::dlclose(handle);
        return false;
    }
    // The real functions must be saved before the table entries are overwritten; in the other
    // order the wrappers would call themselves.
    sessionExports = {e.fnChronel, e.closeReading, e.writeChronel, e.writeChronelEx,
                      e.closeWriting};
    e.fnChronel = &openReading;
    e.closeReading = &closeReading;
    e.writeChronel = &openWriting;
    e.writeChronelEx = &openWritingEx;
    e.closeWriting = &closeWriting;
    return true;
}

bool ChronelLibrary::sessionOpen()
{
    // The flags belong to the file, not the instance, which is why this can be static.
    return readingOpen || writingOpen;
}

const ChronelLibrary::Exports* ChronelLibrary::exports(QString& error)
{
    // After one successful load the library is never loaded again; a failure is retried on every
    // call.
    if (!loaded_)
        loaded_ = load(error);
    if (!loaded_)
        return nullptr;
    // This runs on every call, not only the first, so notices reach the platform of the most
    // recent caller.
    noticePlatform = &platform_;
    exports_.setNoticeHandler(&showLibraryNotice);
    exports_.setBackupFolder(
        QFile::encodeName(platform_.userDataFolder() + QStringLiteral("/backups")).constData());
    return &exports_;
}
