#include "zvlCharArray.h"

#include "zvlAssert.h"
#include "zvlSystem.h"

#include <cstring>

namespace zvl {

namespace {
// Handed out by operator[] after a failed index check under the continue
// action, so a bad index never reaches memory outside the buffer.
char s_outOfRangeByte = 0;
}

CharArray::CharArray()
    : m_data(1, '\0')
{
}

CharArray::CharArray(size_t size, char c)
    : m_data(size + 1, c)
{
    m_data[size] = '\0';
}

CharArray::CharArray(const char* str)
{
    const size_t len = System::strlen(str);
    m_data.resize(len + 1);
    if (len > 0) std::memcpy(m_data.data(), str, len);
    m_data[len] = '\0';
}

CharArray::CharArray(CharArray&& other) noexcept
    : m_data(1, '\0')
{
    m_data.swap(other.m_data);
}

CharArray& CharArray::operator=(CharArray&& other) noexcept
{
    // The other array gets this one's bytes, which end in the terminator.
    m_data.swap(other.m_data);
    return *this;
}

void CharArray::resize(size_t size)
{
    m_data.resize(size + 1, '\0');
    m_data[size] = '\0';
}

void CharArray::push_back(char c)
{
    ZVL_ASSERT(m_data.size() > 0);
    if (m_data.empty())
    {
        m_data.push_back(c);
    }
    else
    {
        m_data.back() = c;
    }
    m_data.push_back('\0');
}

size_t CharArray::size() const
{
    ZVL_ASSERT_RETURN(m_data.size() > 0, 0);
    return m_data.size() - 1;
}

char& CharArray::operator[](size_t i)
{
    ZVL_ASSERT(i < m_data.size() - 1);
    if (i + 1 >= m_data.size())
    {
        s_outOfRangeByte = 0;
        return s_outOfRangeByte;
    }
    return m_data[i];
}

const char& CharArray::operator[](size_t i) const
{
    ZVL_ASSERT(i < m_data.size() - 1);
    if (i + 1 >= m_data.size())
    {
        s_outOfRangeByte = 0;
        return s_outOfRangeByte;
    }
    return m_data[i];
}

char* CharArray::ptr()
{
    ZVL_ASSERT(m_data.size() > 0);
    ZVL_ASSERT(m_data[m_data.size() - 1] == '\0');
    return m_data.data();
}

const char* CharArray::ptr() const
{
    ZVL_ASSERT(m_data.size() > 0);
    ZVL_ASSERT(m_data[m_data.size() - 1] == '\0');
    return m_data.data();
}

} // namespace zvl
