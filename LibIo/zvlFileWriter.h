#pragma once

// The one way the kit writes a file. A new file is written beside its
// target under a temporary name (".NAME.PID.N.tmp" in the target's folder)
// and renamed over the target only when every byte was written, flushed
// and closed without error; on any failure the temporary file is removed
// and the target, if it existed, is untouched. Whatever reads the target
// meanwhile sees the old file or the new one, never a part of either.
//
// A target that exists and is not a regular file (a device, a fifo, a
// socket, a folder) is refused before anything is written: renaming over it
// would replace a device node by a plain file, and writing into it would
// pour the file into the device. A symbolic link at the target is replaced
// as a whole by the new file; the file it pointed to stays as it was. A
// regular file that is replaced passes its permission bits on to the new
// one.
//
// A failure is kept with the system's words for it ("No space left on
// device", "Permission denied") or the refusal ("'/x/full' is not a regular
// file"); the first one wins, and every later write fails at once, so a
// writer reports one reason, once, through its own error path. Nothing is
// printed.
//
// Two more forms serve writers that need them: a new file made at the path
// itself (openNew), exclusively, for files inside a folder that is itself
// temporary (FileWriteGroup) and for entries extracted where nothing
// stands; and appending to an existing regular file (openAppend), which a
// failure or a discard cuts back to its former length.
//
// Writes go through a buffered C stream (stream(), for fwrite, fprintf and
// libraries that write to a FILE*) over the file's descriptor; the test
// seam of FileWriteFaults sits at the descriptor, so it sees every byte.
// Paths are UTF-8, handed to the system unchanged.
//
// A new file that replaces another has the disk writes of its pages started
// while it is written, every few megabytes (a file whose target does not
// exist yet is left to the system's own writeback). Renaming a file over another
// makes ext4 write out, inside the rename, every page of the new file not
// yet on its way to the disk (so that after a crash the path holds the old
// file or the new one); for a file of hundreds of megabytes that took as
// long as writing it. Started early, those writes overlap the caller's own
// work, and the rename finds little left. The file's bytes and when it
// replaces the target stay the same.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zvl {

class FileWriter
{
public:
    FileWriter() = default;
    // Discards a file that was not committed.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // A new file for the target, written beside it. False with the reason
    // when the target is refused or the temporary file cannot be made.
    [[nodiscard]] bool open(const std::string& targetPath);
    // A new file made at the path itself, which must name nothing (not even
    // a dangling link); commit keeps it there, a failure removes it.
    [[nodiscard]] bool openNew(const std::string& path);
    // An existing regular file (a link to one is followed), extended at its
    // end.
    [[nodiscard]] bool openAppend(const std::string& path);

    bool isOpen() const { return m_iFd >= 0; }
    // The buffered stream of the open file; null when none is open.
    FILE* stream() const { return m_pStream; }
    [[nodiscard]] bool write(const void* pData, size_t uCount);
    // Overwrites bytes written before (from the file's start), and reads
    // them back (bytes read, or -1); both flush the stream first and leave
    // its position where it was.
    [[nodiscard]] bool writeAt(uint64_t ullOffset, const void* pData, size_t uCount);
    long long readAt(uint64_t ullOffset, void* pData, size_t uCount);
    // Bytes in the file, what the stream still buffers included; -1 on
    // failure.
    long long length();

    // Flushes and closes the file and puts it in the target's place. False
    // with the reason (the temporary file removed, the target untouched,
    // an appended file cut back) when anything failed on the way, also
    // earlier.
    [[nodiscard]] bool commit();
    // Flushes and closes a new file without renaming it: it stays at
    // *psTemporary, for the caller to put in place with replace (the zip
    // kit hands it to libzip first). False as commit.
    [[nodiscard]] bool commitKeepingTemporary(std::string* psTemporary);
    // Drops the file: the target stays as it was.
    void discard();

    // Whether a step failed, the error code (an errno value, 0 for a
    // refusal of the target) and the reason.
    bool failed() const { return !m_sError.empty(); }
    int errorCode() const { return m_iError; }
    const std::string& errorText() const { return m_sError; }
    const std::string& targetPath() const { return m_sTarget; }

    // The bytes as the whole file at the path, by the rule above.
    [[nodiscard]] static bool writeWhole(const std::string& path, const void* pData, size_t uCount,
                                         std::string* psError = nullptr);
    // The last step of the rule for a temporary file kept by
    // commitKeepingTemporary: renamed over the target, which is checked
    // again first. False with the reason, the temporary file removed.
    [[nodiscard]] static bool replace(const std::string& temporaryPath, const std::string& targetPath,
                                      std::string* psError);
    // Why the target may not be written ("'PATH' is not a regular file"),
    // or empty when it may.
    static std::string refusal(const std::string& targetPath);
    // A name beside the target that nothing bears yet, for a temporary
    // file or folder of the given kind ("tmp", "old"); it is not reserved.
    static std::string besideName(const std::string& targetPath, const char* pszKind);
    // The system's words for an error code.
    static std::string systemText(int iErrno);

private:
    enum Form
    {
        FORM_REPLACE,
        FORM_NEW,
        FORM_APPEND
    };

    bool start(Form eForm, int iFd, const std::string& target, const std::string& temporary);
    bool fail(int iErrno);
    bool refuse(const std::string& sReason);
    // Flush, then close the descriptor; false (with the reason) on failure.
    bool finish();
    // Removes what a failed or dropped file left: the temporary file, the
    // new file, or the appended bytes.
    void undo();
    void reset();

    // The descriptor's side of the stream (FileWriter.cpp).
    struct StreamIo;
    friend struct StreamIo;
    // Every byte goes to the descriptor here, through the seam: at the
    // descriptor's position, or with bAt at the offset.
    bool writeDescriptor(const char* pData, size_t uCount, bool bAt, uint64_t ullOffset);
    // Starts the disk writes of the pages just written (see the top of this
    // file).
    void writeBack();

    Form m_eForm = FORM_REPLACE;
    int m_iFd = -1;
    FILE* m_pStream = nullptr;
    std::string m_sTarget;
    // The file being written: beside the target, or the target itself.
    std::string m_sTemporary;
    // Permission bits the replaced file had, or -1.
    int m_iKeptMode = -1;
    // An appended file's length before the first byte was appended.
    long long m_llAppendStart = 0;
    // Bytes written at the descriptor's position since their pages were
    // last handed to the disk.
    uint64_t m_ullUnwritten = 0;
    // Whether writeBack starts disk writes: only for a file that will
    // replace one (renaming over nothing makes the system write nothing).
    bool m_bWritesBack = false;
    int m_iError = 0;
    std::string m_sError;
    // The stream's buffer, kept for the writer's next file.
    std::vector<char> m_buffer;
};

} // namespace zvl
