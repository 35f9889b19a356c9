#pragma once

namespace zvl {

// Where a log event comes from. The pointers are stored, never copied: they
// must outlive the location (call sites pass the compiler's static strings).
class CodeLocation
{
public:
    CodeLocation();
    CodeLocation(const char* fileName, const char* functionName, const char* shortFunctionName, int lineNumber);
    CodeLocation(const CodeLocation& other);
    CodeLocation& operator=(CodeLocation other);
    void swap(CodeLocation& other);

    const char* fileName() const;
    const char* shortFileName() const;
    const char* functionName() const;
    const char* shortFunctionName() const;
    int lineNumber() const;

private:
    const char* m_fileName;
    const char* m_functionName;
    const char* m_shortFunctionName;
    int m_lineNumber;
};

} // namespace zvl

// The location of the line where it is written.
#define ZVL_CODE_LOCATION ::zvl::CodeLocation(__FILE__, __PRETTY_FUNCTION__, __func__, __LINE__)
