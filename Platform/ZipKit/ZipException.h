#pragma once

// The one exception of the zip kit: every failure of the zip library that a
// kit call cannot report as a plain false comes as this, with the library's
// error text.

#include <stdexcept>
#include <string>

class CZipException : public std::runtime_error
{
public:
    explicit CZipException(const std::string& description) : std::runtime_error(description) {}

    std::string GetErrorDescription() const { return what(); }
};
