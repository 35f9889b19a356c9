#pragma once

// KRAINP: an id array (KRAIP) whose elements also have a name (a const
// GetName() returning KRString). Names may change on the element while it
// sits in the array, so the lookup asks the elements in order rather than
// keeping an index that would go stale; it returns the first exact,
// case-sensitive match.

#include "Foundation/KROString.h"
#include "Foundation/KROTemplateIDArray.h"

#include "zvlAssert.h"

template <class T, class RC, class P, class PP>
class KRAINP : public KRAIP<T, RC, P, PP>
{
public:
    KRAINP() = default;
    ~KRAINP() override = default;

    // Index of the first element from iStartIndex on (a start below 0 counts
    // as 0) whose name equals the name, or -1. A list restricts the search to
    // its entries, which must be sorted; entries below the start are skipped
    // and entries outside the array are reported and skipped.
    int FindName(const KRString& sName, int iStartIndex = 0, const KRIntArray* paiInclIdx = nullptr) const
    {
        if (iStartIndex < 0)
            iStartIndex = 0;
        if (paiInclIdx)
            ZVL_ASSERT(paiInclIdx->IsSorted());
        return this->FindFirst(iStartIndex, paiInclIdx, [this, &sName](int i) { return HasName(i, sName); },
                               [this](int iIdx) { ZVL_ASSERT(iIdx >= 0 && iIdx < this->GetSize()); });
    }

protected:
    [[nodiscard]] bool HasName(int iIdx, const KRString& sName) const
    {
        const T pObj = this->m_pData[iIdx];
        return pObj && pObj->GetName() == sName;
    }
};

// Shorthand: plain ownership, no parent.
template <class T>
class KRTemplateINPArray_NRP : public KRAINP<T, KRANRC<T>, KRADP*, KRANP<T, KRADP*>>
{
public:
    ~KRTemplateINPArray_NRP() override = default;
};
