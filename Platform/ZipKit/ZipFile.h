#pragma once

// A disk file of the kit, for saving and loading archive images.

#include <cstddef>
#include <cstdio>
#include <string>

class CZipFile
{
public:
    enum OpenMode
    {
        modeRead = 1,
        // Creates the file or truncates it.
        modeWriteCreate = 2
    };

    CZipFile() = default;
    ~CZipFile() { Close(); }
    CZipFile(const CZipFile&) = delete;
    CZipFile& operator=(const CZipFile&) = delete;

    // The path in UTF-8; false when the file does not open.
    bool Open(const std::string& sPath, int iMode);
    // Bytes read; fewer at the end or on a read error (see HasError).
    size_t Read(void* pData, size_t uCount);
    bool Write(const void* pData, size_t uCount);
    // Length of the file, or -1.
    long long GetLength();
    bool HasError() const;
    // False when flushing or closing failed.
    bool Close();

private:
    FILE* m_pFile = nullptr;
};
