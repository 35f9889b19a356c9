#pragma once

// The display model's tests build on a small model written with the native
// format's blocks and loaded through the database: two parts (a face set and
// a block of two quads over six nodes) with per-node and per-element scalars,
// per-node vectors and displacements on every state. Frames are filled by
// hand as the frame generator would: one display part per part of a state.

#include "../../LibUnstructGrid/tests/KRFInterface/KRFModelFileSupport.h"
#include "../../LibUnstructGrid/tests/KRFInterface/KRFResultsTestSupport.h"
#include "../../LibUnstructGrid/tests/KRFInterface/KRFStatesModelSupport.h"

#include "DataModel/KRODataFEMPart.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "DataModel/KRODataState.h"
#include "Database/KRODatabase.h"
#include "Foundation/KROError.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROIntArray.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROResultIDArray.h"
#include "Database/KROStateSpec.h"

#include <gtest/gtest.h>

#include <string>

namespace displaytest {

// The states model in the binary form, with states 1..iNumStates loaded
// with all their results (scalars 1 and 2, vectors 3, displacements 4);
// read through the given interface (a native-format one, or one derived
// from it) when there is one.
inline zvl::ref<KRDatabase> LoadStatesModel(const std::string& name, int iNumStates,
                                            KRDataKRFInterface* pInterface = nullptr)
{
    zvl::ref<KRDatabase> database(new KRDatabase(pInterface ? pInterface : new KRDataKRFInterface));
    database->SetID(1);
    database->SetFilenames(krftest::ModelFile(name, krftest::AllForms()[1], krfres::StatesResultModel(iNumStates)));
    KRError error;
    EXPECT_TRUE(database->Open(nullptr, &error));
    KRResultIDArray aScalars;
    aScalars.AddGrow(KRResultID(1, -1));
    aScalars.AddGrow(KRResultID(2, -1));
    KRResultIDArray aVectors;
    aVectors.AddGrow(KRResultID(3, -1));
    KRIntArray aiDisplacements;
    aiDisplacements.AddGrow(4);
    KRStateSpec spec;
    spec.m_paScalarResultIDs = &aScalars;
    spec.m_paVectorResultIDs = &aVectors;
    spec.m_paiDisplacementIDs = &aiDisplacements;
    for (int s = 1; s <= iNumStates; ++s)
        EXPECT_TRUE(database->AddState(s, spec, false, nullptr, &error)) << "state " << s;
    return database;
}

// A frame of the state with one display part per part of the state, made by
// the frame set's factories; the caller owns it until SetFrame.
inline KRFrame* MakeStateFrame(const KRFrameSet& frameSet, KRDataState* pState)
{
    KRFrame* pFrame = frameSet.CreateFrame();
    pFrame->SetDataStateID(pState->GetID());
    pFrame->SetDataState(pState);
    const int iNumParts = pState->GetNumParts(nullptr);
    pFrame->SetNumParts(iNumParts);
    for (int i = 0; i < iNumParts; ++i)
    {
        KRPart* pPart = frameSet.CreatePart();
        pFrame->SetPart(i, pPart);
        KRDataFEMPart* pDataPart = pState->GetFEMPart(i, nullptr);
        pPart->SetDataPart(pDataPart);
        pPart->SetID(pState->GetPartInstanceID(i, nullptr));
        pPart->SetNodes(pDataPart ? pDataPart->GetNodes() : nullptr);
    }
    return pFrame;
}

} // namespace displaytest
