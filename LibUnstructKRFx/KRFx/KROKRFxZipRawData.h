#pragma once

// The bytes of one archive entry in memory: a buffer from the C allocator,
// owned and freed with free(), and its byte count. Either both are set or the
// buffer is null and the count 0.

class KRFxZipRawData
{
public:
    KRFxZipRawData() = default;
    ~KRFxZipRawData();
    KRFxZipRawData(const KRFxZipRawData&) = delete;
    KRFxZipRawData& operator=(const KRFxZipRawData&) = delete;

    // Takes over a buffer of the C allocator (frees the previous one).
    void SetPayload(void* pData, unsigned int uiNumBytes);
    const void* DataPtr() const { return m_pData; }
    unsigned int NumBytes() const { return m_uiNumBytes; }
    // Reverses the bytes of each word of the given size in place.
    void ByteSwapData(unsigned int uiWordSize);

private:
    unsigned char* m_pData = nullptr;
    unsigned int m_uiNumBytes = 0;
};
