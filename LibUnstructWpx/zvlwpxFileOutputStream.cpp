#include "zvlwpxFileOutputStream.h"

// One write of the file writer per value or array: its buffer gathers the
// small writes of packet headers, and an array goes out in one call
// whatever its size. Nothing is logged here; the packet writers decide what
// to report.

#include <cstdio>

namespace zvlwpx {

FileOutputStream::FileOutputStream() : m_numBytesWritten(0), m_hasErrors(false) {}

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
    if (m_file.open(std::string(filePath.toUtf8().ptr()))) return true;
    m_hasErrors = true;
    return false;
}

bool FileOutputStream::flush()
{
    if (!m_file.isOpen() || m_file.failed() || std::fflush(m_file.stream()) != 0 || m_file.failed())
    {
        m_hasErrors = true;
        return false;
    }
    return true;
}

bool FileOutputStream::close()
{
    // A stream that never opened keeps the reason of its failed open.
    const bool closed = !m_file.isOpen() || m_file.commit();
    m_numBytesWritten = 0;
    m_hasErrors = false;
    return closed;
}

bool FileOutputStream::store(const void* elements, size_t elementSize, size_t elementCount)
{
    if (m_file.isOpen() && elementCount == 0) return true;
    if (m_file.isOpen() && m_file.write(elements, elementSize * elementCount))
    {
        m_numBytesWritten += elementSize * elementCount;
        return true;
    }
    m_hasErrors = true;
    return false;
}

} // namespace zvlwpx
