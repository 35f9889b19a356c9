#pragma once

// Until the native interface lists its own directory, the loading tests and
// benchmarks open files through this interface: its directory names the
// states of the step table (each with model 0 and the geometry id in force at
// its step), that model, and one geometry with the geometry ids of the
// geometry steps. Nothing else is listed.

#include "KRODataKRFInterface.h"

#include "KRODataFEMGeometryInfo.h"
#include "KRODataFEMModelInfo.h"
#include "KRODataStateInfo.h"
#include "KRODatabaseMetaData.h"
#include "KROIntArray.h"

#include <set>

class KRFInterfaceWithStateDirectory : public KRDataKRFInterface
{
public:
    KRFParser* Parser() { return m_pParser; }

    bool GetMetaData(KRDatabaseMetaData* pMetaData, KRProgress* /*pProgress*/, KRError* /*pError*/) override
    {
        auto* pModel = new KRDataFEMModelInfo;
        pModel->SetID(0);
        pModel->SetReadFromInterface(true);
        pMetaData->GetModels().Add(pModel);
        KRIntArray aiGeometryIDs;
        std::set<int> seen;
        for (const KRFTovrexStateInfo& record : GetStateInfos())
        {
            if (record.m_iStateID < 0 || record.m_iStepNumber <= 0)
                continue;
            const int iGeometryID = GetGeometryID(record.m_iStepNumber - 1);
            if (seen.insert(iGeometryID).second)
                aiGeometryIDs.AddGrow(iGeometryID);
            auto* pState = new KRDataStateInfo;
            pState->SetID(record.m_iStateID);
            pState->SetName(record.m_sName);
            KRIntArray aiModels;
            aiModels.AddGrow(0);
            pState->SetModelIDs(aiModels);
            KRIntArray aiGeometry;
            aiGeometry.AddGrow(iGeometryID);
            pState->SetGeometryIDs(aiGeometry);
            pMetaData->GetStates().Add(pState);
        }
        auto* pGeometry = new KRDataFEMGeometryInfo;
        pGeometry->SetGeometryIDs(aiGeometryIDs);
        pMetaData->GetGeometries().Add(pGeometry);
        return true;
    }
};
