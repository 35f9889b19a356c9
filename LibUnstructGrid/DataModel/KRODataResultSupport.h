#pragma once

// What the result families of a FEM model share:
// - KRInterpolationType, how one element value is formed from several stored
//   values;
// - KRDataPartSlots, the part slots of a per-model result: slot i belongs to
//   the part in slot i of the model's geometry and holds one counted
//   reference on a per-part result, or null. The slot array is a plain
//   pointer array; these operations add and drop the references;
// - KRResizeFilled, the resize of a value array that keeps the values it
//   holds and fills the new ones (undefined values for results).

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KRORange.h"
#include "Foundation/KROTemplateArray.h"
#include "zvlAssert.h"

#include <algorithm>

enum KRInterpolationType : int
{
    KR_INTERPOLATION_AVERAGE = 0,
    KR_INTERPOLATION_MINIMUM = 1,
    KR_INTERPOLATION_MAXIMUM = 2
};

template <class TPart, class TPtrArray>
class KRDataPartSlots
{
public:
    int GetNumParts() const { return m_apParts.GetSize(); }

    // Releases the per-part results of the slots cut off; new slots are null.
    bool SetNumParts(int iNumParts)
    {
        if (iNumParts < m_apParts.GetSize())
        {
            ZVL_ASSERT_AS(iNumParts >= 0, "iNumParts >= 0 && iNumParts < m_apParts.GetSize()");
            if (iNumParts < 0)
                return false;
            for (int i = iNumParts; i < m_apParts.GetSize(); ++i)
            {
                KRRefCountClass::SafeRelease(m_apParts[i]);
                m_apParts[i] = nullptr;
            }
        }
        return m_apParts.SetSize(iNumParts);
    }

    // May be null; null after a bad index.
    TPart* GetPart(int iIndex) { return m_apParts.GetAt(iIndex); }
    const TPart* GetPart(int iIndex) const { return m_apParts.GetAt(iIndex); }

    // The slot must exist. References the new result and releases the old.
    void SetPart(int iIndex, TPart* pPart)
    {
        ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apParts.GetSize(), );
        TPart* pOld = m_apParts[iIndex];
        if (pOld == pPart)
            return;
        KRRefCountClass::SafeAddRef(pPart);
        m_apParts[iIndex] = pPart;
        KRRefCountClass::SafeRelease(pOld);
    }

    // Appends a slot (null allowed); its index, or -1.
    int AddPart(TPart* pPart)
    {
        const int iIndex = m_apParts.Add(pPart);
        if (iIndex >= 0)
            KRRefCountClass::SafeAddRef(pPart);
        return iIndex;
    }

    // The mapping of the first per-part result present; 99 without any.
    KRFEMResultMappingType GetResultMapping() const
    {
        for (int i = 0; i < m_apParts.GetSize(); ++i)
            if (const TPart* pPart = m_apParts.GetAt(i))
                return pPart->GetResultMapping();
        return KRFEM_RESMAPPING_UNKNOWN;
    }

protected:
    // The empty record widened by a min/max record of every per-part result
    // present; records with an undefined bound are skipped, so the indices
    // are those of the part holding the extreme.
    template <class Record>
    KRRealMinMax UnionOverParts(Record record) const
    {
        KRRealMinMax minMax;
        for (int i = 0; i < m_apParts.GetSize(); ++i)
            if (const TPart* pPart = m_apParts.GetAt(i))
                minMax.Update(record(*pPart), true);
        return minMax;
    }

    KRDataPartSlots() = default;
    ~KRDataPartSlots()
    {
        for (int i = 0; i < m_apParts.GetSize(); ++i)
        {
            KRRefCountClass::SafeRelease(m_apParts[i]);
            m_apParts[i] = nullptr;
        }
    }
    KRDataPartSlots(const KRDataPartSlots&) = delete;
    KRDataPartSlots& operator=(const KRDataPartSlots&) = delete;

    TPtrArray m_apParts;
};

// Brings a typed array to iNumItems items, keeping the first min(old, new)
// and setting the added ones to fill; 0 frees the buffer.
template <class TArray, class T>
void KRResizeFilled(TArray& aValues, int iNumItems, const T& fill)
{
    if (iNumItems <= 0)
    {
        aValues.Free();
        return;
    }
    const int iOldNumItems = aValues.GetNumItems();
    aValues.Realloc(iNumItems, -1, true);
    if (iOldNumItems < iNumItems)
        std::fill(aValues.GetDataPtr() + iOldNumItems, aValues.GetDataPtr() + iNumItems, fill);
}
