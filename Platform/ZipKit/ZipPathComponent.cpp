/*
 * Cuts at whichever separator comes last: "a\b/c.txt" gives "a\b".
 */
#include "ZipPathComponent.h"

std::string CZipPathComponent::GetFilePath() const
{
    const size_t uPos = m_sName.find_last_of("/\\");
    return uPos == std::string::npos ? std::string() : m_sName.substr(0, uPos);
}
