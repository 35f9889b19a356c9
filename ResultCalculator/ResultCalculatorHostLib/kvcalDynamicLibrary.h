#pragma once

// One opened shared library, closed when the object is deleted. Only the
// named file is opened: a name without a folder is taken relative to the
// working folder, never looked up on the loader's search path, so a plug-in
// name cannot make the process run some other library found there.

#include <string>

namespace kvcal {

// The platform's library extension, without the dot.
extern const char* const DYNLIB_EXTENSION;

class DynamicLibrary
{
public:
    ~DynamicLibrary();

    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // A new library, or null with the reason appended to the error string
    // (when one is given). All symbols are bound at load time.
    static DynamicLibrary* load(const std::string& path, std::string* errorString);

    // The address of the exported symbol; null when absent.
    void* getSymbol(const std::string& name);

private:
    explicit DynamicLibrary(void* handle) : m_handle(handle) {}

    void* m_handle;
};

} // namespace kvcal
