#pragma once

// Bytes the kit deflates a whole entry into, or reads an entry's whole
// compressed data into before inflating it: a buffer that only grows and
// keeps nothing when it does. A std::vector would write zeros over every
// byte first, a pass as long as the entry, all of it overwritten at once.

#include <cstddef>
#include <memory>
#include <new>

class CZipBuffer
{
public:
    // Room for at least uBytes (at least one byte), its content left as it
    // is or, when it grows, undefined; null, and an empty buffer, when the
    // memory cannot be had.
    unsigned char* Room(size_t uBytes)
    {
        if (uBytes == 0) uBytes = 1;
        if (uBytes > m_uBytes)
        {
            m_pBytes.reset();
            m_uBytes = 0;
            m_pBytes.reset(new (std::nothrow) unsigned char[uBytes]);
            if (m_pBytes) m_uBytes = uBytes;
        }
        return m_pBytes.get();
    }
    size_t Size() const { return m_uBytes; }
    unsigned char* Data() const { return m_pBytes.get(); }
    void Release()
    {
        m_pBytes.reset();
        m_uBytes = 0;
    }

private:
    std::unique_ptr<unsigned char[]> m_pBytes;
    size_t m_uBytes = 0;
};
