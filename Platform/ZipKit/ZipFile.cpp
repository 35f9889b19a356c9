#include "ZipFile.h"

bool CZipFile::Open(const std::string& sPath, int iMode)
{
    Close();
    m_pFile = std::fopen(sPath.c_str(), iMode == modeWriteCreate ? "wb" : "rb");
    return m_pFile != nullptr;
}

size_t CZipFile::Read(void* pData, size_t uCount)
{
    return m_pFile ? std::fread(pData, 1, uCount, m_pFile) : 0;
}

bool CZipFile::Write(const void* pData, size_t uCount)
{
    return m_pFile && (uCount == 0 || std::fwrite(pData, 1, uCount, m_pFile) == uCount);
}

long long CZipFile::GetLength()
{
    if (!m_pFile) return -1;
    const long lPos = std::ftell(m_pFile);
    if (std::fseek(m_pFile, 0, SEEK_END) != 0) return -1;
    const long lLength = std::ftell(m_pFile);
    std::fseek(m_pFile, lPos, SEEK_SET);
    return lLength;
}

bool CZipFile::HasError() const
{
    return !m_pFile || std::ferror(m_pFile) != 0;
}

bool CZipFile::Close()
{
    if (!m_pFile) return true;
    const bool bError = std::ferror(m_pFile) != 0;
    const bool bClosed = std::fclose(m_pFile) == 0;
    m_pFile = nullptr;
    return bClosed && !bError;
}
