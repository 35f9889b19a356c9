// Seeds of KRFxDatabaseFuzz holding one block of each of the transformation,
// position, precomputed-feature, cross-section and 2D plot kinds, written by
// the block classes themselves in one data form.

#include "KRFxFeatureBlockSeeds.h"

#include "KRFxBlocks/KROKRFx2DPlotDataBlock.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFxBlocks/KROKRFxCrossSectionsBlock.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxPositionResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedCuttingPlaneBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsosurfaceBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsovolumeBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedItemBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedParticleTraceGroupBlock.h"
#include "KRFxBlocks/KROKRFxTransformationResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxTransformationResultsBlock.h"
#include "KRFx/KROKRFxZipMemFile.h"
#include "Foundation/KROUtils.h"

#include "zvlRef.h"
#include "zvlXmlDocument.h"

namespace {

// Works for any state type with a default constructor, an iStateID and an apParts list that takes
// precomputed item parts. The caller receives a bare pointer and has to hand it on to a block.
template <class TState>
TState* KRFxSeedFeatureState(int iStateID)
{
    TState* pState = new TState();
    pState->iStateID = iStateID;
    for (int p = 0; p < 2; ++p)
    {
        KRFxPrecomputedItemPart* pPart = new KRFxPrecomputedItemPart();
        pPart->m_iIFSBlockID = p;
        pPart->m_iNodeBlockID = p + 1;
        // Part 0 gets -1 for both result block IDs and part 1 gets 2 and 3, so each state holds a
        // part with and a part without positive result IDs.
        pPart->m_iFringesResultBlockID = p == 0 ? -1 : 2;
        pPart->m_iVectorResultBlockID = p == 0 ? -1 : 3;
        pState->apParts.Add(pPart);
    }
    return pState;
}

bool KRFxSeedFeatureBlocks(KRFxDatabase& db)
{
    zvl::ref<KRFxPositionResultValuesBlock> position = new KRFxPositionResultValuesBlock(&db, 1);
    position->SetDimension(3);
    position->SetMapToBlockID(1);
    // The blocks are sized before the setters below address items by index, and the dimension of 3
    // is set first, in line with the Set3DResult calls.
    position->Allocate(5);
    for (int i = 0; i < 5; ++i)
    {
        // The last argument, i / 2, gives 0, 0, 1, 1, 2 over the five items: two values shared by
        // a pair and one that stands alone. The three setters have to pass the same value for an
        // item.
        position->SetPosition(i, KRVectorFloat(static_cast<float>(i), 0.5f, -1.0f), i / 2);
        position->Set3DResult(i, KRVectorFloat(1.0f, static_cast<float>(i), 0.0f), i / 2);
        // The first item differs in type from the other four, so the block does not hold one
        // uniform vector type.
        position->SetVectorType(i, i == 0 ? KR_VECTORTYPE_SYMMETRIC_ARROW : KR_VECTORTYPE_ARROW, i / 2);
    }
    zvl::ref<KRFxPositionResultValuesBlock> scalars = new KRFxPositionResultValuesBlock(&db, 2);
    scalars->SetMapToBlockID(1);
    scalars->Allocate(3);
    for (int i = 0; i < 3; ++i)
    {
        // Here the last argument is i itself, so the three items get three different values,
        // unlike the pairs in the block above.
        scalars->SetPosition(i, KRVectorFloat(0.0f, 0.0f, static_cast<float>(i)), i);
        scalars->Set1DResult(i, 0.25f * static_cast<float>(i), i);
    }

    zvl::ref<KRFx2DPlotDataBlock> plot = new KRFx2DPlotDataBlock(&db, 1);
    plot->SetName(KRString(L"Plot"));
    KRFx2DPlotVariable* pVariable = new KRFx2DPlotVariable();
    pVariable->m_iID = 1;
    pVariable->m_sName = KRString(L"Time");
    for (int i = 0; i < 6; ++i) pVariable->m_afValues.AddGrow(0.1f * static_cast<float>(i));
    plot->AddVariable(pVariable);
    // A variable left as constructed follows the filled one, so the plot also holds an entry to
    // which no ID, name or value was given.
    plot->AddVariable(new KRFx2DPlotVariable());

    zvl::ref<KRFxCrossSectionsBlock> sections = new KRFxCrossSectionsBlock(&db, 1);
    KRFxCrossSectionData* pPipe = new KRFxCrossSectionData();
    pPipe->m_eType = KR_CROSSECTION_PIPE;
    // Names and values are parallel arrays, so each name is added together with its value:
    // position 0 is the outer diameter of 0.5, position 1 the thickness, set to the largest finite
    // float.
    pPipe->m_asParameterNames.AddGrow(KRString(L"OuterDiameter"));
    pPipe->m_afParameterValues.AddGrow(0.5f);
    pPipe->m_asParameterNames.AddGrow(KRString(L"Thickness"));
    pPipe->m_afParameterValues.AddGrow(3.4028235e38f);
    sections->Add(pPipe);
    sections->Add(new KRFxCrossSectionData());

    // Nothing is written until the four blocks are filled. The first failure ends the chain, and
    // the remaining kinds follow through the shared function.
    return position->WriteBlock() && scalars->WriteBlock() && plot->WriteBlock() && sections->WriteBlock() &&
           KRFxWriteTransformationAndPrecomputedBlocks(db);
}

} // namespace

bool KRFxWriteTransformationAndPrecomputedBlocks(KRFxDatabase& db)
{
    // The function adds blocks to a database that its caller has created, and leaves the table of
    // contents to that caller. The blocks are first set up, then written in one chain at the end.
    zvl::ref<KRFxTransformationResultValuesBlock> transformation = new KRFxTransformationResultValuesBlock(&db, 1);
    transformation->SetMapToBlockID(1);
    transformation->SetMapToBlockType(KRFX_BLOCK_ELEMENTS);

    zvl::ref<KRFxTransformationResultsBlock> transformations = new KRFxTransformationResultsBlock(&db, 1);
    transformations->SetName(KRString(L"Motion"));
    transformations->SetResultID(1);
    KRFxResultState* pTransformationState = new KRFxResultState();
    pTransformationState->iStateID = 1;
    // The state refers to values block 1, the ID of the transformation block above. A second
    // state, left as constructed, is added after it.
    pTransformationState->aiValuesBlockIDs.AddGrow(1);
    transformations->AddState(pTransformationState);
    transformations->AddState(new KRFxResultState());

    zvl::ref<KRFxPrecomputedParticleTraceGroupBlock> traces = new KRFxPrecomputedParticleTraceGroupBlock(&db, 1);
    traces->SetCaseID(1);
    traces->SetGroupID(2);
    KRFxPrecomputedParticleTraceGroupTrace* pTrace = new KRFxPrecomputedParticleTraceGroupTrace();
    pTrace->m_iPositionsBlockID = 1;
    pTrace->m_iTimeStampsBlockID = 2;
    // The outcome is kept for the final return, where it is tested first: if the trace is refused,
    // none of the blocks here is written.
    const bool bTraceAdded = traces->AddTrace(pTrace);

    zvl::ref<KRFxPrecomputedItemBlock> item = new KRFxPrecomputedItemBlock(&db, 1);
    item->SetItemType(KRFX_PRECOMPUTED_PARTICLETRACE);
    KRFxPrecomputedItemState* pItemState = KRFxSeedFeatureState<KRFxPrecomputedItemState>(1);
    pItemState->iTracePositionNodeBlockID = 1;
    item->AddState(pItemState);
    // The same class serves a second item type, so this block needs its own ID, 2. The trace item
    // sets a node block for positions, while this one sets a grid node block and a 2 by 2 grid.
    zvl::ref<KRFxPrecomputedItemBlock> cutItem = new KRFxPrecomputedItemBlock(&db, 2);
    cutItem->SetItemType(KRFX_PRECOMPUTED_CUTPLANE);
    // The state ID is -1 here and 1 in the other precomputed states, so both a negative and a
    // positive ID occur.
    KRFxPrecomputedItemState* pCutState = KRFxSeedFeatureState<KRFxPrecomputedItemState>(-1);
    pCutState->iGridNodeBlockID = 1;
    pCutState->iGridNumI = 2;
    pCutState->iGridNumJ = 2;
    cutItem->AddState(pCutState);

    zvl::ref<KRFxPrecomputedCuttingPlaneBlock> plane = new KRFxPrecomputedCuttingPlaneBlock(&db, 1);
    KRFxPrecomputedCuttingPlaneState* pPlaneState = KRFxSeedFeatureState<KRFxPrecomputedCuttingPlaneState>(1);
    pPlaneState->iGridNodeBlockID = 1;
    plane->AddState(pPlaneState);
    zvl::ref<KRFxPrecomputedIsosurfaceBlock> surface = new KRFxPrecomputedIsosurfaceBlock(&db, 1);
    surface->AddState(KRFxSeedFeatureState<KRFxPrecomputedIsosurfaceState>(1));
    zvl::ref<KRFxPrecomputedIsovolumeBlock> volume = new KRFxPrecomputedIsovolumeBlock(&db, 1);
    volume->SetTextureImageName(KRString(L"Texture.raw"));
    volume->AddState(KRFxSeedFeatureState<KRFxPrecomputedIsovolumeState>(1));

    return bTraceAdded && transformation->WriteBlock() && transformations->WriteBlock() && traces->WriteBlock() &&
           item->WriteBlock() && cutItem->WriteBlock() && plane->WriteBlock() && surface->WriteBlock() &&
           volume->WriteBlock();
}

namespace {

bool KRFxWriteFeatureBlockSeed(const std::string& path, bool bText)
{
    // The same fixed time goes into both data forms, so the export time does not vary between them
    // or between runs.
    const KRSystemTime time{2024, 5, 17, 10, 30, 0, 0};
    return KRFxWriteOneDatabaseSeed(path, bText, &time, L"Features", L"seed.odb", L"Feature blocks",
                                    KRFxSeedFeatureBlocks);
}

} // namespace

bool KRFxWriteOneDatabaseSeed(const std::string& path, bool bText, const KRSystemTime* pExportTime,
                              const wchar_t* pszName, const wchar_t* pszSource, const wchar_t* pszDescription,
                              bool (*pfnFill)(KRFxDatabase&))
{
    zvl::ref<KRFxZipMemFile> mem(new KRFxZipMemFile());
    KRFxAccess access;
    // Without an open archive there is nothing to fill or close, so this is the one early return;
    // later failures run on to Close.
    if (!access.Open(mem.p(), KR_ZIP_CREATE)) return false;
    bool bOk = access.WriteMainDocumentFile(
        *KRFxAccess::CreateMainDocument(KRString(L"KRFxDatabaseSeedWriter"), pExportTime));
    KRFxDatabase db(&access);
    bOk = bOk && db.Create(KRString(pszName), 1, KRString(pszSource), KRFEM_SIMULATION_STRUCTURAL,
                           KRFEM_SOLUTION_STATIC, KRString(pszDescription));
    // Set before pfnFill runs, because the fill function writes its blocks during that call.
    db.SetWriteASCIIDataFiles(bText);
    // The table of contents follows the fill so that the blocks exist by then. pfnFill must not be
    // null; it is called once the main document and the database have been created, and its
    // failure skips the table.
    bOk = bOk && pfnFill(db) && db.WriteTOC();
    bOk = access.Close() && bOk;
    // The file is saved after a successful Close and with no earlier failure, so a failed seed
    // does not replace a file from a previous run.
    return bOk && mem->Save(KRString(path.c_str()));
}

bool KRFxWriteFeatureBlockSeeds(const std::string& folder)
{
    // Both files get the same content from one fill function and differ in the data form. If the
    // binary one fails, the text one is not tried.
    return KRFxWriteFeatureBlockSeed(folder + "/feature-blocks-binary.krfx", false) &&
           KRFxWriteFeatureBlockSeed(folder + "/feature-blocks-text.krfx", true);
}
