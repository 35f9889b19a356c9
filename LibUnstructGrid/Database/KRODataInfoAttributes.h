#pragma once

// KRDataInfoAttributes: the named text extras of a part or result record
// ("Section Name", "Rotational Components", ...), kept in name order. The
// first value stored under a name stays: a reader that meets the same
// attribute twice keeps what it saw first. Names order by KRString's
// less-than, under which a null and an empty name are the same key.

#include "Foundation/KROString.h"

#include <map>

class KRStringArray;

class KRDataInfoAttributes
{
public:
    // Inserts the pair; a name already present keeps its value.
    void SetAttribute(const KRString& sName, const KRString& sValue);
    // The stored value, or one shared empty string when the name is absent.
    const KRString& GetAttributeValue(const KRString& sName) const;
    // Every name in order.
    KRStringArray GetAttributeNames() const;
    void DeleteAllAttributes() { m_mapAttributes.clear(); }

private:
    std::map<KRString, KRString> m_mapAttributes;
};
