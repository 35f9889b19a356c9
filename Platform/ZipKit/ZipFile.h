#pragma once

// A disk file of the kit, for saving and loading archive images and for the
// empty archive a new archive starts as.
//
// Writing never opens an existing file at the path: the bytes go to a new
// temporary file in the same folder, which Close renames over the path. The
// path then names a complete file or the file it named before, never a
// truncated one, and a symbolic link at the path is replaced as a whole
// while the file it pointed to stays as it was. Where nothing stands at the
// path, a file may instead be made there at once (modeWriteNew): created
// exclusively (a link is not followed either), written in place and
// removed again when its writing fails; that saves the temporary file and
// the rename, a second entry in the folder, which a writer of many small
// files in a folder of its own pays for each.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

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

    CZipFile() = default;
    // Closes (a file being written is renamed over its path unless a write
    // failed).
    ~CZipFile() { Close(); }
    CZipFile(const CZipFile&) = delete;
    CZipFile& operator=(const CZipFile&) = delete;

    // The path in UTF-8; false when the file (for writing: the temporary
    // file in the path's folder, or for a new file the path itself) does
    // not open.
    bool Open(const std::string& sPath, int iMode);
    // Bytes read; fewer at the end or on a read error (see HasError).
    size_t Read(void* pData, size_t uCount);
    bool Write(const void* pData, size_t uCount);
    // A file being written: overwrites bytes written before, and reads them
    // back (bytes read, or -1); both flush what is buffered first and leave
    // the position of Write where it was.
    bool WriteAt(uint64_t ullOffset, const void* pData, size_t uCount);
    long long ReadAt(uint64_t ullOffset, void* pData, size_t uCount);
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

    // Writes the bytes as the whole file at the path, as above.
    static bool WriteWhole(const std::string& sPath, const void* pData, size_t uCount);

private:
    FILE* m_pFile = nullptr;
    // For writing: the path to rename to and the temporary file (for a new
    // file made in place: no path to rename to, the temporary file is the
    // path itself).
    std::string m_sTarget;
    std::string m_sTemporary;
    bool m_bInPlace = false;
    bool m_bWriteFailed = false;
};
