// Fuzz harness of the KRFx data interface over whole archives: the archive is
// opened from memory with the first case and with the ID of each listed case,
// and through a file name carrying a case ID (written to a temporary file);
// every listed database is made the active one, every case is made the
// current one, and every case's legacy property entry and view properties
// (with their textures) are read; the stored features, items and plots of
// the current case are read and its stored items registered in feature
// managers. The password
// "fuzz" opens the encrypted seeds. Then a database opens the file through
// the interface (Open, GetMetaData) and loads the first states and the last
// with every result kind (derived ones too; each kind alone when the whole
// request fails), transformations and sets, queries values with and without
// a geometry (sub-indices that do not fit included) and asks for ranges.
//
// Assertions continue, as in a host that does not stop on them (see
// KRFFuzzFiles.h).
//
// The harness drops the results of the calls it drives (cast to void): on
// hostile input any of them may fail, and what is looked for is a crash, a
// leak or a failed assertion, not an answer.

#include "KRFxFuzzInput.h"
#include "KRFFuzzStateRequest.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "KRFxInterface/KRODataKRFxInterface.h"
#include "DataModel/KRODataValueCollection.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROError.h"
#include "DataModel/KROFEMGeometryItem.h"
#include "Database/KROFEMQuerySpec.h"
#include "DataModel/KROImageCollection.h"
#include "Database/KROStateSpec.h"
#include "KRFx/KROKRFxAccess.h"
#include "Features/KROCutPlaneManager.h"
#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KROCutSurfaceParameters.h"
#include "DataModel/KROCutplaneGrid.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KROIntArray.h"
#include "Features/KROIsoSurfaceManager.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "Features/KROIsoVolumeManager.h"
#include "DataModel/KROIsoVolumeParameters.h"
#include "KRFxBlocks/KROKRFxPrecomputedCuttingPlaneBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedItemBlock.h"
#include "Algorithms/KROParticleTraceData.h"
#include "Algorithms/KROParticleTraceParameters.h"
#include "KRFx/KROKRFxInfoCase.h"
#include "KRFx/KROKRFxInfoDatabase.h"
#include "KRFxProperties/KROKRFxLegacyPropertyConverter.h"
#include "KRFx/KROKRFxZipMemFile.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "Foundation/KRORange.h"
#include "Foundation/KROResultIDArray.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlPropertySetCollection.h"
#include "zvlRef.h"
#include "zvlString.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The IDs of the first listed cases and databases, read with the archive
// layer alone.
void KRFxIfFuzzListIDs(const KRFxZipMemFile* pMemFile, std::vector<int>* paiCases, std::vector<int>* paiDatabases)
{
    KRFxAccess access;
    if (!access.Open(pMemFile, KR_ZIP_OPEN_READ_ONLY)) return;
    static_cast<void>(access.SetPassword(KRString(L"fuzz")));
    int iNum = 0;
    if (access.GetNumCases(&iNum))
    {
        for (int i = 0; i < iNum && i < 4; ++i)
        {
            KRFxInfoCase info;
            if (access.GetCase(i, &info)) paiCases->push_back(info.m_iID);
        }
    }
    if (access.GetNumDatabases(&iNum))
    {
        for (int i = 0; i < iNum && i < 4; ++i)
        {
            KRFxInfoDatabase info;
            if (access.GetDatabase(i, &info)) paiDatabases->push_back(info.m_iID);
        }
    }
    static_cast<void>(access.Close());
}

// Whether each listed case has view properties, then the properties with the
// images they name.
void KRFxIfFuzzCaseProperties(KRDataKRFxInterface& krfx, const std::vector<int>& aiCases)
{
    for (int iID : aiCases)
    {
        static_cast<void>(krfx.HasProperties(iID));
        zvl::ref<zvl::PropertySetCollection> sets(new zvl::PropertySetCollection);
        zvl::ref<KRImageCollection> images(new KRImageCollection);
        static_cast<void>(krfx.GetCaseProperties(iID, sets.p(), images.p()));
    }
}

// Each listed case's legacy properties prepared for display, then converted
// into property sets over the meta data of the open database.
void KRFxIfFuzzLegacyCaseProperties(KRDataKRFxInterface& krfx, const std::vector<int>& aiCases)
{
    KRDatabaseMetaData metaData;
    static_cast<void>(krfx.GetMetaData(&metaData, nullptr, nullptr));
    for (int iID : aiCases)
    {
        zvl::ref<KRLegacyPropertyGroupAPI> groups(new KRLegacyPropertyGroupAPI);
        zvl::ref<KRImageCollection> images(new KRImageCollection);
        if (krfx.GetLegacyCaseProperties(iID, groups.p(), images.p()))
            KRFxLegacyPropertyConverter(*groups, metaData).convertToKRFx3Properties();
    }
}

// Every stored feature, trace, item and plot of the current case: feature
// IDs and state IDs found through the blocks of the small IDs seeds use.
void KRFxIfFuzzStoredFeatures(KRDataKRFxInterface& krfx)
{
    static_cast<void>(krfx.IsDisplayModelOnly());
    static_cast<void>(krfx.HasPrecomputedCuttingPlanes());
    static_cast<void>(krfx.HasPrecomputedIsosurfaces());
    static_cast<void>(krfx.HasPrecomputedIsovolumes());
    std::vector<int> aiStates = {-1, 0, 1, 2};
    // IDs from 0: parameters refuse a negative one as misuse.
    for (int iID = 0; iID < 6; ++iID)
    {
        if (const KRFxPrecomputedCuttingPlaneBlock* pBlock = krfx.GetPrecomputedCuttingPlaneBlock(iID, nullptr))
        {
            for (int s = 0; s < pBlock->GetNumStates() && s < 4; ++s)
                if (pBlock->GetState(s)) aiStates.push_back(pBlock->GetState(s)->iStateID);
        }
        for (KRFxPrecomputedType eType : {KRFX_PRECOMPUTED_CUTPLANE, KRFX_PRECOMPUTED_CUTSURFACE})
        {
            const KRFxPrecomputedItemBlock* pItem = krfx.GetPrecomputedItemBlock(eType, iID);
            for (int s = 0; pItem && s < pItem->GetNumStates() && s < 4; ++s)
                if (pItem->GetState(s)) aiStates.push_back(pItem->GetState(s)->iStateID);
        }
    }
    KRError error;
    // IDs from 0: parameters refuse a negative one as misuse.
    for (int iID = 0; iID < 6; ++iID)
    {
        KRCutPlaneParameters plane;
        plane.SetID(iID);
        KRIsoSurfaceParameters surface;
        surface.SetID(iID);
        KRIsoVolumeParameters volume;
        volume.SetID(iID);
        KRCutSurfaceParameters cut;
        cut.SetID(iID);
        for (int iStateID : aiStates)
        {
            KRFeatureExtractionResultPtrArray results;
            KRCutPlaneGrid* pGrid = nullptr;
            static_cast<void>(krfx.GetCutPlane(plane, iStateID, &results, &pGrid, nullptr, &error));
            delete pGrid;
            static_cast<void>(krfx.GetIsoSurface(surface, iStateID, &results, nullptr, &error));
            static_cast<void>(krfx.GetIsoVolume(volume, iStateID, &results, nullptr, &error));
            for (int i = 0; i < results.GetSize(); ++i) delete results[i];
            KRDataPartScalarResult fringes;
            KRDataPartVectorResult vectors;
            KRCutSurfaceResult result;
            result.pFringes = &fringes;
            result.pVectors = &vectors;
            static_cast<void>(krfx.GetCutSurface(cut, iStateID, &result, nullptr, &error));
        }
    }
    const KRIntArray aiGroups = krfx.GetPrecomputedParticleTraceIDs();
    const KRParticleTraceParameters traceParameters;
    for (int g = 0; g < aiGroups.GetNumItems() && g < 4; ++g)
    {
        for (int iTrace = -1; iTrace < 3; ++iTrace)
        {
            for (int iStateID : aiStates)
            {
                zvl::ref<KRParticleTraceData> trace(new KRParticleTraceData);
                static_cast<void>(
                    krfx.GetParticleTrace(aiGroups[g], iTrace, traceParameters, iStateID, trace.p(), nullptr, &error));
            }
        }
    }
    for (int iPlot = -1; iPlot < krfx.GetNum2DPlots() && iPlot < 4; ++iPlot)
    {
        krfx.GetPlotName(iPlot);
        krfx.GetPlotVariableNamesY(iPlot);
        const int iNumVariables = krfx.GetPlotNumVariablesX(iPlot);
        KRFloatArray afValues;
        for (int v = 0; v < iNumVariables && v < 4; ++v) static_cast<void>(krfx.GetPlotValues(iPlot, v, &afValues));
    }
}

// The current case's stored items registered in fresh managers, twice over
// (the second time every ID is taken), and each registered plane's geometry
// asked for by its parameters.
void KRFxIfFuzzRegistrations(KRDataKRFxInterface& krfx)
{
    KRCutPlaneManager planes;
    KRIsoSurfaceManager surfaces;
    KRIsoVolumeManager volumes;
    for (int iPass = 0; iPass < 2; ++iPass)
    {
        krfx.AddPrecomputedCuttingPlanes(&planes);
        krfx.AddPrecomputedIsosurfaces(&surfaces);
        krfx.AddPrecomputedIsovolumes(&volumes);
    }
    for (int i = 0; i < planes.GetNumPlanes() && i < 4; ++i)
    {
        KRFeatureExtractionResultPtrArray results;
        KRCutPlaneGrid* pGrid = nullptr;
        if (const KRCutPlaneParameters* pParams = planes.GetParameters(i))
            static_cast<void>(krfx.GetCutPlane(*pParams, 1, &results, &pGrid, nullptr, nullptr));
        delete pGrid;
        for (int r = 0; r < results.GetSize(); ++r) delete results[r];
    }
}

// Everything an open interface offers here, over the listed IDs.
void KRFxIfFuzzExercise(KRDataKRFxInterface& krfx, const std::vector<int>& aiCases,
                        const std::vector<int>& aiDatabases)
{
    krfx.GetCurrentCaseDescription();
    krfx.GetKRFxInfo();
    static_cast<void>(krfx.HasPreComputedFeatures());
    const int iNumCases = krfx.GetNumCases();
    for (int i = 0; i < iNumCases && i < 4; ++i)
    {
        KRFxInfoCase info;
        static_cast<void>(krfx.GetCase(i, &info));
    }
    bool bChanged = false;
    for (int iID : aiDatabases) static_cast<void>(krfx.SetActiveDatabase(iID, &bChanged));
    for (int iID : aiCases)
    {
        static_cast<void>(krfx.SetCurrentCaseID(iID, &bChanged));
        zvl::ref<KRLegacyPropertyGroupAPI> group(new KRLegacyPropertyGroupAPI);
        static_cast<void>(krfx.ReadLegacyPropertiesFromArchive(iID, group.p()));
    }
    KRFxIfFuzzCaseProperties(krfx, aiCases);
    KRFxIfFuzzLegacyCaseProperties(krfx, aiCases);
    KRFxIfFuzzStoredFeatures(krfx);
    KRFxIfFuzzRegistrations(krfx);
    static_cast<void>(krfx.HasPreComputedFeatures());
}

// States loaded per input: the first few and the last.
const int kKRFxIfFuzzFirstStates = 3;

// The range of the first and last result of a kind in the state.
void KRFxIfFuzzRanges(KRDataKRFxInterface& krfx, const KRDataResultInfoINPArray& aInfos, KRFEMResultType eType,
                      int iStateID)
{
    for (int i : {0, aInfos.GetSize() - 1})
    {
        if (i < 0 || i >= aInfos.GetSize()) continue;
        KRRealMinMax range;
        static_cast<void>(krfx.GetResultMinMax(eType, KRResultID(aInfos[i]->GetID(), -1), 0, iStateID, &range));
    }
}

// A database over the file: its meta data, then of the first states and
// the last every result, transformation and set (each kind alone when the
// whole request fails), queries with and without a geometry, and ranges.
void KRFxIfFuzzLoadStates(const std::string& path)
{
    KRDataKRFxInterface* pInterface = new KRDataKRFxInterface;
    pInterface->SetPassword(KRString(L"fuzz"));
    zvl::ref<KRDatabase> database(new KRDatabase(pInterface));
    database->SetID(1);
    KRStringArray asFiles;
    asFiles.AddGrow(KRZvlConvertApi::toKRString(zvl::String::fromUtf8(path.c_str())));
    database->SetFilenames(asFiles);
    KRError error;
    if (!database->Open(nullptr, &error)) return;
    const KRDatabaseMetaData* pMetaData = database->GetMetaData();
    if (!pMetaData) return;
    const krffuzz::StateRequest request(*pMetaData, 32, 8, true);
    const int iNumStates = pMetaData->GetStates().GetSize();
    std::vector<int> aiStates;
    for (int i = 0; i < iNumStates && i < kKRFxIfFuzzFirstStates; ++i)
        aiStates.push_back(pMetaData->GetStates()[i]->GetID());
    if (iNumStates > kKRFxIfFuzzFirstStates) aiStates.push_back(pMetaData->GetStates()[iNumStates - 1]->GetID());
    for (int iStateID : aiStates)
    {
        krffuzz::AddStateKindByKind(*database, iStateID, request, &error);
        KRFxIfFuzzRanges(*pInterface, pMetaData->GetScalars(), KRFEM_RESTYPE_SCALAR, iStateID);
        KRFxIfFuzzRanges(*pInterface, pMetaData->GetVectors(), KRFEM_RESTYPE_VECTOR, iStateID);
        KRFxIfFuzzRanges(*pInterface, pMetaData->GetTensors(), KRFEM_RESTYPE_TENSOR, iStateID);
        KRDataFEMModel* pModel = database->GetFEMModel(iStateID, 0);
        KRDataFEMGeometry* pGeometry = pModel ? pModel->GetGeometry() : nullptr;
        for (KRDataFEMGeometry* pQueryGeometry : {pGeometry, static_cast<KRDataFEMGeometry*>(nullptr)})
        {
            for (KRFEMResultMappingType eMapping : {KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_ELEMENT,
                                                   KRFEM_RESMAPPING_ELEMENT_NODES, KRFEM_RESMAPPING_ELEMENT_SURFACES})
                krffuzz::QueryItems(*pInterface, 0, pQueryGeometry, pMetaData->GetScalars(), KRFEM_RESTYPE_SCALAR,
                                    eMapping, iStateID, true);
            krffuzz::QueryItems(*pInterface, 0, pQueryGeometry, pMetaData->GetVectors(), KRFEM_RESTYPE_VECTOR,
                                KRFEM_RESMAPPING_NODES, iStateID, true);
            krffuzz::QueryItems(*pInterface, 0, pQueryGeometry, pMetaData->GetTensors(), KRFEM_RESTYPE_TENSOR,
                                KRFEM_RESMAPPING_ELEMENT_NODES, iStateID, true);
            krffuzz::QueryItems(*pInterface, 0, pQueryGeometry, pMetaData->GetDisplacements(),
                                KRFEM_RESTYPE_DISPLACEMENT, KRFEM_RESMAPPING_NODES, iStateID, true);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    krfxfuzz::SetupOnce();
    std::vector<unsigned char> bytes(data, data + size);
    zvl::ref<KRFxZipMemFile> memFile = krfxfuzz::MemFileOver(bytes);

    std::vector<int> aiCases;
    std::vector<int> aiDatabases;
    KRFxIfFuzzListIDs(memFile.p(), &aiCases, &aiDatabases);

    {
        KRDataKRFxInterface krfx;
        krfx.SetPassword(KRString(L"fuzz"));
        std::vector<int> aiOpenWith(1, -1);
        aiOpenWith.insert(aiOpenWith.end(), aiCases.begin(), aiCases.end());
        for (int iCaseID : aiOpenWith)
        {
            if (krfx.Open(memFile.p(), iCaseID, nullptr, nullptr)) KRFxIfFuzzExercise(krfx, aiCases, aiDatabases);
        }
        static_cast<void>(krfx.Close());
    }

    // Through a file name with the first listed case's ID.
    const std::string path = krffuzz::TempPath("krfx-interface") + ".krfx";
    if (krffuzz::WriteFile(path, std::vector<uint8_t>(data, data + size)))
    {
        KRDataKRFxInterface krfx;
        krfx.SetPassword(KRString(L"fuzz"));
        const std::string name = path + " | " + std::to_string(aiCases.empty() ? 1 : aiCases.front());
        KRStringArray asFiles;
        asFiles.AddGrow(KRZvlConvertApi::toKRString(zvl::String::fromUtf8(name.c_str())));
        if (krfx.Open(asFiles, nullptr, nullptr))
        {
            KRFxIfFuzzExercise(krfx, aiCases, aiDatabases);
            static_cast<void>(krfx.Reload());
        }
        static_cast<void>(krfx.Close());
        KRFxIfFuzzLoadStates(path);
        std::remove(path.c_str());
    }
    return 0;
}
