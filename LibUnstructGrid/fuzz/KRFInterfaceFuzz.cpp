// Fuzz harness of the native data interface over whole files, as a host
// loads them: the input goes to a temporary file, which a database opens
// through the interface (Open, GetMetaData). For a few of the listed states
// (the first ones and the last) the database loads the state with every
// result the directory lists (scalars and vectors of each section, element
// results, displacements, visibility, transformations) and its sets; the
// geometry of each loaded state serves a value query of its first and last
// items, and a query without a geometry resolves the items through the file
// blocks. Then the precomputed features of a few ids, the legacy
// properties with their textures, the bounding boxes of the geometry and of
// every node block, and the snapshot image stored at the file's start.
//
// Assertions continue, as in a host that does not stop on them: the code
// after every assertion that file data can reach must stay memory-safe, which
// the sanitizers check. With KRF_FUZZ_THROW_ON_ASSERT set in the environment
// they throw instead, which shows the inputs that reach one.
//
// The harness drops the results of the calls it drives (cast to void): on
// hostile input any of them may fail, and what is looked for is a crash, a
// leak or a failed assertion, not an answer.

#include "KRFFuzzFiles.h"
#include "KRFFuzzStateRequest.h"

#include "Foundation/KROBoundingBox.h"
#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KROCutSurfaceParameters.h"
#include "DataModel/KROCutplaneGrid.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "Database/KRODataResultInfo.h"
#include "DataModel/KRODataScalarResult.h"
#include "Database/KRODataSetInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODataTransformationInfo.h"
#include "DataModel/KRODataValueCollection.h"
#include "DataModel/KRODataVectorResult.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROError.h"
#include "DataModel/KROFEMGeometryItem.h"
#include "Database/KROFEMQuerySpec.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DataModel/KROImage.h"
#include "DataModel/KROImageCollection.h"
#include "Foundation/KROIntArray.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "KRF/KROKRFBlock.h"
#include "KRF/KROKRFParser.h"
#include "KRFBlocks/KROKRFTextureBlock.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "Algorithms/KROParticleTraceData.h"
#include "Algorithms/KROParticleTraceParameters.h"
#include "Foundation/KROResultIDArray.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROStringArray.h"

#include "zvlAssert.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlRef.h"
#include "zvlString.h"

#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// States loaded per input: the first few and the last.
const int kFirstStates = 3;

// The interface with its parser in reach, for the blocks' ids.
class FuzzInterface : public KRDataKRFInterface
{
public:
    KRFParser* Parser() { return m_pParser; }
};

void LoadStates(KRDatabase& database, FuzzInterface& interface)
{
    const KRDatabaseMetaData& metaData = *database.GetMetaData();
    const krffuzz::StateRequest request(metaData, INT_MAX, INT_MAX, false);
    const int iNumStates = metaData.GetStates().GetSize();
    std::vector<int> aiStates;
    for (int i = 0; i < iNumStates && i < kFirstStates; ++i)
        aiStates.push_back(metaData.GetStates()[i]->GetID());
    if (iNumStates > kFirstStates)
        aiStates.push_back(metaData.GetStates()[iNumStates - 1]->GetID());
    for (int iStateID : aiStates)
    {
        KRError error;
        krffuzz::AddStateKindByKind(database, iStateID, request, &error);
        KRDataFEMModel* pModel = database.GetFEMModel(iStateID, KRDataKRFInterface::KRF_FEM_MODEL_ID);
        KRDataFEMGeometry* pGeometry = pModel ? pModel->GetGeometry() : nullptr;
        if (!pGeometry)
            continue;
        krffuzz::QueryItems(interface, KRDataKRFInterface::KRF_FEM_MODEL_ID, pGeometry, metaData.GetScalars(),
                            KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_NODES, iStateID, false);
        krffuzz::QueryItems(interface, KRDataKRFInterface::KRF_FEM_MODEL_ID, pGeometry, metaData.GetScalars(),
                            KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_ELEMENT, iStateID, false);
        krffuzz::QueryItems(interface, KRDataKRFInterface::KRF_FEM_MODEL_ID, pGeometry, metaData.GetScalars(),
                            KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_ELEMENT_NODES, iStateID, false);
        krffuzz::QueryItems(interface, KRDataKRFInterface::KRF_FEM_MODEL_ID, pGeometry, metaData.GetVectors(),
                            KRFEM_RESTYPE_VECTOR, KRFEM_RESMAPPING_NODES, iStateID, false);
        krffuzz::QueryItems(interface, KRDataKRFInterface::KRF_FEM_MODEL_ID, pGeometry, metaData.GetDisplacements(),
                            KRFEM_RESTYPE_DISPLACEMENT, KRFEM_RESMAPPING_NODES, iStateID, false);
    }
    if (!aiStates.empty())
    {
        // Items resolved through the file's blocks.
        krffuzz::QueryItems(interface, KRDataKRFInterface::KRF_FEM_MODEL_ID, nullptr, metaData.GetScalars(),
                            KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_NODES, aiStates.front(), false);
        KRBox box;
        static_cast<void>(database.GetBoundingBox(&box, -1, -1));
    }
}

// The feature getters, their results deleted.
void ReadFeatures(FuzzInterface& interface, int iStateID)
{
    static_cast<void>(interface.HasPrecomputedCuttingPlanes());
    static_cast<void>(interface.HasPrecomputedIsosurfaces());
    const KRIntArray aiTraceIDs = interface.GetPrecomputedParticleTraceIDs();
    KRPropertyGroupIPArray aGroups;
    KRPropertyGroupIPArray aPartGroups;
    interface.GetLegacyCutplaneProperties(&aGroups, &aPartGroups);
    interface.GetLegacyIsoSurfaceProperties(&aGroups, &aPartGroups);
    for (int iID : {0, 1, 2, 3})
    {
        KRFeatureExtractionResultPtrArray apResults;
        KRError error;
        KRCutPlaneParameters plane;
        plane.SetID(iID);
        KRCutPlaneGrid* pGrid = nullptr;
        static_cast<void>(interface.GetCutPlane(plane, iStateID, &apResults, &pGrid, nullptr, &error));
        delete pGrid;
        KRIsoSurfaceParameters iso;
        iso.SetID(iID);
        static_cast<void>(interface.GetIsoSurface(iso, iStateID, &apResults, nullptr, &error));
        for (int i = 0; i < apResults.GetSize(); ++i)
            delete apResults[i];

        KRCutSurfaceParameters surface;
        surface.SetID(iID);
        const zvl::ref<KRDataPartScalarResult> pFringes(new KRDataPartScalarResult);
        const zvl::ref<KRDataPartVectorResult> pVectors(new KRDataPartVectorResult);
        KRCutSurfaceResult result;
        result.pFringes = pFringes.p();
        result.pVectors = pVectors.p();
        static_cast<void>(interface.GetCutSurface(surface, iStateID, &result, nullptr, &error));
    }
    const KRParticleTraceParameters params;
    for (int i = 0; i < aiTraceIDs.GetNumItems() && i < 2; ++i)
    {
        const zvl::ref<KRParticleTraceData> pTrace(new KRParticleTraceData);
        KRError error;
        static_cast<void>(interface.GetParticleTrace(aiTraceIDs[i], 0, params, iStateID, pTrace.p(), nullptr, &error));
    }
}

// Legacy properties with their textures, each texture by name, and the
// boxes of the geometry and of every node block.
void ReadPresentation(FuzzInterface& interface, int iStateID)
{
    const zvl::ref<KRLegacyPropertyGroupAPI> pViewCase(new KRLegacyPropertyGroupAPI);
    const zvl::ref<KRImageCollection> pImages(new KRImageCollection);
    static_cast<void>(interface.GetLegacyProperties(pViewCase.p(), pImages.p()));
    KRFParser* pParser = interface.Parser();
    if (!pParser)
        return;
    for (int i = 0; i < pParser->GetNumBlocks(KRF_TEXTURES) && i < 4; ++i)
    {
        const KRFTextureBlock* pTexture = dynamic_cast<KRFTextureBlock*>(pParser->GetBlockByIndex(KRF_TEXTURES, i));
        if (pTexture)
            delete interface.LoadTexture(pTexture->GetName());
    }
    KRBox box;
    static_cast<void>(interface.GetGeometryBoundingBox(-1, &box));
    static_cast<void>(interface.GetGeometryBoundingBox(iStateID, &box));
    for (int i = 0; i < pParser->GetNumBlocks(KRF_NODES) && i < 8; ++i)
        static_cast<void>(interface.GetNodeBlockBoundingBox(pParser->GetBlockByIndex(KRF_NODES, i)->GetID(), &box));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uiSize)
{
    static const bool s_bSetup = krffuzz::Setup();
    static const std::string s_path = krffuzz::TempPath("krf-interface-fuzz") + ".krf";
    (void)s_bSetup;
    if (!krffuzz::WriteFile(s_path, std::vector<uint8_t>(pData, pData + uiSize)))
        return 0;
    const KRString sPath(s_path.c_str());

    KRRGBImage snapshot;
    static_cast<void>(KRDataKRFInterface::GetSnapshotImage(sPath, &snapshot));

    FuzzInterface* pInterface = new FuzzInterface;
    const zvl::ref<KRDatabase> pDatabase(new KRDatabase(pInterface));
    pDatabase->SetID(1);
    KRStringArray asFiles;
    asFiles.AddGrow(sPath);
    pDatabase->SetFilenames(asFiles);
    KRError error;
    if (!pDatabase->Open(nullptr, &error))
        return 0;
    LoadStates(*pDatabase, *pInterface);
    const KRDataStateInfoINPArray& aStates = pDatabase->GetMetaData()->GetStates();
    const int iStateID = aStates.GetSize() > 0 ? aStates[0]->GetID() : 1;
    ReadFeatures(*pInterface, iStateID);
    ReadPresentation(*pInterface, iStateID);
    return 0;
}
