/*
 * Holds a source position as borrowed string pointers plus a line number. Null pointers are stored
 * as given and become empty strings only on reading, so users of the accessors can call strlen on
 * the result without a null check.
 */
#include "zvlCodeLocation.h"

#include <cstring>
#include <utility>

namespace zvl {

namespace {
const char* orEmpty(const char* s)
{
    return s ? s : "";
}
} // namespace

// With the names empty, the line number -1 is what makes the console destination leave out its
// file line.
CodeLocation::CodeLocation()
    : m_fileName(""), m_functionName(""), m_shortFunctionName(""), m_lineNumber(-1)
{
}

CodeLocation::CodeLocation(const char* fileName, const char* functionName, const char* shortFunctionName, int lineNumber)
    : m_fileName(fileName), m_functionName(functionName), m_shortFunctionName(shortFunctionName), m_lineNumber(lineNumber)
{
}

CodeLocation::CodeLocation(const CodeLocation& other) = default;

CodeLocation& CodeLocation::operator=(CodeLocation other)
{
    swap(other);
    return *this;
}

void CodeLocation::swap(CodeLocation& other)
{
    std::swap(m_fileName, other.m_fileName);
    std::swap(m_functionName, other.m_functionName);
    std::swap(m_shortFunctionName, other.m_shortFunctionName);
    std::swap(m_lineNumber, other.m_lineNumber);
}

const char* CodeLocation::fileName() const
{
    return orEmpty(m_fileName);
}

// The result points into the stored path and lives as long as it does: "src/a/b.cpp" gives
// "b.cpp", and a path without '/' comes back whole.
const char* CodeLocation::shortFileName() const
{
    if (!m_fileName) return "";
    const char* slash = std::strrchr(m_fileName, '/');
    return slash ? slash + 1 : m_fileName;
}

const char* CodeLocation::functionName() const
{
    return orEmpty(m_functionName);
}

const char* CodeLocation::shortFunctionName() const
{
    return orEmpty(m_shortFunctionName);
}

int CodeLocation::lineNumber() const
{
    return m_lineNumber;
}

} // namespace zvl
