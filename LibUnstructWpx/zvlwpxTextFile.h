#pragma once

// A text file written as bytes: opened with mode "wb" at construction, so
// line feeds and UTF-8 go to disk unchanged. A failed open or a short write
// sets the error flag, which stays set; the bytes the C library still
// buffers are checked by close(), which is the call that tells whether the
// whole text reached the file. The destructor closes a file still open.

#include "zvlCharArray.h"
#include "zvlString.h"

#include <cstddef>
#include <cstdio>

namespace zvlwpx {

class TextFile
{
public:
    explicit TextFile(const zvl::String& filePath);
    ~TextFile();

    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    bool isOpen() const { return m_file != nullptr; }
    bool hasErrors() const { return m_hasErrors; }

    // Each write answers true when every byte was written; a failure also
    // sets the error flag, so a run of writes can be checked once.
    bool writeStr(const zvl::CharArray& str);
    // The bytes up to the terminating zero.
    bool writeStr(const char* str);
    bool writeStr(const char* str, size_t length);

    // Closes the file; true when it was open, no write failed and its last
    // bytes reached the disk.
    [[nodiscard]] bool close();

private:
    FILE* m_file;
    bool m_hasErrors;
};

} // namespace zvlwpx
