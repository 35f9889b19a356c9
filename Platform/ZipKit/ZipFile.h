#pragma once

// A disk file of the kit, for saving and loading archive images and for
// the archive files the kit writes.
//
// Writing goes through the core library's file writer (zvlFileWriter.h),
// the one write rule of the whole process: the bytes go to a new temporary
// file in the same folder, which Close renames over the path. The path
// then names a complete file or the file it named before, never a
// truncated one; a symbolic link at the path is replaced as a whole while
// the file it pointed to stays as it was; and a path that names a device,
// a fifo, a socket or a folder is refused before anything is written.
// Where nothing stands at the path, a file may instead be made there at
// once (modeWriteNew): created exclusively (a link is not followed either),
// written in place and removed again when its writing fails; that saves
// the temporary file and the rename, a second entry in the folder, which a
// writer of many small files in a folder of its own pays for each. A
// failure keeps the system's words for it (GetError).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace zvl {
class FileWriter;
}

class CZipFile
{
public:
    enum OpenMode
    {
        modeRead = 1,
        // A new file at the path, replacing what is there at Close.
        modeWriteCreate = 2,
        // A new file made at the path itself, which must name nothing (not
        // even a link); Close keeps it, Discard and a failed write remove it.
        modeWriteNew = 3
    };

    CZipFile();
    // Closes (a file being written is renamed over its path unless a write
    // failed).
    ~CZipFile();
    CZipFile(const CZipFile&) = delete;
    CZipFile& operator=(const CZipFile&) = delete;

    // The path in UTF-8; false when the file (for writing: the temporary
    // file in the path's folder, or for a new file the path itself) does
    // not open, or the path is refused for writing.
    bool Open(const std::string& sPath, int iMode);
    // Bytes read; fewer at the end or on a read error (see HasError).
    size_t Read(void* pData, size_t uCount);
    bool Write(const void* pData, size_t uCount);
    // A file being written: overwrites bytes written before, and reads them
    // back (bytes read, or -1); both flush what is buffered first and leave
    // the position of Write where it was.
    bool WriteAt(uint64_t ullOffset, const void* pData, size_t uCount);
    long long ReadAt(uint64_t ullOffset, void* pData, size_t uCount);
    // A file being written: moves the position of Write (fseek's offset and
    // origin) and tells it (-1 on failure).
    bool SeekWrite(long long llOffset, int iWhence);
    long long TellWrite();
    // Length of the file, or -1.
    long long GetLength();
    bool HasError() const;
    // False when flushing, closing or (for writing) renaming failed; a
    // failed write leaves the path as it was and removes the temporary file.
    bool Close();
    // Drops a file being written: the path stays as it was.
    void Discard();
    // Closes a file being written without renaming it: it stays at
    // *psTemporary, for the caller to rename or remove. False (the file
    // removed) when a write, the flush or the close failed.
    bool CloseKeepingTemporary(std::string* psTemporary);

    // Why writing the file failed, in the system's words (or the refusal
    // of its path); empty when nothing failed.
    const std::string& GetError() const;
    // The system's error code of that failure (0 for a refused path).
    int GetErrorCode() const;

    // Writes the bytes as the whole file at the path, as above; the reason
    // of a failure in *psError.
    static bool WriteWhole(const std::string& sPath, const void* pData, size_t uCount, std::string* psError = nullptr);
    // The rename that ends the rule, for a file kept by
    // CloseKeepingTemporary: over the path, which is checked again. False
    // (the temporary file removed) with the reason.
    static bool Replace(const std::string& sTemporary, const std::string& sPath, std::string* psError);
    // Why the path may not be written ("'PATH' is not a regular file"), or
    // empty when it may.
    static std::string Refusal(const std::string& sPath);

private:
    // Reading.
    FILE* m_pFile = nullptr;
    // Writing; kept after the close, for the reason of a failure.
    std::unique_ptr<zvl::FileWriter> m_pWriter;
};
