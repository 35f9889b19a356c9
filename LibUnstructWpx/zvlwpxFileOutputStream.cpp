#include "zvlwpxFileOutputStream.h"

// One fwrite per value or array: the C library's buffer gathers the small
// writes of packet headers, and an array goes out in one call whatever its
// size. Nothing is logged here; the packet writers decide what to report.

#include "zvlFile.h"

namespace zvlwpx {

FileOutputStream::FileOutputStream() : m_file(nullptr), m_numBytesWritten(0), m_hasErrors(false) {}

FileOutputStream::FileOutputStream(const zvl::String& filePath) : FileOutputStream()
{
    (void)open(filePath);
}

FileOutputStream::~FileOutputStream()
{
    (void)close();
}

bool FileOutputStream::open(const zvl::String& filePath)
{
    (void)close();
    m_file = zvl::File::fopen(filePath, zvl::String("wb"));
    if (!m_file) m_hasErrors = true;
    return m_file != nullptr;
}

bool FileOutputStream::flush()
{
    if (!m_file || std::fflush(m_file) != 0)
    {
        m_hasErrors = true;
        return false;
    }
    return true;
}

bool FileOutputStream::close()
{
    bool closed = true;
    if (m_file) closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    m_numBytesWritten = 0;
    m_hasErrors = false;
    return closed;
}

bool FileOutputStream::store(const void* elements, size_t elementSize, size_t elementCount)
{
    if (m_file && elementCount == 0) return true;
    if (m_file && std::fwrite(elements, elementSize, elementCount, m_file) == elementCount)
    {
        m_numBytesWritten += elementSize * elementCount;
        return true;
    }
    m_hasErrors = true;
    return false;
}

} // namespace zvlwpx
