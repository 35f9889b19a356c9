/*
 * Keeps a byte image in one buffer, with position <= length <= capacity after each call. Write and
 * SetLength grow it through Reserve, which refuses when the growth step is 0, the mark of a fixed
 * buffer. Attach, AttachOwned and Close let the old buffer go through Release before changing the
 * step.
 */
#include "ZipMemFile.h"

#include "ZipException.h"

#include <cstdlib>
#include <cstring>

CZipMemFile::CZipMemFile(size_t nGrowBy) : m_nGrowBy(nGrowBy ? nGrowBy : 1024) {}

CZipMemFile::~CZipMemFile()
{
    Release();
}

void CZipMemFile::Release()
{
    if (m_bOwned) std::free(m_pBuffer);
    m_pBuffer = nullptr;
    m_uLength = m_uCapacity = m_uPosition = 0;
    // A null buffer counts as owned, so a later Reserve can allocate it through realloc.
    m_bOwned = true;
}

void CZipMemFile::Attach(unsigned char* pBuffer, size_t uLength, size_t nGrowBy)
{
    Release();
    m_pBuffer = pBuffer;
    m_uLength = m_uCapacity = pBuffer ? uLength : 0;
    m_nGrowBy = nGrowBy;
    m_bOwned = false;
}

void CZipMemFile::AttachOwned(unsigned char* pBuffer, size_t uLength)
{
    Release();
    m_pBuffer = pBuffer;
    m_uLength = m_uCapacity = pBuffer ? uLength : 0;
    m_nGrowBy = 0;
    m_bOwned = true;
}

unsigned char* CZipMemFile::Detach()
{
    if (!m_bOwned) return nullptr;
    unsigned char* pBuffer = m_pBuffer;
    m_pBuffer = nullptr;
    m_uLength = m_uCapacity = m_uPosition = 0;
    // AttachOwned left the step at 0; without this the emptied file could not grow.
    m_nGrowBy = 1024;
    return pBuffer;
}

void CZipMemFile::Close()
{
    Release();
    if (m_nGrowBy == 0) m_nGrowBy = 1024;
}

void CZipMemFile::Reserve(size_t uCapacity)
{
    if (uCapacity <= m_uCapacity) return;
    if (m_nGrowBy == 0) throw CZipException("The memory file cannot grow.");
    // Round up to the growth step.
    const size_t uRounded = uCapacity + (m_nGrowBy - uCapacity % m_nGrowBy) % m_nGrowBy;
    // With step 1024, 1500 bytes become 2048. The separate pointer keeps the old buffer valid when
    // realloc fails.
    unsigned char* pNew = static_cast<unsigned char*>(std::realloc(m_pBuffer, uRounded));
    if (!pNew) throw CZipException("Not enough memory.");
    m_pBuffer = pNew;
    m_uCapacity = uRounded;
}

void CZipMemFile::SetLength(size_t uLength)
{
    if (uLength > m_uCapacity) Reserve(uLength);
    m_uLength = uLength;
    // Keeps the subtraction in Read from wrapping after a cut.
    if (m_uPosition > m_uLength) m_uPosition = m_uLength;
}

void CZipMemFile::Seek(size_t uPosition)
{
    m_uPosition = uPosition < m_uLength ? uPosition : m_uLength;
}

size_t CZipMemFile::Read(void* pData, size_t uCount)
{
    const size_t uAvailable = m_uLength - m_uPosition;
    const size_t uRead = uCount < uAvailable ? uCount : uAvailable;
    if (uRead) std::memcpy(pData, m_pBuffer + m_uPosition, uRead);
    m_uPosition += uRead;
    return uRead;
}

void CZipMemFile::Write(const void* pData, size_t uCount)
{
    if (!uCount) return;
    const size_t uEnd = m_uPosition + uCount;
    // An unsigned sum that wrapped is smaller than its start.
    if (uEnd < m_uPosition) throw CZipException("The memory file cannot grow.");
    if (uEnd > m_uCapacity)
    {
        // Sequential writes double the room, so writing n bytes in small
        // pieces costs O(n), not O(n^2 / step).
        const size_t uDoubled = m_uCapacity * 2;
        // At capacity 4096, a write ending at 5000 reserves 8192.
        Reserve(uEnd > uDoubled ? uEnd : uDoubled);
    }
    std::memcpy(m_pBuffer + m_uPosition, pData, uCount);
    m_uPosition = uEnd;
    // Overwriting earlier bytes leaves the length alone.
    if (uEnd > m_uLength) m_uLength = uEnd;
}
