#pragma once

// Shared by the data interface harnesses of both formats: the state request
// of every result, transformation and set a database's meta data lists
// (results with up to four of their sections), each kind alone for when the
// whole request fails, and a value query of a result kind for the first and
// last items of the first and last parts, with sub-indices that fit and that
// do not (without a geometry the items carry IDs only).

#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataValueCollection.h"
#include "DataModel/KROFEMGeometryItem.h"
#include "Database/KRODataInterface.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Database/KROFEMQuerySpec.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROError.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROResultIDArray.h"

namespace krffuzz {

class StateRequest
{
public:
    static constexpr int kNumKinds = 8;

    // At most iMaxResults of each result list and iMaxIDs of each list of
    // IDs; tensors only when asked for.
    StateRequest(const KRDatabaseMetaData& metaData, int iMaxResults, int iMaxIDs, bool bTensors)
    {
        AddResults(metaData.GetScalars(), iMaxResults, &m_aScalars);
        AddResults(metaData.GetVectors(), iMaxResults, &m_aVectors);
        if (bTensors) AddResults(metaData.GetTensors(), iMaxResults, &m_aTensors);
        AddResults(metaData.GetElementResults(), iMaxResults, &m_aElementResults);
        AddIDs(metaData.GetDisplacements(), iMaxIDs, &m_aiDisplacements);
        AddIDs(metaData.GetVisibilityResults(), iMaxIDs, &m_aiVisibility);
        for (int i = 0; i < metaData.GetTransformations().GetSize() && i < iMaxIDs; ++i)
            m_aiTransformations.AddGrow(metaData.GetTransformations()[i]->GetID());
        for (int i = 0; i < metaData.GetSets().GetSize() && i < iMaxIDs; ++i)
            m_aiSets.AddGrow(metaData.GetSets()[i]->GetID());
        m_spec.m_paScalarResultIDs = &m_aScalars;
        m_spec.m_paVectorResultIDs = &m_aVectors;
        m_spec.m_paTensorResultIDs = bTensors ? &m_aTensors : nullptr;
        m_spec.m_paElementResultIDs = &m_aElementResults;
        m_spec.m_paiDisplacementIDs = &m_aiDisplacements;
        m_spec.m_paiTransformationIDs = &m_aiTransformations;
        m_spec.m_paiVisibilityIDs = &m_aiVisibility;
        m_spec.m_paiSetIDs = &m_aiSets;
    }
    StateRequest(const StateRequest&) = delete;
    StateRequest& operator=(const StateRequest&) = delete;

    const KRStateSpec& All() const { return m_spec; }

    // The request of one kind only (0 scalars, 1 vectors, 2 tensors, 3
    // element results, 4 displacements, 5 transformations, 6 visibility,
    // 7 sets).
    KRStateSpec OneKind(int iKind) const
    {
        KRStateSpec one;
        switch (iKind)
        {
        case 0: one.m_paScalarResultIDs = m_spec.m_paScalarResultIDs; break;
        case 1: one.m_paVectorResultIDs = m_spec.m_paVectorResultIDs; break;
        case 2: one.m_paTensorResultIDs = m_spec.m_paTensorResultIDs; break;
        case 3: one.m_paElementResultIDs = m_spec.m_paElementResultIDs; break;
        case 4: one.m_paiDisplacementIDs = m_spec.m_paiDisplacementIDs; break;
        case 5: one.m_paiTransformationIDs = m_spec.m_paiTransformationIDs; break;
        case 6: one.m_paiVisibilityIDs = m_spec.m_paiVisibilityIDs; break;
        default: one.m_paiSetIDs = m_spec.m_paiSetIDs; break;
        }
        return one;
    }

private:
    static void AddResults(const KRDataResultInfoINPArray& aInfos, int iMax, KRResultIDArray* paIDs)
    {
        for (int i = 0; i < aInfos.GetSize() && i < iMax; ++i)
        {
            const KRDataResultInfo& info = *aInfos[i];
            paIDs->AddUniqueGrow(KRResultID(info.GetID(), -1));
            const KRIntArray& aiSections = info.GetResultSectionIDs();
            for (int s = 0; s < aiSections.GetNumItems() && s < 4; ++s)
                paIDs->AddUniqueGrow(KRResultID(info.GetID(), aiSections[s]));
        }
    }

    static void AddIDs(const KRDataResultInfoINPArray& aInfos, int iMax, KRIntArray* paiIDs)
    {
        for (int i = 0; i < aInfos.GetSize() && i < iMax; ++i) paiIDs->AddGrow(aInfos[i]->GetID());
    }

    KRResultIDArray m_aScalars;
    KRResultIDArray m_aVectors;
    KRResultIDArray m_aTensors;
    KRResultIDArray m_aElementResults;
    KRIntArray m_aiDisplacements;
    KRIntArray m_aiTransformations;
    KRIntArray m_aiVisibility;
    KRIntArray m_aiSets;
    KRStateSpec m_spec;
};

// Loads the state through the whole request and, when that fails (one kind
// that fails fails the whole request), each kind alone, so that the others
// are still read. A refused load is one of the outcomes a harness drives at:
// what the database holds afterwards is read either way.
inline void AddStateKindByKind(KRDatabase& database, int iStateID, const StateRequest& request, KRError* pError)
{
    if (database.AddState(iStateID, request.All(), false, nullptr, pError))
        return;
    for (int iKind = 0; iKind < StateRequest::kNumKinds; ++iKind)
        static_cast<void>(database.AddState(iStateID, request.OneKind(iKind), true, nullptr, pError));
}

// A value query of the first result of a kind (and, with bLastResultToo,
// the last) in the state.
inline void QueryItems(KRDataInterface& interface, int iModelID, KRDataFEMGeometry* pGeometry,
                       const KRDataResultInfoINPArray& aInfos, KRFEMResultType eType,
                       KRFEMResultMappingType eMapping, int iStateID, bool bLastResultToo)
{
    if (aInfos.GetSize() == 0) return;
    KRFEMQuerySpec spec;
    spec.SetModelID(iModelID);
    spec.SetResultType(eType);
    spec.SetMappingType(eMapping);
    spec.SetFEMGeometry(pGeometry);
    KRIntArray aiStates;
    aiStates.AddGrow(iStateID);
    spec.SetStateIDs(aiStates);
    KRIntArray aiResults;
    aiResults.AddGrow(aInfos[0]->GetID());
    if (bLastResultToo && aInfos.GetSize() > 1) aiResults.AddGrow(aInfos[aInfos.GetSize() - 1]->GetID());
    spec.SetResultIDs(aiResults);
    KRFEMGeometryItemArray aItems;
    const int iNumParts = pGeometry ? pGeometry->GetNumParts() : 0;
    for (int iPart : {0, iNumParts - 1})
    {
        // A geometry without parts has no part 0 to ask for.
        const KRDataFEMPart* pPart = pGeometry && iPart >= 0 && iPart < iNumParts ? pGeometry->GetPart(iPart) : nullptr;
        const int iPartID = pPart ? pPart->GetID() : 1;
        const int iLast =
            pPart ? (eMapping == KRFEM_RESMAPPING_NODES ? pPart->GetNumNodes() : pPart->GetNumElements()) - 1 : 7;
        for (int iItem : {0, iLast})
        {
            for (unsigned char ubSub : {KRFEMGeometryItem::NO_SUB_INDEX, static_cast<unsigned char>(0),
                                        static_cast<unsigned char>(9)})
                aItems.Add(KRFEMGeometryItem(KRIndexID(-1, iPartID), KRIndexID(-1, iItem), ubSub));
        }
    }
    spec.SetItems(aItems);
    KRDataValueCollection values;
    KRError error;
    static_cast<void>(interface.Query(spec, &values, nullptr, &error));
}

} // namespace krffuzz
