/*
 * Holds the parts of a finite element geometry in slots, where a slot may be empty, and keeps one
 * reference to each part it holds. A part belongs to at most one geometry: SetPart and AddPart
 * refuse a part that has an owner or whose id is taken, and ReleasePart undoes both the ownership
 * and the reference. Lookups by part id go through GetPartIndex, whose table the changing methods
 * must drop or extend as slots change. Totals, bounding box and node or element searches walk the
 * slots in order and skip empty ones.
 */
#include "DataModel/KRODataFEMGeometry.h"

#include "Foundation/KROBoundingBox.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "Foundation/KROIFS.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROVersionCounter.h"
#include "zvlAssert.h"

#include <climits>
#include <mutex>
#include <unordered_map>

namespace {

// One counter shared by all geometries, so a raise tells that some link changed but not which
// geometry it was.
KRVersionCounter s_GeometryLinkVersion;

// Up to this many slots a lookup walks them: no table pays off.
constexpr int kPartsWalked = 16;

} // namespace

// Each held part's id with its first slot. Lookups are const and may come
// from several threads, so the table is built and read under the lock.
struct KRDataFEMGeometry::PartIndex
{
    std::mutex mutex;
    std::unordered_map<int, int> slots;
    // While false, the contents of slots mean nothing and the next table lookup fills them afresh.
    bool bBuilt = false;
};

unsigned long long KRGeometryLinkVersion()
{
    return s_GeometryLinkVersion.Get();
}

void KRRaiseGeometryLinkVersion()
{
    s_GeometryLinkVersion.Raise();
}

// The id -1 marks a geometry without an id, as SetID takes only values from 0 up.
KRDataFEMGeometry::KRDataFEMGeometry() : m_iID(-1), m_iNumModels(0), m_pPartIndex(new PartIndex) {}

KRDataFEMGeometry::~KRDataFEMGeometry()
{
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        KRDataFEMPart* pPart = m_apParts[i];
        if (!pPart)
            continue;
        ZVL_ASSERT_NOTHROW(pPart->GetOwnerGeometry() == this);
        ReleasePart(pPart);
        m_apParts[i] = nullptr;
    }
}

void KRDataFEMGeometry::SetID(int iID)
{
    ZVL_ASSERT_RETURN(iID >= 0, );
    // Only a real change of id on a geometry that models use counts as a link change; setting the
    // same id again leaves the version alone.
    if (iID != m_iID && m_iNumModels > 0)
        KRRaiseGeometryLinkVersion();
    m_iID = iID;
}

// Gives up this geometry's hold on a part. The owner is cleared first because dropping the
// reference may destroy the part, so callers must not touch it afterwards. An owner other than
// this geometry is left in place.
void KRDataFEMGeometry::ReleasePart(KRDataFEMPart* pPart)
{
    if (!pPart)
        return;
    if (pPart->GetOwnerGeometry() == this)
        pPart->SetOwnerGeometry(nullptr);
    KRRefCountClass::SafeRelease(pPart);
}

// Needed whenever a held part leaves or changes its slot, since the table would otherwise return a
// stale index. Rebuilding waits for the next lookup that uses the table.
void KRDataFEMGeometry::ForgetPartIndex()
{
    std::lock_guard<std::mutex> lock(m_pPartIndex->mutex);
    m_pPartIndex->bBuilt = false;
    m_pPartIndex->slots.clear();
}

// Adds one part to a table that exists already. An unbuilt table needs nothing, as its first build
// will read the slot anyway.
void KRDataFEMGeometry::NotePartIndex(const KRDataFEMPart* pPart, int iIndex)
{
    std::lock_guard<std::mutex> lock(m_pPartIndex->mutex);
    if (m_pPartIndex->bBuilt && pPart)
    {
        // The first slot keeps an id that an earlier slot holds already.
        auto found = m_pPartIndex->slots.emplace(pPart->GetID(), iIndex);
        // Keeps the answer equal to that of a walk from slot 0: if the id is noted at slot 20 and
        // now also fills slot 4, the entry becomes 4.
        if (!found.second && found.first->second > iIndex)
            found.first->second = iIndex;
    }
}

bool KRDataFEMGeometry::SetNumParts(int iNumParts)
{
    ZVL_ASSERT_RETURN(iNumParts >= 0, false);
    // Growing moves no held part, so the table stays valid; shrinking drops parts it may list.
    if (iNumParts < m_apParts.GetSize())
        ForgetPartIndex();
    // Going from 5 slots to 3 releases slots 3 and 4. They are emptied before the resize, so no
    // slot keeps a pointer to a released part.
    for (int i = iNumParts; i < m_apParts.GetSize(); ++i)
    {
        ReleasePart(m_apParts[i]);
        m_apParts[i] = nullptr;
    }
    return m_apParts.SetSize(iNumParts);
}

KRDataFEMPart* KRDataFEMGeometry::GetPart(int iIndex)
{
    return m_apParts.GetAt(iIndex);
}

const KRDataFEMPart* KRDataFEMGeometry::GetPart(int iIndex) const
{
    return m_apParts.GetAt(iIndex);
}

// Returns the first slot holding the id, or -1. With 16 slots or fewer it walks them without the
// lock; from 17 on it uses the table, built on first need. Both ways give the same slot, because
// emplace keeps the first entry for an id.
int KRDataFEMGeometry::GetPartIndex(int iID) const
{
    const int iNumParts = m_apParts.GetSize();
    if (iNumParts <= kPartsWalked)
    {
        for (int i = 0; i < iNumParts; ++i)
        {
            const KRDataFEMPart* pPart = m_apParts.GetAt(i);
            if (pPart && pPart->GetID() == iID)
                return i;
        }
        return -1;
    }
    std::lock_guard<std::mutex> lock(m_pPartIndex->mutex);
    if (!m_pPartIndex->bBuilt)
    {
        m_pPartIndex->slots.clear();
        m_pPartIndex->slots.reserve(static_cast<size_t>(iNumParts));
        for (int i = 0; i < iNumParts; ++i)
            if (const KRDataFEMPart* pPart = m_apParts.GetAt(i))
                m_pPartIndex->slots.emplace(pPart->GetID(), i);
        m_pPartIndex->bBuilt = true;
    }
    const auto found = m_pPartIndex->slots.find(iID);
    return found == m_pPartIndex->slots.end() ? -1 : found->second;
}

KRDataFEMPart* KRDataFEMGeometry::GetPartByID(int iID)
{
    const int iIndex = GetPartIndex(iID);
    return iIndex >= 0 ? m_apParts.GetAt(iIndex) : nullptr;
}

const KRDataFEMPart* KRDataFEMGeometry::GetPartByID(int iID) const
{
    const int iIndex = GetPartIndex(iID);
    return iIndex >= 0 ? m_apParts.GetAt(iIndex) : nullptr;
}

void KRDataFEMGeometry::SetPart(int iIndex, KRDataFEMPart* pPart)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apParts.GetSize(), );
    if (pPart)
    {
        ZVL_ASSERT_RETURN(pPart->GetID() >= 0, );
        const bool bWithoutOwner = pPart->GetOwnerGeometry() == nullptr;
        ZVL_ASSERT_AS(bWithoutOwner, "pPart->GetOwnerGeometry() == NULL");
        if (!bWithoutOwner)
            return;
        // The slot's present part counts too: a new part with the same id is refused until the old
        // one has been taken out, for example by setting the slot to null.
        ZVL_ASSERT_RETURN(GetPartIndex(pPart->GetID()) == -1, );
    }
    KRDataFEMPart* pOld = m_apParts[iIndex];
    if (pPart != pOld)
    {
        // The new reference is taken before the old part is released, and the slot already holds
        // the new part by then.
        KRRefCountClass::SafeAddRef(pPart);
        m_apParts[iIndex] = pPart;
        // A part leaving may leave its id to a later slot: the table is
        // made again. Filling empty slots, as a loader does, keeps it.
        if (pOld)
            ForgetPartIndex();
        ReleasePart(pOld);
        NotePartIndex(pPart, iIndex);
    }
    if (pPart)
        pPart->SetOwnerGeometry(this);
}

int KRDataFEMGeometry::AddPart(KRDataFEMPart* pPart)
{
    if (pPart)
    {
        ZVL_ASSERT_RETURN(pPart->GetID() >= 0, -1);
        const bool bWithoutOwner = pPart->GetOwnerGeometry() == nullptr;
        ZVL_ASSERT_AS(bWithoutOwner, "pPart->GetOwnerGeometry() == NULL");
        if (!bWithoutOwner)
            return -1;
        // A duplicate id is an ordinary outcome.
        if (GetPartIndex(pPart->GetID()) != -1)
            return -1;
    }
    // A null part is added as an empty slot. The reference and owner are set only after the slot
    // exists, so a failed Add leaves the part unchanged.
    const int iIndex = m_apParts.Add(pPart);
    if (iIndex < 0 || !pPart)
        return iIndex;
    KRRefCountClass::SafeAddRef(pPart);
    pPart->SetOwnerGeometry(this);
    NotePartIndex(pPart, iIndex);
    return iIndex;
}

bool KRDataFEMGeometry::DeletePart(int iIndex)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apParts.GetSize(), false);
    KRDataFEMPart* pPart = m_apParts[iIndex];
    if (!pPart)
        return false;
    // Removes the slot itself, unlike SetPart with null, which keeps it empty. Indices the caller
    // has stored may no longer fit; an already empty slot is not removed.
    m_apParts.RemoveAt(iIndex);
    ForgetPartIndex();
    ReleasePart(pPart);
    return true;
}

// Joins the node boxes of the parts, each moved by its part's matrix if it has one. The result is
// false, with the box just reset, when no part yields a box.
bool KRDataFEMGeometry::GetBoundingBox(KRBox* pBox)
{
    ZVL_ASSERT_RETURN(pBox, false);
    pBox->Reset();
    bool bAny = false;
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        KRDataFEMPart* pPart = m_apParts[i];
        ZVL_ASSERT(pPart);
        KRNodes* pNodes = pPart ? pPart->GetNodes() : nullptr;
        KRBox partBox;
        if (!pNodes || !pNodes->GetBoundingBox(&partBox))
            continue;
        if (const KRMatrix4* pMatrix = pPart->GetTransformationMatrix())
            partBox.Transform(*pMatrix);
        pBox->Add(partBox);
        bAny = true;
    }
    return bAny;
}

void KRDataFEMGeometry::DisplaceGeometry(const KRVector& offset)
{
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        KRDataFEMPart* pPart = m_apParts[i];
        if (!pPart || !pPart->GetNodes())
            continue;
        pPart->GetNodes()->DisplaceNodes(offset);
        // The version goes up after the nodes have moved, so whoever compares versions can notice
        // the new coordinates.
        pPart->IncreaseNodeVersion();
    }
}

void KRDataFEMGeometry::ScaleGeometry(double fFactor)
{
    ScaleGeometry(fFactor, fFactor, fFactor);
}

void KRDataFEMGeometry::ScaleGeometry(double fFactorX, double fFactorY, double fFactorZ)
{
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        KRDataFEMPart* pPart = m_apParts[i];
        if (!pPart)
            continue;
        if (KRNodes* pNodes = pPart->GetNodes())
            pNodes->ScaleNodes(fFactorX, fFactorY, fFactorZ);
        pPart->IncreaseNodeVersion();
    }
}

template <class Count>
int KRDataFEMGeometry::SumOverParts(Count count) const
{
    // Summed in 64 bits and capped at the end: two parts of 1,500,000,000 nodes make
    // 3,000,000,000, which is returned as INT_MAX instead of overflowing.
    long long llSum = 0;
    for (int i = 0; i < m_apParts.GetSize(); ++i)
        if (const KRDataFEMPart* pPart = m_apParts.GetAt(i))
            llSum += count(*pPart);
    return llSum > INT_MAX ? INT_MAX : static_cast<int>(llSum);
}

int KRDataFEMGeometry::GetTotalNumNodes() const
{
    return SumOverParts([](const KRDataFEMPart& part) { return part.GetNumNodes(); });
}

int KRDataFEMGeometry::GetTotalNumElements() const
{
    return SumOverParts([](const KRDataFEMPart& part) { return part.GetNumElements(); });
}

int KRDataFEMGeometry::GetTotalNumElementNodes() const
{
    return SumOverParts([](const KRDataFEMPart& part) {
        return part.GetElements() ? part.GetElements()->GetNumElementNodes() : 0;
    });
}

int KRDataFEMGeometry::GetTotalNumPolygons() const
{
    return SumOverParts([](const KRDataFEMPart& part) { return part.GetIFS() ? part.GetIFS()->GetNumPolygons() : 0; });
}

int KRDataFEMGeometry::GetTotalNumConnects() const
{
    return SumOverParts([](const KRDataFEMPart& part) { return part.GetIFS() ? part.GetIFS()->GetNumConnects() : 0; });
}

// The lookup returns an index within its part, or a negative value for no match. The first
// matching part in slot order wins, even if later parts hold the same id. Either output pointer
// may be null, and both targets stay untouched when nothing is found.
template <class Lookup>
bool KRDataFEMGeometry::FindInParts(Lookup lookup, int* piItemIndex, int* piPartIndex) const
{
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        const KRDataFEMPart* pPart = m_apParts.GetAt(i);
        const int iIndex = pPart ? lookup(*pPart) : -1;
        if (iIndex < 0)
            continue;
        if (piItemIndex)
            *piItemIndex = iIndex;
        if (piPartIndex)
            *piPartIndex = i;
        return true;
    }
    return false;
}

bool KRDataFEMGeometry::ExtractSet(const KRPartitioner* pPartitioner, KRDataSet* pSet) const
{
    ZVL_ASSERT_RETURN(pPartitioner && pSet, true);
    const int iNumParts = GetNumParts();
    for (int i = 0; i < iNumParts; ++i)
    {
        const KRDataFEMPart* pPart = m_apParts[i];
        // Empty slots are passed over; the first part that reports false ends the walk, and later
        // parts are not asked.
        if (pPart && !pPart->ExtractSet(pPartitioner, pSet, nullptr, 0, 0, nullptr))
            return false;
    }
    return true;
}

bool KRDataFEMGeometry::FindNodeID(int iNodeID, int* piNodeIndex, int* piPartIndex) const
{
    // A part without nodes answers -1, which FindInParts takes as no match and moves on.
    return FindInParts(
            [iNodeID](const KRDataFEMPart& part) { return part.GetNodes() ? part.GetNodes()->Find(iNodeID) : -1; },
            piNodeIndex, piPartIndex);
}

bool KRDataFEMGeometry::FindElementID(int iElementID, int* piElementIndex, int* piPartIndex) const
{
    return FindInParts(
            [iElementID](const KRDataFEMPart& part) {
                return part.GetElements() ? part.GetElements()->Find(iElementID) : -1;
            },
            piElementIndex, piPartIndex);
}
