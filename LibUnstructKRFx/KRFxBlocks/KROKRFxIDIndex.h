#pragma once

// KRFxFindIndexByID: the lookup the geometry and state info blocks share.
// The ID map is built on the first lookup (callers keep it up to date as
// they append, or empty it when the entries change); an ID that repeats
// answers its first entry.

#include "zvlAssert.h"

#include <cstddef>
#include <unordered_map>

template <class TPtrArray, class TGetID>
int KRFxFindIndexByID(const TPtrArray& apEntries, std::unordered_map<int, int>* pIndex, int iID,
                      const char* pszEntryName, TGetID fnGetID)
{
    const int iNumEntries = apEntries.GetSize();
    if (pIndex->empty() && iNumEntries > 0)
    {
        pIndex->reserve(static_cast<size_t>(iNumEntries));
        for (int i = 0; i < iNumEntries; ++i)
        {
            const auto* pEntry = apEntries.GetAt(i);
            ZVL_ASSERT_MSG(pEntry, pszEntryName);
            if (pEntry) pIndex->emplace(fnGetID(*pEntry), i);
        }
    }
    const auto it = pIndex->find(iID);
    return it == pIndex->end() ? -1 : it->second;
}
