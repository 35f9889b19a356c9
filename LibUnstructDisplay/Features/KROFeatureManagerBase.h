#pragma once

// KRFeatureManagerBase: what the four feature managers (cutting planes, cut
// surfaces, isosurfaces, isovolumes) share. A manager keeps, per feature, a
// parameter record (what to compute, versioned) and an attribute record (how
// to draw it) in two lists of equal length; entry i of both is feature i.
// Indexes shift when an earlier feature goes, ids stay. The manager holds one
// reference to every record in its lists (cut-surface parameter records are
// not counted: the manager owns and deletes them). One feature may be active;
// it serves as the template of features added with the copy-active flag.
//
// The managers hold definitions only; the frames compute the features and
// compare the parameter versions to know what is stale.

#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROResultIDArray.h"
#include "Foundation/KROString.h"
#include "zvlAssert.h"

#include <climits>

class KRCutSurfaceParameters;
class KRRefCountClass;

// How a list entry holds its record: one counted reference, or, for the
// plain cut-surface parameter record, ownership.
void KRFeatureRecordTake(KRRefCountClass* pRecord);
void KRFeatureRecordDrop(KRRefCountClass* pRecord);
inline void KRFeatureRecordTake(KRCutSurfaceParameters*) {}
void KRFeatureRecordDrop(KRCutSurfaceParameters* pRecord);

template <class TParams, class TParamsArray, class TAttribs, class TAttribsArray>
class KRFeatureManagerBase
{
public:
    using Parameters = TParams;
    using Attributes = TAttribs;

    KRFeatureManagerBase() : m_iActiveID(-1) {}
    virtual ~KRFeatureManagerBase() { Remove(-1); }

    KRFeatureManagerBase(const KRFeatureManagerBase&) = delete;
    KRFeatureManagerBase& operator=(const KRFeatureManagerBase&) = delete;

    // Adds a feature with new records under the id (-1: the next free id)
    // and makes it active; with bCopyActive the new records start as copies
    // of the active feature's. The new index, or -1 when the id is taken or
    // no id is free.
    int Add(int iID, bool bCopyActive);

    // The smallest id from the start id up that no feature has; INT_MAX
    // means that none is free.
    int FindNextID(int iStartID) const;
    // The lowest index whose record has the id, -1 when none.
    int Find(int iID) const;
    int FindActive() const { return m_iActiveID < 0 ? -1 : Find(m_iActiveID); }
    // -1: no feature active. False, active id kept, for an id no feature has.
    bool SetActiveID(int iID);
    void SetActive(int iIndex);
    int GetActiveID() const { return m_iActiveID; }

    // An index, or -1 for all features. Removing the active feature passes
    // the role to the feature that takes its index, else to the new last
    // one.
    void Remove(int iIndex);
    bool RemoveByID(int iID);
    void RemoveAll() { Remove(-1); }

    const TParamsArray& GetParameterArray() const { return m_apParameters; }
    TParams* GetParameters(int iIndex);
    const TParams* GetParameters(int iIndex) const;
    TAttribs* GetAttributes(int iIndex);
    const TAttribs* GetAttributes(int iIndex) const;

    // Range operations take an index or -1 for all features.
    // The whole record, id and version included.
    void SetParameters(int iIndex, const TParams& parameters);
    void SetAttributes(int iIndex, const TAttribs& attributes);

    // The manager does not check that the id is unique.
    void SetID(int iIndex, int iID);
    int GetID(int iIndex) const;
    void SetDescription(int iIndex, const KRString& sDescription);
    const KRString& GetDescription(int iIndex) const;
    void SetMapScalarID(int iIndex, KRResultID id);
    void SetMapVectorID(int iIndex, KRResultID id);
    KRResultID GetMapScalarID(int iIndex) const;
    KRResultID GetMapVectorID(int iIndex) const;
    // A new version whatever changed, so that every frame recomputes.
    void ForceRecompute(int iIndex);
    void SetElementVisibleMask(unsigned char ubMask, unsigned char ubCriterion);

    // -1: the whole list (first 0, last count - 1); else the index itself
    // when it is a valid one. False for anything else.
    bool ValidateIdxAndGetRange(int iIndex, int* piFirst, int* piLast) const;

    int FindMapScalarID(KRResultID id) const;
    int FindMapVectorID(KRResultID id) const;
    // Each mapped vector once, in order of first appearance; the count.
    int GetAllReferencedVectorIDs(KRResultIDArray* paIDs) const;

protected:
    int GetCount() const
    {
        ZVL_ASSERT(m_apParameters.GetSize() == m_apAttributes.GetSize());
        return m_apParameters.GetSize();
    }
    // Appends records given by the caller, who keeps its own references.
    int AddRecords(TParams* pParameters, TAttribs* pAttributes);
    // Fresh records of a feature added by id; the cut-surface manager starts
    // them from its defaults.
    virtual void InitNewRecords(TParams* /*pParameters*/, TAttribs* /*pAttributes*/) {}

    // Runs f(record) on the parameter record of every entry of the range.
    template <class F>
    void ForEachInRange(int iIndex, F f);
    template <class F>
    int FindFirst(F matches) const;
    // Empties the array and offers each record to offer(record, add), where
    // add(id) appends an id that has a result and is not present yet.
    template <class F>
    int CollectReferencedIDs(KRResultIDArray* paIDs, F offer) const;
    bool ValidIndex(int iIndex) const { return iIndex >= 0 && iIndex < GetCount(); }

    int m_iActiveID;
    TParamsArray m_apParameters;
    TAttribsArray m_apAttributes;
};

template <class TP, class TPA, class TA, class TAA>
int KRFeatureManagerBase<TP, TPA, TA, TAA>::Add(int iID, bool bCopyActive)
{
    ZVL_ASSERT_RETURN(iID >= -1, -1);
    if (iID == -1)
    {
        iID = FindNextID(0);
        if (iID == INT_MAX)
            return -1;
    }
    else if (Find(iID) >= 0)
    {
        return -1;
    }
    TP* pParameters = new TP;
    TA* pAttributes = new TA;
    KRFeatureRecordTake(pParameters);
    KRFeatureRecordTake(pAttributes);
    InitNewRecords(pParameters, pAttributes);
    if (bCopyActive && GetCount() > 0)
    {
        const int iActive = FindActive();
        if (iActive >= 0 && m_apParameters.GetAt(iActive) && m_apAttributes.GetAt(iActive))
        {
            *pParameters = *m_apParameters.GetAt(iActive);
            *pAttributes = *m_apAttributes.GetAt(iActive);
        }
    }
    pParameters->SetID(iID);
    const int iIndex = m_apParameters.Add(pParameters);
    const int iAttribIndex = m_apAttributes.Add(pAttributes);
    ZVL_ASSERT(iIndex == iAttribIndex);
    if (iIndex >= 0)
        SetActiveID(iID);
    return iIndex;
}

template <class TP, class TPA, class TA, class TAA>
int KRFeatureManagerBase<TP, TPA, TA, TAA>::AddRecords(TP* pParameters, TA* pAttributes)
{
    ZVL_ASSERT_RETURN(pParameters && pAttributes, -1);
    if (pParameters->GetID() < 0)
    {
        const int iID = FindNextID(0);
        if (iID == INT_MAX)
            return -1;
        pParameters->SetID(iID);
    }
    KRFeatureRecordTake(pParameters);
    KRFeatureRecordTake(pAttributes);
    const int iIndex = m_apParameters.Add(pParameters);
    const int iAttribIndex = m_apAttributes.Add(pAttributes);
    ZVL_ASSERT(iIndex == iAttribIndex);
    return iIndex;
}

template <class TP, class TPA, class TA, class TAA>
int KRFeatureManagerBase<TP, TPA, TA, TAA>::FindNextID(int iStartID) const
{
    ZVL_ASSERT_RETURN(iStartID >= 0, INT_MAX);
    const int nCount = GetCount();
    if (nCount == 0)
        return iStartID;
    KRIntArray aiIDs;
    aiIDs.Alloc(nCount, -1, false);
    for (int i = 0; i < nCount; ++i)
    {
        const TP* pParameters = m_apParameters.GetAt(i);
        ZVL_ASSERT(pParameters);
        if (pParameters)
            aiIDs.AddSortedUnique(pParameters->GetID());
    }
    return aiIDs.FindUnusedValue(iStartID, true);
}

template <class TP, class TPA, class TA, class TAA>
int KRFeatureManagerBase<TP, TPA, TA, TAA>::Find(int iID) const
{
    ZVL_ASSERT_RETURN(iID >= 0, -1);
    return m_apParameters.Find(iID);
}

template <class TP, class TPA, class TA, class TAA>
bool KRFeatureManagerBase<TP, TPA, TA, TAA>::SetActiveID(int iID)
{
    ZVL_ASSERT_RETURN(iID >= -1, false);
    if (iID >= 0 && Find(iID) < 0)
        return false;
    m_iActiveID = iID;
    return true;
}

template <class TP, class TPA, class TA, class TAA>
void KRFeatureManagerBase<TP, TPA, TA, TAA>::SetActive(int iIndex)
{
    ZVL_ASSERT_RETURN(ValidIndex(iIndex), );
    const TP* pParameters = m_apParameters.GetAt(iIndex);
    if (pParameters)
        m_iActiveID = pParameters->GetID();
}

template <class TP, class TPA, class TA, class TAA>
void KRFeatureManagerBase<TP, TPA, TA, TAA>::Remove(int iIndex)
{
    if (iIndex == -1)
    {
        for (int i = 0; i < m_apParameters.GetSize(); ++i)
        {
            if (TP* pParameters = m_apParameters.GetAt(i))
                KRFeatureRecordDrop(pParameters);
            m_apParameters.SetAt(i, nullptr);
        }
        for (int i = 0; i < m_apAttributes.GetSize(); ++i)
        {
            if (TA* pAttributes = m_apAttributes.GetAt(i))
                KRFeatureRecordDrop(pAttributes);
            m_apAttributes.SetAt(i, nullptr);
        }
        m_apParameters.RemoveAll();
        m_apAttributes.RemoveAll();
        SetActiveID(-1);
        return;
    }
    ZVL_ASSERT_RETURN(ValidIndex(iIndex), );
    const int iActiveID = m_iActiveID;
    TP* pParameters = m_apParameters.GetAt(iIndex);
    const int iRemovedID = pParameters ? pParameters->GetID() : -1;
    if (pParameters)
        KRFeatureRecordDrop(pParameters);
    if (TA* pAttributes = m_apAttributes.GetAt(iIndex))
        KRFeatureRecordDrop(pAttributes);
    m_apParameters.RemoveAt(iIndex, 1);
    m_apAttributes.RemoveAt(iIndex, 1);
    const int nLeft = GetCount();
    if (iActiveID >= 0 && iActiveID == iRemovedID)
    {
        if (nLeft == 0)
            m_iActiveID = -1;
        else
            SetActive(iIndex < nLeft ? iIndex : iIndex - 1);
    }
}

template <class TP, class TPA, class TA, class TAA>
bool KRFeatureManagerBase<TP, TPA, TA, TAA>::RemoveByID(int iID)
{
    ZVL_ASSERT_RETURN(iID >= 0, false);
    const int iIndex = Find(iID);
    if (iIndex < 0)
        return false;
    Remove(iIndex);
    return true;
}

template <class TP, class TPA, class TA, class TAA>
TP* KRFeatureManagerBase<TP, TPA, TA, TAA>::GetParameters(int iIndex)
{
    ZVL_ASSERT_RETURN(ValidIndex(iIndex), nullptr);
    TP* pParameters = m_apParameters.GetAt(iIndex);
    ZVL_ASSERT(pParameters);
    return pParameters;
}

template <class TP, class TPA, class TA, class TAA>
const TP* KRFeatureManagerBase<TP, TPA, TA, TAA>::GetParameters(int iIndex) const
{
    ZVL_ASSERT_RETURN(ValidIndex(iIndex), nullptr);
    const TP* pParameters = m_apParameters.GetAt(iIndex);
    ZVL_ASSERT(pParameters);
    return pParameters;
}

template <class TP, class TPA, class TA, class TAA>
TA* KRFeatureManagerBase<TP, TPA, TA, TAA>::GetAttributes(int iIndex)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apAttributes.GetSize(), nullptr);
    TA* pAttributes = m_apAttributes.GetAt(iIndex);
    ZVL_ASSERT(pAttributes);
    return pAttributes;
}

template <class TP, class TPA, class TA, class TAA>
const TA* KRFeatureManagerBase<TP, TPA, TA, TAA>::GetAttributes(int iIndex) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apAttributes.GetSize(), nullptr);
    const TA* pAttributes = m_apAttributes.GetAt(iIndex);
    ZVL_ASSERT(pAttributes);
    return pAttributes;
}

template <class TP, class TPA, class TA, class TAA>
bool KRFeatureManagerBase<TP, TPA, TA, TAA>::ValidateIdxAndGetRange(int iIndex, int* piFirst, int* piLast) const
{
    ZVL_ASSERT_RETURN(piFirst && piLast, false);
    if (iIndex < -1)
        return false;
    if (iIndex == -1)
    {
        *piFirst = 0;
        *piLast = GetCount() - 1;
        return true;
    }
    if (iIndex > GetCount() - 1)
        return false;
    *piFirst = *piLast = iIndex;
    return true;
}

template <class TP, class TPA, class TA, class TAA>
template <class F>
void KRFeatureManagerBase<TP, TPA, TA, TAA>::ForEachInRange(int iIndex, F f)
{
    int iFirst = 0;
    int iLast = -1;
    const bool bValid = ValidateIdxAndGetRange(iIndex, &iFirst, &iLast);
    ZVL_ASSERT_RETURN(bValid, );
    for (int i = iFirst; i <= iLast; ++i)
    {
        TP* pParameters = m_apParameters.GetAt(i);
        ZVL_ASSERT(pParameters);
        if (pParameters)
            f(*pParameters);
    }
}

template <class TP, class TPA, class TA, class TAA>
void KRFeatureManagerBase<TP, TPA, TA, TAA>::SetParameters(int iIndex, const TP& parameters)
{
    ForEachInRange(iIndex, [&parameters](TP& record) { record = parameters; });
}

template <class TP, class TPA, class TA, class TAA>
void KRFeatureManagerBase<TP, TPA, TA, TAA>::SetAttributes(int iIndex, const TA& attributes)
{
    int iFirst = 0;
    int iLast = -1;
    const bool bValid = ValidateIdxAndGetRange(iIndex, &iFirst, &iLast);
    ZVL_ASSERT_RETURN(bValid, );
    for (int i = iFirst; i <= iLast; ++i)
    {
        TA* pAttributes = m_apAttributes.GetAt(i);
        ZVL_ASSERT(pAttributes);
        if (pAttributes)
            *pAttributes = attributes;
    }
}

template <class TP, class TPA, class TA, class TAA>
void KRFeatureManagerBase<TP, TPA, TA, TAA>::SetID(int iIndex, int iID)
{
    if (TP* pParameters = GetParameters(iIndex))
        pParameters->SetID(iID);
}

template <class TP, class TPA, class TA, class TAA>
int KRFeatureManagerBase<TP, TPA, TA, TAA>::GetID(int iIndex) const
{
    const TP* pParameters = GetParameters(iIndex);
    return pParameters ? pParameters->GetID() : -1;
}

template <class TP, class TPA, class TA, class TAA>
void KRFeatureManagerBase<TP, TPA, TA, TAA>::SetDescription(int iIndex, const KRString& sDescription)
{
    if (TP* pParameters = GetParameters(iIndex))
        pParameters->SetDescription(sDescription);
}

template <class TP, class TPA, class TA, class TAA>
const KRString& KRFeatureManagerBase<TP, TPA, TA, TAA>::GetDescription(int iIndex) const
{
    static const KRString s_sNoFeatureDescription;
    const TP* pParameters = GetParameters(iIndex);
    return pParameters ? pParameters->GetDescription() : s_sNoFeatureDescription;
}

template <class TP, class TPA, class TA, class TAA>
void KRFeatureManagerBase<TP, TPA, TA, TAA>::SetMapScalarID(int iIndex, KRResultID id)
{
    ForEachInRange(iIndex, [id](TP& record) { record.SetMapScalarID(id); });
}

template <class TP, class TPA, class TA, class TAA>
void KRFeatureManagerBase<TP, TPA, TA, TAA>::SetMapVectorID(int iIndex, KRResultID id)
{
    ForEachInRange(iIndex, [id](TP& record) { record.SetMapVectorID(id); });
}

template <class TP, class TPA, class TA, class TAA>
KRResultID KRFeatureManagerBase<TP, TPA, TA, TAA>::GetMapScalarID(int iIndex) const
{
    const TP* pParameters = GetParameters(iIndex);
    return pParameters ? pParameters->GetMapScalarID() : KR_NO_RESULT_ID;
}

template <class TP, class TPA, class TA, class TAA>
KRResultID KRFeatureManagerBase<TP, TPA, TA, TAA>::GetMapVectorID(int iIndex) const
{
    const TP* pParameters = GetParameters(iIndex);
    return pParameters ? pParameters->GetMapVectorID() : KR_NO_RESULT_ID;
}

template <class TP, class TPA, class TA, class TAA>
void KRFeatureManagerBase<TP, TPA, TA, TAA>::ForceRecompute(int iIndex)
{
    ForEachInRange(iIndex, [](TP& record) { record.IncreaseVersion(); });
}

template <class TP, class TPA, class TA, class TAA>
void KRFeatureManagerBase<TP, TPA, TA, TAA>::SetElementVisibleMask(unsigned char ubMask, unsigned char ubCriterion)
{
    for (int i = 0; i < m_apParameters.GetSize(); ++i)
    {
        TP* pParameters = m_apParameters.GetAt(i);
        ZVL_ASSERT(pParameters);
        if (pParameters)
            pParameters->SetElementVisibleMask(ubMask, ubCriterion);
    }
}

template <class TP, class TPA, class TA, class TAA>
template <class F>
int KRFeatureManagerBase<TP, TPA, TA, TAA>::FindFirst(F matches) const
{
    for (int i = 0; i < m_apParameters.GetSize(); ++i)
    {
        const TP* pParameters = m_apParameters.GetAt(i);
        if (pParameters && matches(*pParameters))
            return i;
    }
    return -1;
}

template <class TP, class TPA, class TA, class TAA>
int KRFeatureManagerBase<TP, TPA, TA, TAA>::FindMapScalarID(KRResultID id) const
{
    return FindFirst([id](const TP& record) { return record.GetMapScalarID() == id; });
}

template <class TP, class TPA, class TA, class TAA>
int KRFeatureManagerBase<TP, TPA, TA, TAA>::FindMapVectorID(KRResultID id) const
{
    return FindFirst([id](const TP& record) { return record.GetMapVectorID() == id; });
}

template <class TP, class TPA, class TA, class TAA>
template <class F>
int KRFeatureManagerBase<TP, TPA, TA, TAA>::CollectReferencedIDs(KRResultIDArray* paIDs, F offer) const
{
    ZVL_ASSERT_RETURN(paIDs, 0);
    paIDs->Free();
    // Only the result part tells whether an id names a result.
    auto add = [paIDs](const KRResultID& id) {
        if (id.iID >= 0)
            paIDs->AddUniqueGrow(id);
    };
    for (int i = 0; i < m_apParameters.GetSize(); ++i)
    {
        const TP* pParameters = m_apParameters.GetAt(i);
        ZVL_ASSERT(pParameters);
        if (pParameters)
            offer(*pParameters, add);
    }
    return paIDs->GetNumItems();
}

template <class TP, class TPA, class TA, class TAA>
int KRFeatureManagerBase<TP, TPA, TA, TAA>::GetAllReferencedVectorIDs(KRResultIDArray* paIDs) const
{
    return CollectReferencedIDs(paIDs, [](const TP& record, auto& add) { add(record.GetMapVectorID()); });
}
