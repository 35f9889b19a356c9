#pragma once

// KRAIP: an owning pointer array (KRAEX) whose elements answer to ids through
// their const FindID(int). An element may answer to several ids, and its ids
// may change while it sits in the array, so the array keeps no index of ids:
// a lookup asks the elements in order and returns the first that answers (an
// optional index list restricts the search to a subset). Elements must have
// an id: FindID(-1) is true only for an element without one.

#include "Foundation/KROIntArray.h"
#include "Foundation/KROTemplateArrayEx.h"

#include "zvlAssert.h"

#include <type_traits>

template <class T, class RC, class P, class PP>
class KRAIP : public KRAEX<T, RC, P, PP>
{
    using Base = KRAEX<T, RC, P, PP>;

public:
    KRAIP() = default;
    ~KRAIP() override = default;

    [[nodiscard]] bool CheckID(T pObj) const { return !pObj || !pObj->FindID(-1); }

    int Add(T pObj)
    {
        ZVL_ASSERT(CheckID(pObj));
        return Base::Add(pObj);
    }
    [[nodiscard]] bool InsertAt(int nIndex, T pObj, int nCount = 1)
    {
        ZVL_ASSERT(CheckID(pObj));
        return Base::InsertAt(nIndex, pObj, nCount);
    }
    void SetAt(int nIndex, T pObj, bool bRelease = true)
    {
        ZVL_ASSERT(CheckID(pObj));
        Base::SetAt(nIndex, pObj, bRelease);
    }
    [[nodiscard]] bool SetAtGrow(int nIndex, T pObj, bool bRelease = true)
    {
        ZVL_ASSERT(CheckID(pObj));
        return Base::SetAtGrow(nIndex, pObj, bRelease);
    }

    // Index of the first element (in list order with a list) that answers to
    // the id, or -1. List entries outside the array are reported and skipped.
    int FindID(int iID, const KRIntArray* paiInclIdx = nullptr) const
    {
        return FindFirst(0, paiInclIdx, [this, iID](int i) { return Answers(i, iID); },
                         [this](int iIdx) { ZVL_ASSERT(iIdx >= 0 && iIdx < this->GetSize()); });
    }

    T GetByID(int iID, const KRIntArray* paiInclIdx = nullptr)
    {
        const int iIdx = FindID(iID, paiInclIdx);
        return iIdx >= 0 ? this->m_pData[iIdx] : nullptr;
    }
    const std::remove_pointer_t<T>* GetByID(int iID, const KRIntArray* paiInclIdx = nullptr) const
    {
        const int iIdx = FindID(iID, paiInclIdx);
        return iIdx >= 0 ? this->m_pData[iIdx] : nullptr;
    }

    bool DeleteByID(int iID)
    {
        const int iIdx = FindID(iID);
        if (iIdx == -1)
            return false;
        this->RemoveAt(iIdx, 1, true);
        return true;
    }

    // The smallest id from 0 to GetSize() - 1 that no element answers to, or
    // GetSize() when all are taken. Each id is asked from the element after
    // the one that answered the previous id onwards (wrapping round), so the
    // usual case of ids given in array order costs one question per id.
    int GetUnusedID() const
    {
        const int nSize = this->m_nSize;
        int iStart = 0;
        for (int iID = 0; iID < nSize; ++iID)
        {
            int iFound = -1;
            for (int k = 0; k < nSize && iFound < 0; ++k)
            {
                const int i = (iStart + k) % nSize;
                if (Answers(i, iID))
                    iFound = i;
            }
            if (iFound < 0)
                return iID;
            iStart = iFound + 1 < nSize ? iFound + 1 : 0;
        }
        return nSize;
    }

protected:
    // The first index from iStartIndex on (in list order with a list) whose
    // element passes the test, or -1. List entries outside the array are
    // reported (by checkEntry(iIdx), so that each lookup reports from its own
    // file) and skipped; entries below the start are skipped.
    template <class Test, class Check>
    int FindFirst(int iStartIndex, const KRIntArray* paiInclIdx, Test test, Check checkEntry) const
    {
        if (paiInclIdx)
        {
            const int iNumIdx = paiInclIdx->GetNumItems();
            for (int i = 0; i < iNumIdx; ++i)
            {
                const int iIdx = (*paiInclIdx)[i];
                const bool bInArray = iIdx >= 0 && iIdx < this->m_nSize;
                if (!bInArray)
                    checkEntry(iIdx);
                if (bInArray && iIdx >= iStartIndex && test(iIdx))
                    return iIdx;
            }
            return -1;
        }
        for (int i = iStartIndex < 0 ? 0 : iStartIndex; i < this->m_nSize; ++i)
            if (test(i))
                return i;
        return -1;
    }

    [[nodiscard]] bool Answers(int iIdx, int iID) const
    {
        const T pObj = this->m_pData[iIdx];
        return pObj && pObj->FindID(iID);
    }
};

// Shorthands: no parent, counted or plain ownership.
template <class T, class RC>
class KRTemplateIPArray_NP : public KRAIP<T, RC, KRADP*, KRANP<T, KRADP*>>
{
public:
    ~KRTemplateIPArray_NP() override = default;
};

template <class T>
class KRTemplateIPArray_NRP : public KRAIP<T, KRANRC<T>, KRADP*, KRANP<T, KRADP*>>
{
public:
    ~KRTemplateIPArray_NRP() override = default;
};
