#pragma once

// The parts of a stored entry name.

#include <string>

class CZipPathComponent
{
public:
    explicit CZipPathComponent(const std::string& sStoredName) : m_sName(sStoredName) {}

    // Everything before the last separator ("/" or "\"), without it; empty
    // for a name without one.
    std::string GetFilePath() const;

private:
    std::string m_sName;
};
