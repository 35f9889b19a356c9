#pragma once

// The one exception of the zip kit: every failure of the zip library that a
// kit call cannot report as a plain false comes as this, with the library's
// error text.

#include <stdexcept>
#include <string>

class CZipException : public std::runtime_error
{
public:
    enum Cause
    {
        generic = 0,
        // The library refused the password set for an encrypted entry.
        wrongPassword = 1,
        // The archive is well-formed but names two entries alike.
        duplicateName = 2
    };

    explicit CZipException(const std::string& description, Cause eCause = generic)
        : std::runtime_error(description), m_eCause(eCause)
    {
    }

    std::string GetErrorDescription() const { return what(); }
    bool IsWrongPassword() const { return m_eCause == wrongPassword; }
    bool IsDuplicateName() const { return m_eCause == duplicateName; }

private:
    Cause m_eCause;
};
