#pragma once

// What the kit tells about one entry: its stored name (folders separated by
// "/"), sizes, compression method and whether it is encrypted.

#include <cstdint>
#include <string>

class CZipFileHeader
{
public:
    enum Method
    {
        methodStore = 0,
        methodDeflate = 8
    };

    std::string m_sFileName;
    uint64_t m_uUncomprSize = 0;
    uint64_t m_uComprSize = 0;
    int m_iMethod = methodStore;
    bool m_bEncrypted = false;
    // Added in this session and not yet written: its compressed size is not
    // known yet.
    bool m_bPending = false;

    const std::string& GetFileName() const { return m_sFileName; }
    bool IsEncrypted() const { return m_bEncrypted; }
    // A stored name ending in "/".
    bool IsDirectory() const { return !m_sFileName.empty() && m_sFileName.back() == '/'; }
    // Compressed size x 100 / uncompressed size; 0 for an empty entry. A
    // pending deflated entry counts as compressed (99).
    int GetCompressionRatio() const;
};
