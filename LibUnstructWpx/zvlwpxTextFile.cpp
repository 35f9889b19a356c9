#include "zvlwpxTextFile.h"

// One write per string; the error flag gathers the failures so a writer of
// many lines checks them once, at close().

#include "zvlAssert.h"

#include <cstring>

namespace zvlwpx {

TextFile::TextFile(const zvl::String& filePath) : m_hasErrors(false)
{
    m_hasErrors = !m_file.open(std::string(filePath.toUtf8().ptr()));
}

TextFile::~TextFile()
{
    if (m_file.isOpen()) (void)close();
}

bool TextFile::writeStr(const zvl::CharArray& str)
{
    return writeStr(str.ptr(), str.size());
}

bool TextFile::writeStr(const char* str)
{
    ZVL_ASSERT_RETURN(str, false);
    return writeStr(str, std::strlen(str));
}

bool TextFile::writeStr(const char* str, size_t length)
{
    if (m_file.isOpen() && (length == 0 || m_file.write(str, length))) return true;
    m_hasErrors = true;
    return false;
}

bool TextFile::close()
{
    if (!m_file.isOpen()) return false;
    // A file with a failed write is dropped by the commit.
    if (!m_file.commit()) m_hasErrors = true;
    return !m_hasErrors;
}

} // namespace zvlwpx
