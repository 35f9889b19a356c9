/*
 * Wraps the system's loader calls: load opens a file and hands back the owning object, getSymbol
 * looks names up in it, and the destructor closes it.
 */
#include "kvcalDynamicLibrary.h"

#include <dlfcn.h>

namespace kvcal {

const char* const DYNLIB_EXTENSION = "so";

DynamicLibrary::~DynamicLibrary()
{
    if (m_handle) dlclose(m_handle);
    m_handle = nullptr;
}

DynamicLibrary* DynamicLibrary::load(const std::string& path, std::string* errorString)
{
    if (path.empty())
    {
        if (errorString) *errorString = "Empty path.";
        return nullptr;
    }

    // dlopen searches the library path for a name without a slash; "./"
    // keeps it to the file the caller named.
    const std::string fileToOpen = path.find('/') == std::string::npos ? "./" + path : path;
    // Clears an older loader error, so that the text read below belongs to this dlopen.
    dlerror();
    void* handle = dlopen(fileToOpen.c_str(), RTLD_NOW);
    if (!handle)
    {
        if (errorString)
        {
            *errorString += "Failed to load \"" + path + "\"";
            // Read once into a variable, because dlerror clears its message when read.
            const char* loaderError = dlerror();
            if (loaderError && *loaderError) *errorString += std::string(": ") + loaderError;
        }
        return nullptr;
    }
    return new DynamicLibrary(handle);
}

void* DynamicLibrary::getSymbol(const std::string& name)
{
    if (!m_handle) return nullptr;
    return dlsym(m_handle, name.c_str());
}

} // namespace kvcal
