#include "Database/KRODataInfoAttributes.h"

#include "Foundation/KROStringArray.h"

void KRDataInfoAttributes::SetAttribute(const KRString& sName, const KRString& sValue)
{
    m_mapAttributes.emplace(sName, sValue);
}

const KRString& KRDataInfoAttributes::GetAttributeValue(const KRString& sName) const
{
    // Made on first use and never destroyed, so a reference handed out stays
    // valid for the whole process, also during static destruction.
    static const KRString* const s_psEmpty = new KRString(L"");
    const auto it = m_mapAttributes.find(sName);
    return it != m_mapAttributes.end() ? it->second : *s_psEmpty;
}

KRStringArray KRDataInfoAttributes::GetAttributeNames() const
{
    KRStringArray asNames;
    if (!m_mapAttributes.empty())
        asNames.Alloc(static_cast<int>(m_mapAttributes.size()));
    for (const auto& entry : m_mapAttributes)
        asNames.Add(entry.first);
    return asNames;
}
