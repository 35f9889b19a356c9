#pragma once

// The N^3 hexahedral grid over the unit cube (the native file of
// BenchKRFGridModel.h) opened into a frame set: one frame of one part, its
// outer surface built, and the state's node scalar loaded and refilled with
// the sphere field s = |p - (0.5, 0.5, 0.5)| of BenchSphereField.h, the scene
// of the VTK peer scripts. Queries go to the loaded state, as a source without
// a query of its own would answer them.

#include "../../LibUnstructGrid/bench/BenchFiles.h"
#include "../../LibUnstructGrid/bench/BenchKRFGridModel.h"
#include "../../LibUnstructGrid/bench/BenchSphereField.h"

#include "DisplayQueries/KROBulkCalculation.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "Database/KRODataResultInfo.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataState.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROStringArray.h"
#include "DisplayQueries/KROSurfacePath.h"
#include "zvlOpenGLCapabilities.h"

#include <string>

namespace krbench {

class DisplayGridQueryInterface : public KRDataKRFInterface
{
public:
    const KRFrameSet* pFrameSet = nullptr;
    bool Query(const KRFEMQuerySpec& spec, KRDataValueCollection* pValues, KRProgress*, KRError*) override
    {
        return KRSurfacePath::DataSourceQuery(pFrameSet, spec, pValues);
    }
};

// Opens the native file of iCells^3 hexahedra and one state (written on first
// use) into the frame set through the generator: one frame of one part, or
// iModeShapeFrames mode-shape frames when above 0, every part visible, with
// rendering set up as a host with a shader-capable context does. False when
// any step fails.
inline bool OpenHexGridFrameSet(int iCells, int iModeShapeFrames, KRDataKRFInterface* pInterface,
                                zvl::ref<KRDatabase>* pDatabase, KRFrameSet* pFrameSet)
{
    // Before any frame exists (configuring drops the frames): render parts
    // take their effects from the factories it makes.
    zvl::OpenGLCapabilities capabilities;
    capabilities.setSupportsShaderBasedPipeline(true);
    pFrameSet->ConfigureRenderingCapabilities(capabilities);
    const std::string path = ProcessTempFile("vizmodel-bench-" + std::to_string(iCells) + ".krfb");
    if (FileSize(path) <= 0)
    {
        WriteInChildProcess([&] { WriteHexGridModelFile(path, iCells, 1); });
        SyncFile(path);
    }
    KRStringArray asFiles;
    asFiles.AddGrow(KRString(path.c_str()));
    *pDatabase = new KRDatabase(pInterface);
    KRDatabase& database = **pDatabase;
    database.SetID(1);
    database.SetFilenames(asFiles);
    if (!database.Open(nullptr, nullptr))
        return false;
    pFrameSet->SetDatabase(&database);
    KRFrameGenerator* pGenerator = pFrameSet->GetGenerator();
    KRIntArray aiStates;
    aiStates.AddGrow(1);
    pGenerator->SetStateIDs(aiStates);
    const KRDatabaseMetaData& metaData = *database.GetMetaData();
    pGenerator->SetFEMModelIDs(metaData.GetStates().GetByID(1)->GetModelIDs());
    if (iModeShapeFrames > 0)
    {
        pGenerator->SetDisplacementID(metaData.GetDisplacements().GetAt(0)->GetID());
        pGenerator->SetNumModeShapeFrames(iModeShapeFrames);
    }
    if (!pGenerator->PopulateDataModel(nullptr, -1, false, nullptr) ||
        !pGenerator->SetupDisplayModelStructures(nullptr, -1, false, nullptr))
        return false;
    for (int p = 0; p < pFrameSet->GetNumParts(); ++p)
        pFrameSet->GetPartAttributes(p)->GetPartAttributes().SetVisible(true);
    return pFrameSet->GetNumFrames() == (iModeShapeFrames > 0 ? iModeShapeFrames : 1);
}

class DisplayGridModel
{
public:
    explicit DisplayGridModel(int iCells) : m_iCells(iCells)
    {
        DisplayGridQueryInterface* pInterface = new DisplayGridQueryInterface;
        pInterface->pFrameSet = m_frameSet.p();
        const KRDatabaseMetaData* pMetaData = nullptr;
        if (!OpenHexGridFrameSet(iCells, 0, pInterface, &m_database, m_frameSet.p()) ||
            !m_frameSet->GetGenerator()->UpdateVizModel(0, nullptr, false) ||
            !(pMetaData = m_database->GetMetaData()) || pMetaData->GetScalars().GetSize() < 1)
            return;
        const KRDatabaseMetaData& metaData = *pMetaData;
        m_scalarID = KRResultID(metaData.GetScalars().GetAt(0)->GetID(), -1);
        KRDataState* pState = m_database->GetStateByID(1);
        if (!pState || !KRBulkCalculation(m_frameSet.p(), 0).makeSureResultIsLoaded(KRFEM_RESTYPE_SCALAR, m_scalarID))
            return;
        KRDataPartScalarResult* pScalar = pState->GetScalarPart(Part().GetID(), m_scalarID);
        KRRealArray afField;
        zvl::ref<KRNodes> sphereNodes(MakeSphereFieldNodes(iCells, &afField));
        if (!pScalar || pScalar->GetNumResults() != afField.GetNumItems())
            return;
        pScalar->CopyResults(afField);
        m_bReady = true;
    }
    ~DisplayGridModel()
    {
        m_frameSet->SetNumFrames(0);
        m_frameSet->SetDatabase(nullptr);
    }

    bool Ready() const { return m_bReady; }
    int Cells() const { return m_iCells; }
    KRFrameSet& FrameSet() { return *m_frameSet; }
    KRDatabase& Database() { return *m_database; }
    KRPart& Part() { return *m_frameSet->GetFrame(0)->GetPart(0); }
    KRDataFEMElements& Block() { return *Part().GetDataPart()->GetElements(); }
    KRResultID ScalarID() const { return m_scalarID; }

private:
    int m_iCells;
    zvl::ref<KRDatabase> m_database;
    zvl::ref<KRFrameSet> m_frameSet = new KRFrameSet;
    KRResultID m_scalarID;
    bool m_bReady = false;
};

} // namespace krbench
