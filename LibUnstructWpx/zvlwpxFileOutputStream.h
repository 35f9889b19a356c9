#pragma once

// The file sink of the web export, written by the kit's write rule
// (zvlFileWriter.h): open() starts a new file beside the target, and
// close() puts it in the target's place only when every byte was written
// and the file closed without error; a file that failed is removed and the
// target keeps what it held. A failed open or a short write sets the error
// flag and fails that write; the file writer keeps the first failure, so
// later writes fail at once. Because bytes are buffered, a write that
// reported success may still fail on its way to the disk: flush() and
// close() say whether it got there, and a caller that needs to know the
// file is complete asks one of them, not only hasErrors(). errorText()
// gives the reason in the system's words ("No space left on device") or the
// refusal of a target that is no regular file.

#include "zvlwpxBasicOutputStream.h"

#include "zvlFileWriter.h"
#include "zvlString.h"

#include <string>

namespace zvlwpx {

class FileOutputStream : public BasicOutputStream
{
public:
    // A closed stream.
    FileOutputStream();
    // Opens the file as open() does; a failed open leaves the stream closed
    // with the error flag set.
    explicit FileOutputStream(const zvl::String& filePath);
    // Closes the file as close() does; its result is lost here, so writers
    // close explicitly.
    ~FileOutputStream() override;

    FileOutputStream(const FileOutputStream&) = delete;
    FileOutputStream& operator=(const FileOutputStream&) = delete;

    // Closes an earlier file (its close result is not looked at), then
    // starts a new file for the path. False, with the error flag set and the
    // reason kept, when the target is refused or the file cannot be made.
    [[nodiscard]] bool open(const zvl::String& filePath);
    // Hands the buffered bytes to the system; false, with the error flag
    // set, when that fails or no file is open.
    [[nodiscard]] bool flush();
    // Closes the file and starts over: count 0, no error. True when no file
    // was open or the file took its target's place with all its bytes;
    // false (the target untouched, the reason kept) otherwise.
    [[nodiscard]] bool close();

    bool isOpen() const { return m_file.isOpen(); }
    bool isWritable() const override { return isOpen(); }
    size_t numBytesWritten() const override { return m_numBytesWritten; }
    bool hasErrors() const override { return m_hasErrors; }
    void clearErrors() override { m_hasErrors = false; }
    // Why the file of the current or the last opening failed; empty when it
    // did not.
    const std::string& errorText() const { return m_file.errorText(); }

protected:
    // One write of all elements; an empty run on an open file is stored at
    // once, anything on a closed file fails.
    bool store(const void* elements, size_t elementSize, size_t elementCount) override;

private:
    zvl::FileWriter m_file;
    size_t m_numBytesWritten;
    bool m_hasErrors;
};

} // namespace zvlwpx
