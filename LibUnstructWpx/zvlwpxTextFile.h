#pragma once

// A text file written as bytes, so line feeds and UTF-8 go to disk
// unchanged, by the kit's write rule (zvlFileWriter.h): opened at
// construction as a new file beside the target, put in the target's place
// by close() only when complete. A failed open or a short write sets the
// error flag, which stays set; the bytes still buffered are checked by
// close(), which is the call that tells whether the whole text reached the
// file (a failed file is removed, the target untouched). The destructor
// closes a file still open.

#include "zvlCharArray.h"
#include "zvlFileWriter.h"
#include "zvlString.h"

#include <cstddef>
#include <string>

namespace zvlwpx {

class TextFile
{
public:
    explicit TextFile(const zvl::String& filePath);
    ~TextFile();

    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    bool isOpen() const { return m_file.isOpen(); }
    bool hasErrors() const { return m_hasErrors; }
    // Why the file could not be made or written; empty when it was not.
    const std::string& errorText() const { return m_file.errorText(); }

    // Each write answers true when every byte was written; a failure also
    // sets the error flag, so a run of writes can be checked once.
    bool writeStr(const zvl::CharArray& str);
    // The bytes up to the terminating zero.
    bool writeStr(const char* str);
    bool writeStr(const char* str, size_t length);

    // Closes the file; true when it was open, no write failed and it took
    // its target's place with all its bytes.
    [[nodiscard]] bool close();

private:
    zvl::FileWriter m_file;
    bool m_hasErrors;
};

} // namespace zvlwpx
