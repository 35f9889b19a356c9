#pragma once

// The file sink of the web export, over the C library's buffered output. A
// failed open or a short write sets the error flag and fails that write;
// later writes are still tried. Because the C library holds bytes back in
// its buffer, a write that reported success may still fail on its way to
// the disk: flush() and close() say whether it got there, and a caller that
// needs to know the file is complete asks one of them, not only
// hasErrors().

#include "zvlwpxBasicOutputStream.h"

#include "zvlString.h"

#include <cstdio>

namespace zvlwpx {

class FileOutputStream : public BasicOutputStream
{
public:
    // A closed stream.
    FileOutputStream();
    // Opens the file as open() does; a failed open leaves the stream closed
    // with the error flag set.
    explicit FileOutputStream(const zvl::String& filePath);
    // Closes the file; a failure to flush its last bytes is lost here, so
    // writers close explicitly.
    ~FileOutputStream() override;

    FileOutputStream(const FileOutputStream&) = delete;
    FileOutputStream& operator=(const FileOutputStream&) = delete;

    // Closes an earlier file (its close result is not looked at), then
    // creates or truncates the file for binary writing. False, with the error
    // flag set, when it cannot be opened.
    [[nodiscard]] bool open(const zvl::String& filePath);
    // Hands the buffered bytes to the system; false, with the error flag
    // set, when that fails or no file is open.
    [[nodiscard]] bool flush();
    // Closes the file and starts over: count 0, no error. True when no file
    // was open or the file closed with all its bytes written.
    [[nodiscard]] bool close();

    bool isOpen() const { return m_file != nullptr; }
    bool isWritable() const override { return isOpen(); }
    size_t numBytesWritten() const override { return m_numBytesWritten; }
    bool hasErrors() const override { return m_hasErrors; }
    void clearErrors() override { m_hasErrors = false; }

protected:
    // One fwrite of all elements; an empty run on an open file is stored at
    // once, anything on a closed file fails.
    bool store(const void* elements, size_t elementSize, size_t elementCount) override;

private:
    FILE* m_file;
    size_t m_numBytesWritten;
    bool m_hasErrors;
};

} // namespace zvlwpx
