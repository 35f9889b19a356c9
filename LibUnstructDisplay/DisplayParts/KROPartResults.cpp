// Part result holders. Interpolation compares the inputs' item counts before
// it reads them pairwise: two states' parts paired by index may come from
// different meshes, and a mismatch leaves the result without data (as when an
// input has none) instead of reading past the shorter input.

#include "DisplayParts/KROPartResults.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataElementResults.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"
#include "zvlAssert.h"

namespace {

// The one counted-reference swap every holder setter makes.
template <class T>
void KRPartResultsSwapHeld(T*& pHeld, T* pNew)
{
    // Setting the object already held must change nothing: if this holder had the last reference,
    // the release below would destroy the object before it could be referenced again.
    if (pHeld == pNew)
        return;
    KRRefCountClass::SafeRelease(pHeld);
    // Both counting calls are reached with null: the first set on an empty holder releases null,
    // and clearing a holder adds a reference to null.
    pHeld = pNew;
    KRRefCountClass::SafeAddRef(pHeld);
}

} // namespace

// ---------------------------------------------------------------------------
// KRPartScalarResult

KRPartScalarResult::KRPartScalarResult() : m_pDataScalarPart(nullptr) {}

// Clearing through the setter gives back the one counted reference; the data object lives on while
// other holders still reference it.
KRPartScalarResult::~KRPartScalarResult()
{
    SetDataScalarPart(nullptr);
}

void KRPartScalarResult::SetDataScalarPart(KRDataPartScalarResult* pData)
{
    KRPartResultsSwapHeld(m_pDataScalarPart, pData);
}

KRFEMResultMappingType KRPartScalarResult::GetResultMappingType() const
{
    // An empty holder answers the unknown mapping, so two empty inputs still agree in the mapping
    // check of CreateInterpolatedResult.
    return m_pDataScalarPart ? m_pDataScalarPart->GetResultMapping() : KRFEM_RESMAPPING_UNKNOWN;
}

// Builds a new data object instead of writing into the held one, which other holders may share.
// The id is taken over even when no data results, and fT is passed on without clamping.
void KRPartScalarResult::CreateInterpolatedResult(const KRPartScalarResult& res0, const KRPartScalarResult& res1,
                                                  double fT)
{
    ZVL_ASSERT(&res0 != this && &res1 != this);
    ZVL_ASSERT(res0.GetID() == res1.GetID());
    ZVL_ASSERT(res0.GetResultMappingType() == res1.GetResultMappingType());
    // The inputs may share this holder's data object: keep it alive until
    // the new one is made.
    KRDataPartScalarResult* pOld = m_pDataScalarPart;
    // Cleared directly, not through the setter: the old reference moves to pOld, so
    // SetDataScalarPart below finds an empty holder and releases nothing.
    m_pDataScalarPart = nullptr;
    m_resultID = res0.GetID();
    const KRDataPartScalarResult* pData0 = res0.m_pDataScalarPart;
    const KRDataPartScalarResult* pData1 = res1.m_pDataScalarPart;
    // Equal counts do not show that both inputs carry node averages, so their presence is compared
    // too. With 8 results against 6, or averages on one side only, the holder stays empty.
    if (pData0 && pData1 && pData0->GetNumResults() == pData1->GetNumResults() &&
        pData0->GetNumNodeAverageResults() == pData1->GetNumNodeAverageResults() &&
        (pData0->GetNodeAverageResults() != nullptr) == (pData1->GetNodeAverageResults() != nullptr))
    {
        KRDataPartScalarResult* pNew = new KRDataPartScalarResult;
        pNew->CreateInterpolatedResult(*pData0, *pData1, fT);
        SetDataScalarPart(pNew);
    }
    // Released last, on both paths, because pData0 or pData1 may be this very object.
    KRRefCountClass::SafeRelease(pOld);
}

// Makes a zero-valued twin of res and runs the normal interpolation from it: a value of 8 at fT
// 0.25 gives 0 + (8 - 0) * 0.25 = 2.
void KRPartScalarResult::CreateInterpolatedResultFromZero(const KRPartScalarResult& res, double fT)
{
    ZVL_ASSERT(&res != this);
    const KRDataPartScalarResult* pData = res.m_pDataScalarPart;
    ZVL_ASSERT(pData);
    if (!pData)
    {
        SetDataScalarPart(nullptr);
        m_resultID = res.GetID();
        return;
    }
    // A temporary holder on the stack; its destructor drops its reference to the zero data once
    // the interpolation is done.
    KRPartScalarResult zero;
    zero.SetID(res.GetID());
    KRDataPartScalarResult* pZeroData = new KRDataPartScalarResult;
    // Copying first gives the zero data the same counts and node averages as res, which the
    // comparison in CreateInterpolatedResult demands; the id and mapping are matched for its
    // assertions.
    pZeroData->Copy(*pData);
    pZeroData->SetResultMapping(pData->GetResultMapping());
    pZeroData->SetAllValues(0.0);
    zero.SetDataScalarPart(pZeroData);
    CreateInterpolatedResult(zero, res, fT);
}

// ---------------------------------------------------------------------------
// KRPartVectorResult

KRPartVectorResult::KRPartVectorResult() : m_pDataVectorPart(nullptr) {}

KRPartVectorResult::~KRPartVectorResult()
{
    SetDataVectorPart(nullptr);
}

void KRPartVectorResult::SetDataVectorPart(KRDataPartVectorResult* pData)
{
    KRPartResultsSwapHeld(m_pDataVectorPart, pData);
}

KRFEMResultMappingType KRPartVectorResult::GetResultMappingType() const
{
    return m_pDataVectorPart ? m_pDataVectorPart->GetResultMapping() : KRFEM_RESMAPPING_UNKNOWN;
}

const KRVectorArray* KRPartVectorResult::GetVectorArray() const
{
    return m_pDataVectorPart ? m_pDataVectorPart->GetVectors() : nullptr;
}

// Element-mapped data asked for node values answers its node averages; asked for any third mapping
// it answers null, so callers must check the result.
const KRVectorArray* KRPartVectorResult::GetVectorArray(KRFEMResultMappingType mapping) const
{
    if (!m_pDataVectorPart)
        return nullptr;
    // Tested before the node case, so node-mapped data returns its own vectors and not the
    // averages.
    if (mapping == m_pDataVectorPart->GetResultMapping())
        return m_pDataVectorPart->GetVectors();
    if (mapping == KRFEM_RESMAPPING_NODES)
        return m_pDataVectorPart->GetNodeAverageVectors();
    return nullptr;
}

const KRVectorArray* KRPartVectorResult::GetNodeAverageVectorArray() const
{
    return m_pDataVectorPart ? m_pDataVectorPart->GetNodeAverageVectors() : nullptr;
}

void KRPartVectorResult::CreateInterpolatedResult(const KRPartVectorResult& res0, const KRPartVectorResult& res1,
                                                  double fT)
{
    ZVL_ASSERT(&res0 != this && &res1 != this);
    ZVL_ASSERT(res0.GetID() == res1.GetID());
    KRDataPartVectorResult* pOld = m_pDataVectorPart;
    // The old reference passes to pOld and is released at the end, since an input may share that
    // object.
    m_pDataVectorPart = nullptr;
    m_resultID = res0.GetID();
    const KRDataPartVectorResult* pData0 = res0.m_pDataVectorPart;
    const KRDataPartVectorResult* pData1 = res1.m_pDataVectorPart;
    // A mismatch in count, or vectors present on one side only, leaves the holder empty but with
    // res0's id.
    if (pData0 && pData1 && pData0->GetNumVectors() == pData1->GetNumVectors() &&
        (pData0->GetVectors() != nullptr) == (pData1->GetVectors() != nullptr))
    {
        KRDataPartVectorResult* pNew = new KRDataPartVectorResult;
        pNew->CreateInterpolatedResult(*pData0, *pData1, fT);
        // The vectors are read with res0's mapping: element-mapped vectors
        // must not pass for per-node ones.
        pNew->SetResultMapping(pData0->GetResultMapping());
        SetDataVectorPart(pNew);
    }
    KRRefCountClass::SafeRelease(pOld);
}

// ---------------------------------------------------------------------------
// KRPartElementResult

KRPartElementResult::KRPartElementResult() : m_dScaleFactor(1.0), m_pDataElementResultPart(nullptr) {}

KRPartElementResult::~KRPartElementResult()
{
    SetDataElementResultPart(nullptr);
}

void KRPartElementResult::SetDataElementResultPart(KRDataPartElementResult* pData)
{
    KRPartResultsSwapHeld(m_pDataElementResultPart, pData);
}

bool KRPartElementResult::GetMinMax1D(KRRealRange* pRange) const
{
    // Without data the call is skipped and the range stays as the caller passed it.
    return m_pDataElementResultPart && m_pDataElementResultPart->GetMinMax1D(pRange);
}

bool KRPartElementResult::GetMinMax3D(KRRealRange* pRange) const
{
    return m_pDataElementResultPart && m_pDataElementResultPart->GetMinMax3D(pRange);
}

// ---------------------------------------------------------------------------
// KRPartDisplacements

KRPartDisplacements::KRPartDisplacements() : m_iID(-1), m_pDataPart(nullptr) {}

KRPartDisplacements::~KRPartDisplacements()
{
    SetDataPart(nullptr);
}

void KRPartDisplacements::SetDataPart(KRDataPartDisplacements* pData)
{
    KRPartResultsSwapHeld(m_pDataPart, pData);
}

KRNodes* KRPartDisplacements::GetNodes()
{
    return m_pDataPart ? m_pDataPart->GetNodes() : nullptr;
}

const KRNodes* KRPartDisplacements::GetNodes() const
{
    // In a const method the member pointer is const but its target is not; this local makes the
    // call go through a const object.
    const KRDataPartDisplacements* pData = m_pDataPart;
    return pData ? pData->GetNodes() : nullptr;
}

void KRPartDisplacements::CreateInterpolatedDisplacements(const KRPartDisplacements& d0,
                                                          const KRPartDisplacements& d1, double fT)
{
    ZVL_ASSERT(&d0 != this && &d1 != this);
    // Set before the checks, so a holder left without data still carries d0's id.
    m_iID = d0.GetID();
    const KRNodes* pNodes0 = d0.GetNodes();
    const KRNodes* pNodes1 = d1.GetNodes();
    if (!pNodes0 || !pNodes1 || pNodes0->GetNumNodes() != pNodes1->GetNumNodes())
    {
        SetDataPart(nullptr);
        return;
    }
    const KRDataPartDisplacements* pData0 = d0.m_pDataPart;
    const double fScaleFactor = pData0 ? pData0->GetCurrentScaleFactor() : 1.0;
    CreateInterpolatedDisplacements(*pNodes0, *pNodes1, fT, fScaleFactor);
}

// Leaves m_iID alone; a caller using this form directly sets the id itself.
void KRPartDisplacements::CreateInterpolatedDisplacements(const KRNodes& nodes0, const KRNodes& nodes1, double fT,
                                                          double fScaleFactor)
{
    ZVL_ASSERT(nodes0.GetNumNodes() == nodes1.GetNumNodes());
    // The nodes may belong to the data object held now.
    KRDataPartDisplacements* pOld = m_pDataPart;
    // Emptied without a release, so SetDataPart below cannot destroy nodes that are still to be
    // read.
    m_pDataPart = nullptr;
    // Repeats the asserted condition so that differing node counts, say 100 and 120, end with an
    // empty holder instead of a pairwise read.
    if (nodes0.GetNumNodes() == nodes1.GetNumNodes())
    {
        KRDataPartDisplacements* pNew = new KRDataPartDisplacements;
        SetDataPart(pNew);
        pNew->SetCurrentScaleFactor(fScaleFactor);
        KRNodes* pNodes = new KRNodes(false, false);
        pNodes->CreateInterpolatedNodes(nodes0, nodes1, fT, true);
        pNew->SetNodes(pNodes);
    }
    // Only now, with the new positions computed, may the former data and its nodes go.
    KRRefCountClass::SafeRelease(pOld);
}
