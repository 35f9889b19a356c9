#pragma once

// An archive image in memory: bytes, their length and a position. An own
// buffer comes from the C allocator (so it can be handed over with Detach)
// and grows in steps of the growth size; an attached caller buffer with
// growth 0 is used as it is: never copied, freed or grown, so writing past its
// size throws.

#include <cstddef>

class CZipMemFile
{
public:
    explicit CZipMemFile(size_t nGrowBy = 1024);
    ~CZipMemFile();
    CZipMemFile(const CZipMemFile&) = delete;
    CZipMemFile& operator=(const CZipMemFile&) = delete;

    // Uses the caller's buffer of the given length; with nGrowBy 0 it never
    // grows and is never freed.
    void Attach(unsigned char* pBuffer, size_t uLength, size_t nGrowBy = 0);
    // Takes over a buffer from the C allocator, which is freed with the file;
    // it does not grow either.
    void AttachOwned(unsigned char* pBuffer, size_t uLength);
    // Hands the buffer over (own buffers only; the caller frees it with
    // free()) and leaves the file empty. Null for an attached caller buffer.
    unsigned char* Detach();
    // Releases the content (an own buffer is freed, an attached one let go):
    // the file is empty and grows again.
    void Close();

    size_t GetLength() const { return m_uLength; }
    // Shortens or lengthens; new bytes are left as they are (the callers fill
    // them at once, and a 100 MB entry should not be written twice). Throws
    // when a fixed buffer would have to grow.
    void SetLength(size_t uLength);
    // Room for at least the given bytes, allocated at once.
    void Reserve(size_t uCapacity);
    size_t GetPosition() const { return m_uPosition; }
    void Seek(size_t uPosition);
    size_t Read(void* pData, size_t uCount);
    void Write(const void* pData, size_t uCount);

    const unsigned char* GetData() const { return m_pBuffer; }
    unsigned char* GetData() { return m_pBuffer; }
    // Whether the buffer cannot grow.
    bool IsFixed() const { return m_nGrowBy == 0; }

private:
    void Release();

    unsigned char* m_pBuffer = nullptr;
    size_t m_uLength = 0;
    size_t m_uCapacity = 0;
    size_t m_uPosition = 0;
    size_t m_nGrowBy;
    bool m_bOwned = true;
};
