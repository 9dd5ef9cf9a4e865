// The shared library as the editor meets it: loaded by path, every export found by name.
#include "history_files.h"

#include <dlfcn.h>

namespace {

// Opens the library at CHRONEL_LIBRARY_PATH for the lifetime of the object and closes it on
// destruction; copying is deleted so the handle is closed once. RTLD_NOW resolves every symbol at
// load time, so an unresolved dependency fails here, and RTLD_LOCAL keeps the library's symbols
// out of the global scope, so lookups see them only through this handle.
class LoadedLibrary
{
public:
    LoadedLibrary() : handle_(::dlopen(CHRONEL_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedLibrary()
    {
        if (handle_)
            ::dlclose(handle_);
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool isLoaded() const { return handle_ != nullptr; }
    void* find(const char* name) const { return ::dlsym(handle_, name); }
    template <typename Function> Function* function(const char* name) const
    {
        // dlsym returns a data pointer; POSIX lets it be converted to a function pointer of the
        // type the caller names.
        return reinterpret_cast<Function*>(find(name));
    }

private:
    void* handle_;
};

TEST(ExportsTest, EveryExportIsFoundByName)
{
    const LoadedLibrary library;
    ASSERT_TRUE(library.isLoaded()) << ::dlerror();
    // C exports are looked up by plain name, and the two C++ members, a default constructor and a
    // copy assignment, by their mangled names.
    const char* const exports[] = {
        "fnChronel",
        "Chronel_getNextEvent",
        "Chronel_getEventName",
        "Chronel_getEventDate",
        "Chronel_getEventPlace",
        "Chronel_getEventNote",
        "Chronel_getEventString",
        "close_Chronel",
        "write_Chronel",
        "Chronel_writeNextEvent",
        "Chronel_writeEventName",
        "Chronel_writeEventDate",
        "Chronel_writeEventPlace",
        "Chronel_writeEventNote",
        "Chronel_writeEventString",
        "close_ChronelOut",
        "Chronel_setNoticeHandler",
        "Chronel_getHeader",
        "Chronel_getEventDateEx",
        "Chronel_getEventPlaceEx",
        "Chronel_getEventNoteEx",
        "write_ChronelEx",
        "Chronel_writeEventDateRaw",
        "Chronel_writeEventPlaceEx",
        "Chronel_writeEventNoteEx",
        "nChronel",
        "_ZN8CChronelC1Ev",    // CChronel::CChronel()
        "_ZN8CChronelaSERKS_", // CChronel::operator=(const CChronel&)
    };
    for (const char* name : exports)
        EXPECT_NE(library.find(name), nullptr) << name;

    // nChronel is a data export, so its address is read as an int32 that must hold 0.
    const auto* nChronelValue = static_cast<const int32_t*>(library.find("nChronel"));
    ASSERT_NE(nChronelValue, nullptr);
    EXPECT_EQ(*nChronelValue, 0);
}

TEST(ExportsTest, TheLibraryKeepsItsInsidesHidden)
{
    const LoadedLibrary library;
    ASSERT_TRUE(library.isLoaded()) << ::dlerror();
    // Internal functions must not be reachable through dlsym, even under their exact mangled
    // names.
    const char* const internals[] = {
        "_ZN7chronel15dateToDayNumberEiii", // chronel::dateToDayNumber
        "_ZN7chronel15dayNumberToDateEi",   // chronel::dayNumberToDate
        "_ZN7chronel10showNoticeEPKcS1_",   // chronel::showNotice
        "_ZN7chronel8ByteSink6createEPKc",  // chronel::ByteSink::create
        "_ZN7chronel10ByteSource4openEPKc", // chronel::ByteSource::open
    };
    for (const char* name : internals)
        EXPECT_EQ(library.find(name), nullptr) << name;
}

TEST(ExportsTest, TheLoadedLibraryWritesAFile)
{
    const LoadedLibrary library;
    ASSERT_TRUE(library.isLoaded()) << ::dlerror();
    auto* open = library.function<int32_t(const char*)>("write_Chronel");
    auto* close = library.function<int32_t()>("close_ChronelOut");
    ASSERT_NE(open, nullptr);
    ASSERT_NE(close, nullptr);

    const TempDir dir;
    const std::string path = dir.file("history.hst");
    // Opening for writing returns 1 and closing returns 0 here.
    ASSERT_EQ(open(path.c_str()), 1);
    ASSERT_EQ(close(), 0);
    // A file with no events written holds only the header with count 0 and the end marker.
    EXPECT_EQ(readBytes(path), join({fileHeader(0), kEndMarker}));
}

} // namespace
