#pragma once

// The display model's feature tests run on the loaded states model with its
// element part rebuilt as two unit hexahedra, so that planes, iso values and
// traces have volume to work in.

#include "DisplayModelTestSupport.h"
#include "../../LibUnstructGrid/tests/DataModel/ElementBlockTestSupport.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"

namespace partfeattest {

// The loaded model's element part rebuilt as two unit hexahedra side by side
// in x (x 0..2, y and z 0..1; node n = x + 3y + 6z): the file's own nodes lie
// on a line, which no plane cuts into anything. The state's node scalar 1
// and node vectors 3 are refilled for the twelve nodes (10 + n and (1, n, 0));
// its element scalar 2 (1, -1) fits the two hexahedra as it is.
inline zvl::ref<KRNodes> PartFeatGridNodes(double fZ)
{
    KRVectorArray* pPositions = new KRVectorArray;
    for (int n = 0; n < 12; ++n)
        pPositions->AddGrow(KRVector(n % 3, (n / 3) % 2, n / 6 + fZ));
    zvl::ref<KRNodes> nodes(new KRNodes(pPositions, nullptr, nullptr));
    nodes->ComputeBoundingBox();
    return nodes;
}

struct PartFeatModel
{
    zvl::ref<KRDatabase> database;
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRFrame* pFrame = nullptr;
    KRPart* pPart = nullptr;
    KRDataState* pState = nullptr;

    // With an effect factory the frame set renders through it on the
    // fixed-function path, so that features build their render parts.
    explicit PartFeatModel(const char* pszName, KRDataKRFInterface* pInterface = nullptr,
                           KRZvlEffectFactory* pEffects = nullptr)
    {
        if (pEffects)
        {
            zvl::OpenGLCapabilities capabilities;
            capabilities.setSupportsFixedFunction(true);
            frameSet->ConfigureRenderingCapabilities(capabilities, pEffects, nullptr, pEffects, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr);
        }
        database = displaytest::LoadStatesModel(pszName, 1, pInterface);
        frameSet->SetDatabase(database.p());
        pState = database->GetStateByID(1);
        pFrame = displaytest::MakeStateFrame(*frameSet, pState);
        frameSet->SetNumFrames(1);
        frameSet->SetFrame(0, pFrame);
        frameSet->SetNumParts(pFrame->GetNumParts());
        for (int i = 0; i < pFrame->GetNumParts(); ++i)
        {
            KRPart* pCandidate = pFrame->GetPart(i);
            pCandidate->SetPartIndex(i);
            // The frame generator gives every shown node array its box.
            if (KRNodes* pNodes = pCandidate->GetNodes())
                pNodes->ComputeBoundingBox();
            if (pCandidate->GetDataPart() && pCandidate->GetDataPart()->GetNumElements() > 0)
                pPart = pCandidate;
        }
        EXPECT_NE(nullptr, pPart);
        zvl::ref<KRNodes> grid = PartFeatGridNodes(0.0);
        zvl::ref<KRDataFEMElements> hexes(krtest::MakeHexBlock(krtest::HexGrid{2, 1, 1}));
        pPart->GetDataPart()->SetElements(hexes.p());
        pPart->GetDataPart()->SetNodes(grid.p());
        pPart->SetNodes(grid.p());
        KRRealArray afValues;
        KRVectorArray aVectors;
        for (int n = 0; n < 12; ++n)
        {
            afValues.AddGrow(10.0 + n);
            aVectors.AddGrow(KRVector(1.0, n, 0.0));
        }
        pState->GetScalarPart(pPart->GetID(), KRResultID(1, -1))->CopyResults(afValues);
        pState->GetVectorPart(pPart->GetID(), KRResultID(3, -1))->CopyVectors(aVectors);
    }

    const KRDataPartScalarResult* Scalar(int iID) const { return pState->GetScalarPart(pPart->GetID(), KRResultID(iID, -1)); }
    const KRDataPartVectorResult* Vector(int iID) const { return pState->GetVectorPart(pPart->GetID(), KRResultID(iID, -1)); }
};

} // namespace partfeattest
