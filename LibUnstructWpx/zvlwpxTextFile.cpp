#include "zvlwpxTextFile.h"

// One fwrite per string; the error flag gathers the failures so a writer of
// many lines checks them once, at close().

#include "zvlAssert.h"
#include "zvlFile.h"

#include <cstring>

namespace zvlwpx {

TextFile::TextFile(const zvl::String& filePath)
    : m_file(zvl::File::fopen(filePath, zvl::String("wb"))), m_hasErrors(m_file == nullptr)
{
}

TextFile::~TextFile()
{
    if (m_file) std::fclose(m_file);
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
    if (m_file && (length == 0 || std::fwrite(str, 1, length, m_file) == length)) return true;
    m_hasErrors = true;
    return false;
}

bool TextFile::close()
{
    if (!m_file) return false;
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (!closed) m_hasErrors = true;
    return !m_hasErrors;
}

} // namespace zvlwpx
