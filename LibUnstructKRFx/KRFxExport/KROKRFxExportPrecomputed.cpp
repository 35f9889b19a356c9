// The precomputed features of a display-model-only case: a viewer of such a
// case has no element model to cut, so every visible cutting plane, cut
// surface, isosurface, isovolume and particle trace group is stored ready-
// made. Each becomes one block with a state record per frame; the pieces of
// a state (one per cut part) name ordinary node, face-set and values blocks
// of the same database by ID.
//
// Frames are brought up to date first (a frame never shown has computed no
// features yet). A piece names a values block only when one was written: a
// result without values leaves its ID at -1, and a failed write ends the
// export. The block-ID counters are copied at the start of each exporter
// and stored back only when it succeeds.

#include "KRFxExport/KROKRFxExport.h"

#include "Algorithms/KROFeatureExtractionResult.h"
#include "Foundation/KROIFS.h"
#include "Algorithms/KROParticleTraceData.h"
#include "Algorithms/KROParticleTraceParameters.h"
#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KROCutSurfaceParameters.h"
#include "DataModel/KROCutplaneGrid.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataState.h"
#include "DataModel/KRODataVectorResult.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "DataModel/KROIsoVolumeParameters.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayParts/KROPart.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "FeatureDisplay/KRODisplayCutSurface.h"
#include "FeatureDisplay/KRODisplayIsoSurface.h"
#include "FeatureDisplay/KRODisplayIsoVolume.h"
#include "FeatureDisplay/KRODisplayParticleTrace.h"
#include "FeatureDisplay/KROParticleTraceGroup.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Features/KROCutPlaneAttributes.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROCutSurfaceAttributes.h"
#include "Features/KROCutSurfaceManager.h"
#include "Features/KROIsoSurfaceAttributes.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeAttributes.h"
#include "Features/KROIsoVolumeManager.h"
#include "Foundation/KROBaseTypes.h"
#include "Foundation/KROProgress.h"
#include "Foundation/KRORange.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KROColorLegend.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedCuttingPlaneBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsosurfaceBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsovolumeBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedItemBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedParticleTraceGroupBlock.h"
#include "KRFxBlocks/KROKRFxResultValuesBlock.h"
#include "KRFxProperties/KROKRFxPropDef.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlPropertySet.h"
#include "zvlPropertySetCollection.h"
#include "zvlString.h"

#include <limits>
#include <memory>

// One exporter call: the copied counters, the shared piece writer.
class KRFxPrecomputedExporter
{
public:
    // Keeps only references and pointers to the caller's objects, so the exporter must not outlive
    // the call that builds it. The two counters are copies: blocks are numbered from these while
    // the writer's own values stay put until StoreCounters.
    KRFxPrecomputedExporter(KRFxExport& writer, KRFxDatabase* pDatabase, KRFrameSet* pFrameSet, int iCaseID,
                            KRProgress* pProgress)
        : m_writer(writer),
          m_pDatabase(pDatabase),
          m_pFrameSet(pFrameSet),
          m_iCaseID(iCaseID),
          m_pProgress(pProgress),
          m_iNextBlockID(writer.m_iNextBlockID),
          m_iNextValuesBlockID(writer.m_iNextResultValuesBlockID)
    {
    }
    // Called by the Export functions after a successful run. Left out on a failure, the writer's
    // two counters stand where they were before the exporter was made.
    void StoreCounters()
    {
        m_writer.m_iNextBlockID = m_iNextBlockID;
        m_writer.m_iNextResultValuesBlockID = m_iNextValuesBlockID;
    }
    // Drawn straight from the writer, unlike the two copied counters, so item block IDs taken
    // before a failure stay used up. Callers take one only after the visibility tests, which means
    // a hidden feature uses no item ID.
    int NextItemBlockID() { return m_writer.m_iNextPrecomputedItemBlockID++; }

    bool Cutplanes();
    bool CutSurfaces();
    // Isosurfaces and isovolumes alike.
    template <class TManager, class TBlock, class TState>
    bool IsoFeatures(TManager* pManager, const zvl::PropertySetCollection* pProperties);
    bool ParticleTraces();

private:
    // The fringes of a piece: none without mapped values, else a values
    // block recorded in the piece. pCrinklePart: the part of a crinkle cut.
    bool WritePieceFringes(const KRFeatureExtractionResult& result, const KRResultID& mapScalarID,
                           const KRPart* pCrinklePart, const KRDataPartScalarResult* pCrinkleScalars,
                           KRFxPrecomputedItemPart* pPiece);
    // Returns true without touching the piece when there is nothing to write; false means the
    // write itself failed and the export has to stop.
    bool WritePieceVectors(const KRFeatureExtractionResult& result, const KRResultID& mapVectorID,
                           KRFxPrecomputedItemPart* pPiece);
    // Geometry, fringes and vectors of one extraction result of an
    // isosurface or isovolume, into a new piece of the state.
    bool WriteIsoPiece(const KRFeatureExtractionResult& result, const KRResultID& mapScalarID,
                       const KRResultID& mapVectorID, KRFxPrecomputedPartsHolder* pState);
    // Writes the regular sample grid of a cutting plane as one node block plus up to three values
    // blocks, and records their IDs in the state. bVectors tells whether the grid vectors are
    // wanted.
    bool WriteGrid(const KRCutPlaneGrid& grid, bool bVectors, KRFxPrecomputedCuttingPlaneState* pState);
    void LogError(const char* pszMessage, const zvl::CodeLocation& location) const
    {
        m_writer.LogError(zvl::String(pszMessage), location);
    }
    // The state ID of a frame: its data state's, else its index plus 1.
    static int StateID(const KRFrame& frame, int iFrame)
    {
        // A data state ID of 0 counts as a real ID and is kept. Without one (negative), the first
        // frame, index 0, gets state 1 and the third, index 2, gets state 3.
        return frame.GetDataStateID() >= 0 ? frame.GetDataStateID() : iFrame + 1;
    }

    // The writer does the actual block writing and owns the lasting counters.
    KRFxExport& m_writer;
    KRFxDatabase* m_pDatabase;
    KRFrameSet* m_pFrameSet;
    int m_iCaseID;
    KRProgress* m_pProgress;
    // Next free number for geometry. A piece uses one number for both its node block and its face
    // set, so this moves on by one per piece, not per block.
    int m_iNextBlockID;
    // Next free number for values blocks, a separate sequence from the geometry numbers. It moves
    // on only after a block was written under it, or at the moment one is created for a trace.
    int m_iNextValuesBlockID;
};

namespace {

// A double as a float; beyond the float range (undefined values among them)
// an infinity of its sign.
float KRPrecompToFloat(double d)
{
    // The limit is the largest finite float. Converting a double beyond the float range is
    // undefined behaviour in C++, so such values must be caught before the cast: 1e39 becomes
    // +infinity and -1e39 becomes -infinity, while the limit itself still casts. A NaN fails both
    // comparisons and passes through the cast as NaN.
    if (d > 3.4028234663852886e38) return std::numeric_limits<float>::infinity();
    if (d < -3.4028234663852886e38) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// The vectors of a result for its own mapping, or null when it has none.
const KRVectorArray* KRPrecompVectors(const KRDataPartVectorResult* pVectors)
{
    // A result can be asked for vectors under a mapping, so it is asked with the one it reports
    // for itself. An empty array counts as no vectors, which lets callers use a single null test
    // before they spend a values block ID.
    const KRVectorArray* paVectors = pVectors ? pVectors->GetVectors(pVectors->GetResultMapping()) : nullptr;
    return paVectors && paVectors->GetNumItems() > 0 ? paVectors : nullptr;
}

} // namespace

bool KRFxPrecomputedExporter::WritePieceFringes(const KRFeatureExtractionResult& result, const KRResultID& mapScalarID,
                                                const KRPart* pCrinklePart,
                                                const KRDataPartScalarResult* pCrinkleScalars,
                                                KRFxPrecomputedItemPart* pPiece)
{
    // A piece without scalar data, or a feature with no scalar mapped (negative ID), is a normal
    // case: the piece keeps its unset fringes ID and the export goes on.
    if (!result.pDataScl || mapScalarID.iID < 0) return true;
    // The range handed to the writers comes from the legend of the mapped scalar in the frame set,
    // not from this one piece, so all pieces and frames of that scalar are written against the
    // same range.
    const KRColorLegend* pLegend = m_pFrameSet->GetColorLegend(KRLegendType(0), mapScalarID);
    if (!pLegend)
    {
        // Scalar data with no legend is an error, not a skipped piece: without the legend there is
        // no range to pass on.
        LogError("No color legend found for scalar result", ZVL_CODE_LOCATION);
        return false;
    }
    // Set by the writer call. Success with nothing written is possible, so the return value alone
    // can't decide whether the piece may name a block.
    bool bWritten = false;
    // A crinkle cut also needs the source part and its scalars, which the other call does without.
    // Both calls get the current values block ID and the face-set ID the piece already holds, so
    // the piece's geometry ID must be set before this method runs.
    const bool bOk =
        pCrinklePart ? m_writer.WriteCrinkleCutFeatureExtraction1DResults(m_pDatabase, pCrinklePart, pCrinkleScalars,
                                                                          &result, m_iNextValuesBlockID,
                                                                          pPiece->m_iIFSBlockID, pLegend->GetRange(),
                                                                          &bWritten)
                     : m_writer.WriteFeatureExtraction1DResults(m_pDatabase, &result, m_iNextValuesBlockID,
                                                                pPiece->m_iIFSBlockID, pLegend->GetRange(), &bWritten);
    if (!bOk) return false;
    // The counter moves only here. With the counter at 40 and nothing written, the piece names no
    // block and 40 goes to the next values block; had it been written, the piece would hold 40 and
    // the next block would get 41.
    if (bWritten)
    {
        pPiece->m_iFringesResultBlockID = m_iNextValuesBlockID++;
        // The mapping is recorded next to the ID because a reader of the piece needs both to know
        // what the values belong to.
        pPiece->m_eFringesResultMapping = result.pDataScl->GetResultMapping();
    }
    return true;
}

bool KRFxPrecomputedExporter::WritePieceVectors(const KRFeatureExtractionResult& result,
                                                const KRResultID& mapVectorID, KRFxPrecomputedItemPart* pPiece)
{
    // Write3DResults reports no written flag, so this test on KRPrecompVectors is what keeps a
    // piece from naming a values block for a result with no vectors.
    if (!result.pDataVec || mapVectorID.iID < 0 || !KRPrecompVectors(result.pDataVec)) return true;
    // Only the maximum is used below. It is asked of the frame set for the mapped vector result,
    // so the pieces of one result share the same maximum.
    KRRealMinMax range;
    m_pFrameSet->GetVectorMinMax(&range, mapVectorID);
    // Unshared vertices take the vector of the vertex they were copied
    // from (vectors per vertex only).
    KRIntArray aiOriginals;
    // Stays null for ordinary results, and then the vectors are written in their own order.
    // aiOriginals is declared in the same scope because this pointer must remain valid up to the
    // write below.
    const KRIntArray* paiOriginals = nullptr;
    const zvl::Array<unsigned int>* pOriginals = result.perVertexOriginalIndices.p();
    // Four conditions must hold: the vertices were split, the table of originals exists, it isn't
    // empty, and the vectors are per node. The size test guards the cast to int that Alloc needs.
    if (result.splittedVertexArray.notNull() && pOriginals && !pOriginals->empty() &&
        result.pDataVec->GetResultMapping() == KRFEM_RESMAPPING_NODES && pOriginals->size() <= 0x7fffffff)
    {
        // Converts the unsigned table to the signed one the writer takes. An index too large for
        // an int becomes -1 instead of wrapping to some other negative number: 0, 1, 1, 4294967295
        // turns into 0, 1, 1, -1.
        aiOriginals.Alloc(static_cast<int>(pOriginals->size()), -1, true);
        int* piOut = aiOriginals.GetDataPtr();
        for (size_t i = 0; i < pOriginals->size(); ++i)
            piOut[i] = (*pOriginals)[i] > 0x7fffffffu ? -1 : static_cast<int>((*pOriginals)[i]);
        paiOriginals = &aiOriginals;
    }
    if (!m_writer.Write3DResults(m_pDatabase, result.pDataVec, m_iNextValuesBlockID, pPiece->m_iIFSBlockID, range.max,
                                 paiOriginals, KRFEM_RESMAPPING_UNKNOWN))
        return false;
    // Reached only after a successful write, so the piece names a block that is in the database.
    pPiece->m_iVectorResultBlockID = m_iNextValuesBlockID++;
    return true;
}

bool KRFxPrecomputedExporter::WriteGrid(const KRCutPlaneGrid& grid, bool bVectors,
                                        KRFxPrecomputedCuttingPlaneState* pState)
{
    // Kept in a local because the node block, the values blocks that map to it and the state must
    // all name the same number. The counter itself moves on at the end of the method.
    const int iGridBlockID = m_iNextBlockID;
    pState->iGridNodeBlockID = iGridBlockID;
    pState->iGridNumI = grid.GetNumI();
    pState->iGridNumJ = grid.GetNumJ();
    // The nodes go out first; a failure here ends the method before a values block refers to them.
    zvl::ref<KRFxNodeBlock> nodes = new KRFxNodeBlock(m_pDatabase, iGridBlockID);
    nodes->SetNodesFromKRVectorArray(grid.GetNodes(), nullptr);
    if (!m_writer.WriteBlockOrLog(nodes.p(), ZVL_CODE_LOCATION)) return false;
    // The computed flags are sized by the node count, not by the length of the flag array, so
    // there is one entry for each grid point even when the array is shorter.
    const int iNumPoints = grid.GetNodes().GetNumItems();
    // Per point whether a value was computed there.
    const KRUbyteArray& aubComputed = grid.GetComputed();
    {
        // Written for every grid that gets here, unlike the scalars and vectors below, which
        // depend on the grid having them.
        zvl::ref<KRFxResultValuesBlock> computed = new KRFxResultValuesBlock(m_pDatabase, m_iNextValuesBlockID);
        computed->SetMapToBlockID(iGridBlockID);
        computed->SetDimension(1);
        // The values are then set by index, while the scalar block below is allocated with a
        // different last argument and filled by appending. Keep the argument and the way of
        // filling together.
        if (computed->Allocate(iNumPoints, false, true))
        {
            // Every index is below the count just allocated, which SetResult
            // always takes.
            for (int i = 0; i < iNumPoints; ++i)
                static_cast<void>(computed->SetResult(
                        i, i < aubComputed.GetNumItems() ? static_cast<float>(aubComputed.Get(i)) : 0.0f, -1));
        }
        if (!m_writer.WriteBlockOrLog(computed.p(), ZVL_CODE_LOCATION)) return false;
        pState->iGridComputedResultBlockID = m_iNextValuesBlockID++;
    }
    // A null array means the grid has no scalars, and the state then keeps its default scalar
    // block ID. An array that exists but is empty still gets a block, only without values.
    if (const KRRealArray* pafScalars = grid.GetScalars())
    {
        zvl::ref<KRFxResultValuesBlock> scalars = new KRFxResultValuesBlock(m_pDatabase, m_iNextValuesBlockID);
        scalars->SetMapToBlockID(iGridBlockID);
        scalars->SetDimension(1);
        const int iNum = pafScalars->GetNumItems();
        // Sized by the scalar array itself, not by the number of grid points.
        if (iNum > 0 && scalars->Allocate(iNum, false, false))
        {
            for (int i = 0; i < iNum; ++i)
            {
                (void)scalars->AddResult(KRPrecompToFloat(pafScalars->Get(i)), -1);
            }
        }
        if (!m_writer.WriteBlockOrLog(scalars.p(), ZVL_CODE_LOCATION)) return false;
        pState->iGridScalarResultBlockID = m_iNextValuesBlockID++;
    }
    // Needs both the data and the caller's wish to show grid vectors; otherwise no values block ID
    // is used.
    if (grid.GetVectors() && bVectors)
    {
        zvl::ref<KRFxResultValuesBlock> vectors = new KRFxResultValuesBlock(m_pDatabase, m_iNextValuesBlockID);
        vectors->SetMapToBlockID(iGridBlockID);
        vectors->SetDimension(3);
        // The block was made with three dimensions, all this call checks.
        static_cast<void>(vectors->SetResultsFromKRVectorArray(*grid.GetVectors(), nullptr));
        if (!m_writer.WriteBlockOrLog(vectors.p(), ZVL_CODE_LOCATION)) return false;
        pState->iGridVectorResultBlockID = m_iNextValuesBlockID++;
    }
    // The whole grid takes a single geometry number. Starting from 12 and values number 30 with
    // all data present, the nodes get 12, the flags 30, the scalars 31 and the vectors 32, and the
    // next piece starts at 13.
    ++m_iNextBlockID;
    return true;
}

// One item block per visible plane, one state per frame in it, one piece per extraction result in
// the state, and then the optional grid. The item block is written last, when the geometry and
// values blocks it names are already in the database.
bool KRFxPrecomputedExporter::Cutplanes()
{
    KRCutPlaneManager* pCPM = m_pFrameSet->GetCutPlaneManager();
    ZVL_ASSERT_AS(pCPM, "pCPM");
    if (!pCPM) return false;
    KRProgress::SafeSetMessage(m_pProgress, KRString(L"Exporting cutting planes..."));
    // Both the count and the frames come from the writer, so f is an index in the writer's
    // numbering of frames, not necessarily the one inside the frame set.
    const int iNumFrames = m_writer.GetNumFrames(m_pFrameSet);
    // The index p is used for the manager's attributes and parameters and also for the plane of
    // each frame. This rests on both lists being in the same order.
    for (int p = 0; p < pCPM->GetNumPlanes(); ++p)
    {
        const KRCutPlaneAttributes* pPlaneAttributes = pCPM->GetAttributes(p);
        const KRCutPlaneParameters* pParameters = pCPM->GetParameters(p);
        ZVL_ASSERT_AS(pPlaneAttributes && pParameters, "pPlaneAttributes && pParameters");
        // Left out before an item ID is drawn and before a frame is updated, so a hidden plane
        // costs nothing and leaves no gap in the item block IDs.
        if (!pPlaneAttributes || !pParameters || !pPlaneAttributes->GetVisible()) continue;
        const KRCutPlaneAttributes& attributes = *pPlaneAttributes;
        zvl::ref<KRFxPrecomputedCuttingPlaneBlock> block =
            new KRFxPrecomputedCuttingPlaneBlock(m_pDatabase, NextItemBlockID());
        // These settings hold for the plane in all frames; whatever differs from frame to frame
        // goes into the states.
        block->SetCaseID(m_iCaseID);
        block->SetCuttingPlaneID(pParameters->GetID());
        block->SetPoint(pParameters->GetPos());
        block->SetNormal(pParameters->GetNormal());
        block->SetMapScalarResultID(pParameters->GetMapScalarID().iID);
        block->SetMapVectorResultID(pParameters->GetMapVectorID().iID);
        block->SetGridSpacing(static_cast<float>(pParameters->GetGridSpacing()));
        block->SetShowSurface(attributes.GetShowSurface());
        block->SetSurfaceColor(attributes.GetColor());
        block->SetOpacity(attributes.GetOpacity());
        block->SetSpecularIntensity(attributes.GetSpecularIntensity());
        block->SetUseClipping(attributes.GetUseClipping());
        block->SetGridLinesVisible(attributes.GetShowRegGridLines());
        block->SetDrawStyle(attributes.GetDrawStyleAsString());
        for (int f = 0; f < iNumFrames; ++f)
        {
            KRFrame* pFrame = m_writer.GetFrame(m_pFrameSet, f);
            ZVL_ASSERT_AS(pFrame, "pFrame");
            if (!pFrame) return false;
            // The update takes the parameters of the frame set that the frame belongs to, found
            // through its parent, and not those of m_pFrameSet. A frame without a parent can't be
            // updated, which ends the export.
            const KRCutPlaneManager* pOwnManager = pFrame->GetParent() ? pFrame->GetParent()->GetCutPlaneManager() : nullptr;
            ZVL_ASSERT_AS(pOwnManager, "papParameters");
            if (!pOwnManager) return false;
            (void)pFrame->UpdateCutPlanes(pOwnManager->GetParameterArray(), false, m_pProgress);
            // Fetched after the update call, so that the plane read here is the one computed for
            // the current parameters.
            const KRDisplayCutPlane* pPlane = pFrame->GetCutPlane(p);
            ZVL_ASSERT_AS(pPlane, "pPlane");
            if (!pPlane) return false;
            // Added to the block first and filled afterwards through the same pointer, so the code
            // relies on the block keeping this very object. The same pattern is used for the
            // pieces.
            auto* pState = new KRFxPrecomputedCuttingPlaneState;
            pState->iStateID = StateID(*pFrame, f);
            block->AddState(pState);
            for (int r = 0; r < pPlane->GetNumFeatureExtractionResults(); ++r)
            {
                const KRFeatureExtractionResult* pResult = pPlane->GetFeatureExtractionResults(r);
                // A missing result is passed over and leaves no piece, so the number of pieces can
                // be smaller than the number of results.
                if (!pResult) continue;
                auto* pPiece = new KRFxPrecomputedItemPart;
                pState->apParts.Add(pPiece);
                // Node block and face set get the same number. The IDs are set before anything is
                // written because WritePieceFringes and WritePieceVectors read the face-set ID
                // from the piece.
                pPiece->m_iIFSBlockID = m_iNextBlockID;
                pPiece->m_iNodeBlockID = m_iNextBlockID;
                // The plane's own colour is the starting value, and it also remains when the
                // attributes of the source part can't be found below.
                pPiece->m_color = attributes.GetColor();
                if (attributes.GetUseSourcePartColor())
                {
                    // The colour is looked up by part index, whereas the crinkle code below finds
                    // its part by instance ID. The two keys are not interchangeable.
                    const KRFrameSetPartAttributes* pAttr = m_pFrameSet->GetPartAttributes(pResult->partIndex);
                    ZVL_ASSERT_AS(pAttr, "pAttr");
                    if (pAttr) pPiece->m_color = KRByteColor(pAttr->GetMaterial().GetColor());
                }
                // A crinkle cut is recognised by its list of source elements: a list that is
                // missing or empty means an ordinary flat cut.
                const bool bCrinkle =
                    pResult->crinkleCutSourceElementIndices.notNull() && !pResult->crinkleCutSourceElementIndices->empty();
                // Stays null for an ordinary cut, and that null is also what makes
                // WritePieceFringes choose the ordinary writer later on. For a crinkle cut a
                // missing part ends the export, as both its geometry and its fringes are built
                // from the part.
                const KRPart* krPart = bCrinkle ? pFrame->GetPartByID(pResult->partInstanceID) : nullptr;
                ZVL_ASSERT_AS(!bCrinkle || krPart, "krPart");
                if (bCrinkle && !krPart) return false;
                const bool bGeometry =
                    bCrinkle ? m_writer.WriteCrinkleCutFeatureExtractionGeometry(m_pDatabase, krPart, pResult,
                                                                                  m_iNextBlockID)
                             : m_writer.WriteFeatureExtractionGeometry(m_pDatabase, pResult, m_iNextBlockID);
                if (!bGeometry) return false;
                const KRDataState* pDataState = pFrame->GetDataState();
                // The scalars of the source part, needed for crinkle cuts only. They are null for
                // an ordinary cut or a frame without a data state.
                const KRDataPartScalarResult* pCrinkleScalars =
                    krPart && pDataState ? pDataState->GetScalarPart(krPart->GetID(), pParameters->GetMapScalarID())
                                         : nullptr;
                if (!WritePieceFringes(*pResult, pParameters->GetMapScalarID(), krPart, pCrinkleScalars, pPiece))
                    return false;
                // Vectors are written only when the plane shows them. Fringes have no such switch
                // and depend on the mapped scalar alone.
                if (attributes.GetShowVectors() && !WritePieceVectors(*pResult, pParameters->GetMapVectorID(), pPiece))
                    return false;
                // One step per piece, however many values blocks it needed. With the counter at
                // 10, two pieces take 10 and 11 and a grid that follows takes 12.
                ++m_iNextBlockID;
            }
            const KRCutPlaneGrid* pGrid = pPlane->GetGrid();
            // The grid follows the pieces and draws from the same counters. A missing grid or one
            // without nodes is skipped, and the grid IDs in the state keep their defaults.
            if (pGrid && pGrid->GetNodes().GetNumItems() > 0 &&
                !WriteGrid(*pGrid, attributes.GetShowRegGridVectors(), pState))
                return false;
        }
        if (!m_writer.WriteBlockOrLog(block.p(), ZVL_CODE_LOCATION)) return false;
    }
    return true;
}

// Follows the same plan as Cutplanes, but a state here has exactly one piece, and its geometry
// comes from the surface parameters instead of the extraction result. Only the fringes and vectors
// are taken from the result.
bool KRFxPrecomputedExporter::CutSurfaces()
{
    KRCutSurfaceManager* pCSM = m_pFrameSet->GetCutSurfaceManager();
    ZVL_ASSERT_AS(pCSM, "pCSM");
    if (!pCSM) return false;
    KRProgress::SafeSetMessage(m_pProgress, KRString(L"Exporting cut surfaces..."));
    const int iNumFrames = m_writer.GetNumFrames(m_pFrameSet);
    for (int s = 0; s < pCSM->GetNumSurfaces(); ++s)
    {
        const KRCutSurfaceParameters* pParameters = pCSM->GetParameters(s);
        const KRCutSurfaceAttributes* pAttr = pCSM->GetAttributes(s);
        ZVL_ASSERT_AS(pParameters && pAttr, "pParameters && pAttr");
        // As with the planes, this test comes before the item ID is drawn, so hidden surfaces
        // leave no gap.
        if (!pParameters || !pAttr || !pAttr->GetVisible()) continue;
        zvl::ref<KRFxPrecomputedItemBlock> block = new KRFxPrecomputedItemBlock(m_pDatabase, NextItemBlockID());
        block->SetItemType(KRFX_PRECOMPUTED_CUTSURFACE);
        block->SetItemID(pCSM->GetID(s));
        block->SetCaseID(m_iCaseID);
        for (int f = 0; f < iNumFrames; ++f)
        {
            KRFrame* pFrame = m_writer.GetFrame(m_pFrameSet, f);
            ZVL_ASSERT_AS(pFrame, "pFrame");
            if (!pFrame) return false;
            // The parameters for the update belong to the frame's parent frame set, as in
            // Cutplanes.
            const KRCutSurfaceManager* pOwnManager =
                pFrame->GetParent() ? pFrame->GetParent()->GetCutSurfaceManager() : nullptr;
            ZVL_ASSERT_AS(pOwnManager, "papParameters");
            if (!pOwnManager) return false;
            (void)pFrame->UpdateCutSurfaces(pOwnManager->GetParameterArray(), false, m_pProgress);
            const KRDisplayCutSurface* pCutSurf = pFrame->GetCutSurface(s);
            ZVL_ASSERT_AS(pCutSurf, "pCutSurf");
            if (!pCutSurf) return false;
            auto* pState = new KRFxPrecomputedItemState;
            pState->iStateID = StateID(*pFrame, f);
            block->AddState(pState);
            // Held by reference into the display surface of this frame, so it must not be used
            // after the loop has moved on to another frame.
            const KRFeatureExtractionResult& result = pCutSurf->GetFeatureExtractionResults();
            auto* pPiece = new KRFxPrecomputedItemPart;
            pState->apParts.Add(pPiece);
            pPiece->m_iIFSBlockID = m_iNextBlockID;
            pPiece->m_iNodeBlockID = m_iNextBlockID;
            // The surface itself, written again for every frame.
            if (!m_writer.WriteNodes(m_pDatabase, pParameters->GetNodes(), m_iNextBlockID, nullptr, nullptr) ||
                !m_writer.WriteIndexedFaceSet(m_pDatabase, pParameters->GetIFS(), m_iNextBlockID, nullptr))
                return false;
            // The legend test and the written flag work as in WritePieceFringes. That method isn't
            // used because the values here go through Write1DResults directly, without an
            // extraction result.
            if (result.pDataScl && pParameters->GetMapScalarID().iID >= 0)
            {
                const KRColorLegend* pLegend = m_pFrameSet->GetColorLegend(KRLegendType(0), pParameters->GetMapScalarID());
                if (!pLegend)
                {
                    LogError("No color legend found for scalar result", ZVL_CODE_LOCATION);
                    return false;
                }
                bool bWritten = false;
                if (!m_writer.Write1DResults(m_pDatabase, result.pDataScl, m_iNextValuesBlockID, m_iNextBlockID,
                                             pLegend->GetRange(), nullptr, KRFEM_RESMAPPING_UNKNOWN, &bWritten))
                    return false;
                if (bWritten)
                {
                    pPiece->m_iFringesResultBlockID = m_iNextValuesBlockID++;
                    pPiece->m_eFringesResultMapping = result.pDataScl->GetResultMapping();
                }
            }
            if (result.pDataVec && pParameters->GetMapVectorID().iID >= 0 && KRPrecompVectors(result.pDataVec))
            {
                KRRealMinMax range;
                m_pFrameSet->GetVectorMinMax(&range, pParameters->GetMapVectorID());
                // No table of original vertices is passed: the nodes were written just as the
                // parameters hold them, with no vertices split.
                if (!m_writer.Write3DResults(m_pDatabase, result.pDataVec, m_iNextValuesBlockID, m_iNextBlockID,
                                             range.max, nullptr, KRFEM_RESMAPPING_UNKNOWN))
                    return false;
                pPiece->m_iVectorResultBlockID = m_iNextValuesBlockID++;
            }
            // The geometry is numbered anew for each frame: a surface with three frames, starting
            // at 20, uses 20, 21 and 22.
            ++m_iNextBlockID;
        }
        if (!m_writer.WriteBlockOrLog(block.p(), ZVL_CODE_LOCATION)) return false;
    }
    return true;
}

// Relies on the short-circuit order below: geometry, then fringes, then vectors, with the first
// failure skipping the rest. The piece joins the state before anything is written, which does no
// harm since a failure drops the whole item block unwritten.
bool KRFxPrecomputedExporter::WriteIsoPiece(const KRFeatureExtractionResult& result, const KRResultID& mapScalarID,
                                            const KRResultID& mapVectorID, KRFxPrecomputedPartsHolder* pState)
{
    auto* pPiece = new KRFxPrecomputedItemPart;
    pState->apParts.Add(pPiece);
    pPiece->m_iIFSBlockID = m_iNextBlockID;
    pPiece->m_iNodeBlockID = m_iNextBlockID;
    // The two nulls stand for the crinkle part and its scalars, so fringes take the ordinary path.
    // Vectors are written whenever they are mapped and present; there is no show-vectors test as
    // for cutting planes.
    if (!m_writer.WriteFeatureExtractionGeometry(m_pDatabase, &result, m_iNextBlockID) ||
        !WritePieceFringes(result, mapScalarID, nullptr, nullptr, pPiece) ||
        !WritePieceVectors(result, mapVectorID, pPiece))
        return false;
    ++m_iNextBlockID;
    return true;
}

namespace {

// The block settings that isosurfaces and isovolumes do not share.
void KRPrecompSetup(KRFxPrecomputedIsosurfaceBlock* pBlock, const KRIsoSurfaceParameters& parameters,
                    const KRIsoSurfaceAttributes& attributes, const zvl::PropertySetCollection*)
{
    pBlock->SetIsosurfaceID(parameters.GetID());
    pBlock->SetIsoValue(parameters.GetIsoScalarValue());
    pBlock->SetShowSurface(attributes.GetShowSurface());
}

void KRPrecompSetup(KRFxPrecomputedIsovolumeBlock* pBlock, const KRIsoVolumeParameters& parameters,
                    const KRIsoVolumeAttributes& attributes, const zvl::PropertySetCollection* pProperties)
{
    // An isovolume is bounded by two values where an isosurface has one, hence the separate
    // minimum and maximum.
    pBlock->SetIsovolumeID(parameters.GetID());
    pBlock->SetMinIsoValue(parameters.GetMinIsoScalarValue());
    pBlock->SetMaxIsoValue(parameters.GetMaxIsoScalarValue());
    pBlock->SetShowVolume(attributes.GetShowVolume());
    // Every isovolume set applies to every isovolume: the last texture name
    // wins.
    const zvl::String sClass(KRFxPC_Isovolume::classType());
    const zvl::String sKey(KRFxPC_Isovolume::TEXTURE_IMAGE_NAME.keyword());
    // A null collection ends the loop at once, so callers without properties may pass null.
    for (size_t i = 0; pProperties && i < pProperties->count(); ++i)
    {
        const zvl::PropertySet* propSet = pProperties->propertySet(i);
        ZVL_ASSERT_AS(propSet, "propSet");
        // Sets of other classes may be mixed into the same collection; they are skipped, not
        // treated as errors.
        if (!propSet || propSet->classType() != sClass) continue;
        const zvl::Variant name = propSet->value(sKey);
        // A set that doesn't give a texture name leaves the block as it is, including a name taken
        // from an earlier set.
        if (!name.isValid()) continue;
        pBlock->SetTextureImageName(KRZvlConvertApi::toKRString(name.getString()));
        // Taken from the display attributes, but applied only together with a texture name:
        // without a texture the block keeps its default for this setting.
        pBlock->SetTextureEnvironmentMapping(attributes.GetEnvironmentMapping());
    }
}

// Gives the update and the lookup one name for both feature kinds. k is the index in the manager,
// and the caller checks the returned pointer for null.
KRDisplayIsoSurface* KRPrecompDisplay(KRFrame* pFrame, const KRIsoSurfaceManager* pManager, int k,
                                      KRProgress* pProgress)
{
    (void)pFrame->UpdateIsoSurfaces(pManager->GetParameterArray(), false, pProgress);
    return pFrame->GetIsoSurface(k);
}

KRDisplayIsoVolume* KRPrecompDisplay(KRFrame* pFrame, const KRIsoVolumeManager* pManager, int k, KRProgress* pProgress)
{
    (void)pFrame->UpdateIsoVolumes(pManager->GetParameterArray(), false, pProgress);
    return pFrame->GetIsoVolume(k);
}

// The two managers name their count differently; these overloads let the shared loop ask either
// one.
int KRPrecompCount(const KRIsoSurfaceManager* pManager)
{
    return pManager->GetNumSurfaces();
}

int KRPrecompCount(const KRIsoVolumeManager* pManager)
{
    return pManager->GetNumVolumes();
}

// The second argument is never read. Its type alone selects the overload, so that IsoFeatures gets
// back the same kind of manager it was given.
const KRIsoSurfaceManager* KRPrecompOwnManager(const KRFrameSet& frameSet, const KRIsoSurfaceManager*)
{
    return frameSet.GetIsoSurfaceManager();
}

const KRIsoVolumeManager* KRPrecompOwnManager(const KRFrameSet& frameSet, const KRIsoVolumeManager*)
{
    return frameSet.GetIsoVolumeManager();
}

} // namespace

// The KRPrecomp overloads must stay declared above this template. They sit in an unnamed
// namespace, where argument-dependent lookup at instantiation wouldn't find them, so a later
// overload would not be seen.
template <class TManager, class TBlock, class TState>
bool KRFxPrecomputedExporter::IsoFeatures(TManager* pManager, const zvl::PropertySetCollection* pProperties)
{
    const int iNumFrames = m_writer.GetNumFrames(m_pFrameSet);
    // pManager is used without a test; ExportIsoSurfaces and ExportIsoVolumes have checked it for
    // null before they call.
    for (int k = 0; k < KRPrecompCount(pManager); ++k)
    {
        const auto* pParameters = pManager->GetParameters(k);
        const auto* pAttr = pManager->GetAttributes(k);
        ZVL_ASSERT_AS(pParameters && pAttr, "pParameters && pAttr");
        if (!pParameters || !pAttr || !pAttr->GetVisible()) continue;
        zvl::ref<TBlock> block = new TBlock(m_pDatabase, NextItemBlockID());
        block->SetCaseID(m_iCaseID);
        block->SetIsoScalarResultId(pParameters->GetIsoScalarID().iID);
        block->SetMapScalarResultId(pParameters->GetMapScalarID().iID);
        block->SetMapVectorResultId(pParameters->GetMapVectorID().iID);
        block->SetSurfaceColor(pAttr->GetColor());
        block->SetOpacity(pAttr->GetOpacity());
        block->SetSpecularIntensity(pAttr->GetSpecularIntensity());
        block->SetDrawStyle(pAttr->GetDrawStyleAsString());
        // The settings the two kinds share are made above; the block type picks the overload that
        // adds the rest.
        KRPrecompSetup(block.p(), *pParameters, *pAttr, pProperties);
        for (int f = 0; f < iNumFrames; ++f)
        {
            KRFrame* pFrame = m_writer.GetFrame(m_pFrameSet, f);
            ZVL_ASSERT_AS(pFrame, "pFrame");
            if (!pFrame) return false;
            // Here pManager serves as a type tag only: the manager that comes back is the one of
            // the frame's parent.
            const TManager* pOwnManager =
                pFrame->GetParent() ? KRPrecompOwnManager(*pFrame->GetParent(), pManager) : nullptr;
            ZVL_ASSERT_AS(pOwnManager, "papParameters");
            if (!pOwnManager) return false;
            const auto* pIso = KRPrecompDisplay(pFrame, pOwnManager, k, m_pProgress);
            ZVL_ASSERT_AS(pIso, "pIso");
            if (!pIso) return false;
            auto* pState = new TState;
            pState->iStateID = StateID(*pFrame, f);
            block->AddState(pState);
            // A null result is skipped, while a failed piece ends the export. A state may end up
            // with no pieces, for instance when the iso value isn't reached in that frame, and it
            // is still part of the block.
            for (int r = 0; r < pIso->GetNumFeatureExtractionResults(); ++r)
            {
                const KRFeatureExtractionResult* pResult = pIso->GetFeatureExtractionResults(r);
                if (pResult &&
                    !WriteIsoPiece(*pResult, pParameters->GetMapScalarID(), pParameters->GetMapVectorID(), pState))
                    return false;
            }
        }
        if (!m_writer.WriteBlockOrLog(block.p(), ZVL_CODE_LOCATION)) return false;
    }
    return true;
}

// Works on one frame and has no states: each visible group becomes a block whose traces name a
// position block, a time block and, where scalars are mapped, a scalar block. ExportParticleTraces
// has made sure that the manager exists and has groups.
bool KRFxPrecomputedExporter::ParticleTraces()
{
    KRParticleTraceManager* pPTM = m_pFrameSet->GetParticleTraceManager();
    KRProgress::SafeSetMessage(m_pProgress, KRString(L"Exporting particle traces..."));
    (void)m_pFrameSet->UpdateParticleTraces(-1, false, m_pProgress);
    // The group block has no state records, so there is no place for a second frame; two or more
    // frames are reported as an error, and so is none.
    if (m_pFrameSet->GetNumFrames() != 1)
    {
        LogError("Particle trace export only supported for single frame configurations", ZVL_CODE_LOCATION);
        return false;
    }
    const KRFrame* pFrame = m_pFrameSet->GetFrame(0);
    ZVL_ASSERT_AS(pFrame, "pFrame");
    if (!pFrame) return false;
    // The frame holds the traces of all groups in one list, in group order. This is the running
    // index at which the next group starts.
    int iFirstTrace = 0;
    for (int g = 0; g < pPTM->GetNumGroups(); ++g)
    {
        const KRParticleTraceGroup* pGroup = pPTM->GetGroup(g);
        ZVL_ASSERT_AS(pGroup, "pGroup");
        if (!pGroup) continue;
        const int iGroupFirst = iFirstTrace;
        // Must be advanced before the visibility test below, because hidden groups have traces in
        // the frame's list too. With groups of 3, 2 and 4 traces and the second one hidden, the
        // third still starts at 5.
        iFirstTrace += pGroup->GetNumTraces();
        if (!pGroup->GetAttributes().GetShowTrace()) continue;
        zvl::ref<KRFxPrecomputedParticleTraceGroupBlock> block =
            new KRFxPrecomputedParticleTraceGroupBlock(m_pDatabase, NextItemBlockID());
        block->SetCaseID(m_iCaseID);
        block->SetGroupID(pGroup->GetID());
        block->SetVectorResultId(pGroup->GetVectorID().iID);
        block->SetMapScalarResultId(pGroup->GetMapScalarID().iID);
        for (int t = 0; t < pGroup->GetNumTraces(); ++t)
        {
            // Owned here until the block accepts it, so the early returns in this loop body free
            // it.
            std::unique_ptr<KRFxPrecomputedParticleTraceGroupTrace> trace(new KRFxPrecomputedParticleTraceGroupTrace);
            const KRDisplayParticleTrace* pDpyTrace = pFrame->GetParticleTrace(iGroupFirst + t);
            ZVL_ASSERT_AS(pDpyTrace, "pDpyTrace");
            // A trace without display object or data still goes into the block, with empty
            // positions and times, so the block keeps one entry per trace of the group.
            const KRParticleTraceData* pData = pDpyTrace ? pDpyTrace->GetData() : nullptr;
            // Positions: a node block, empty without data.
            trace->m_iPositionsBlockID = m_iNextBlockID;
            {
                // The ID recorded just above is the value the counter had before this increment;
                // the two have to stay in this order. Unlike the pieces of cuts, the number is
                // used up as soon as the block is made.
                zvl::ref<KRFxNodeBlock> positions = new KRFxNodeBlock(m_pDatabase, m_iNextBlockID++);
                if (pData && pData->GetPositionArray().GetNumItems() > 0)
                    positions->SetNodesFromKRVectorArray(pData->GetPositionArray(), nullptr);
                if (!m_writer.WriteBlockOrLog(positions.p(), ZVL_CODE_LOCATION)) return false;
            }
            // Times: a values block mapped to nothing, empty without data.
            trace->m_iTimeStampsBlockID = m_iNextValuesBlockID;
            {
                zvl::ref<KRFxResultValuesBlock> times = new KRFxResultValuesBlock(m_pDatabase, m_iNextValuesBlockID++);
                times->SetDimension(1);
                // The times may be absent although the positions are there; a null array then
                // counts as length 0.
                const KRRealArray* pafTimes = pData ? pData->GetTimeArray() : nullptr;
                const int iNum = pafTimes ? pafTimes->GetNumItems() : 0;
                if (iNum > 0 && times->Allocate(iNum, false, false))
                {
                    for (int i = 0; i < iNum; ++i)
                        (void)times->AddResult(KRPrecompToFloat(pafTimes->Get(i)), -1);
                }
                if (!m_writer.WriteBlockOrLog(times.p(), ZVL_CODE_LOCATION)) return false;
            }
            const KRRealArray* pafScalars = pData ? pData->GetMapScalarArray() : nullptr;
            // Scalars are optional, unlike positions and times: without the array there is no
            // block and the trace keeps its default scalar block ID.
            if (pafScalars)
            {
                trace->m_iMapScalarsBlockID = m_iNextValuesBlockID;
                zvl::ref<KRFxResultValuesBlock> scalars =
                    new KRFxResultValuesBlock(m_pDatabase, m_iNextValuesBlockID++);
                scalars->SetDimension(1);
                // A legend is looked up only when relative values are asked for. It belongs to the
                // scalar in the trace's own computed parameters, not to the one set on the group.
                // With no legend the values are written as they are, where WritePieceFringes would
                // fail.
                const KRColorLegend* pLegend =
                    m_writer.GetExportSettings()->m_bExportRelativeValues && pDpyTrace
                        ? m_pFrameSet->GetColorLegend(KRLegendType(0), pDpyTrace->GetComputedParameters().GetMapScalarID())
                        : nullptr;
                KRFloatRange range;
                if (pLegend) range.Set(static_cast<float>(pLegend->GetRange().min), static_cast<float>(pLegend->GetRange().max));
                const int iNum = pafScalars->GetNumItems();
                if (iNum > 0 && scalars->Allocate(iNum, false, false))
                {
                    for (int i = 0; i < iNum; ++i)
                    {
                        // Converted first and tested for undefined afterwards, so both the test
                        // and the scaling work on the float that is stored.
                        float fValue = KRPrecompToFloat(pafScalars->Get(i));
                        // Undefined values stay undefined.
                        if (pLegend && !KRIsUndefined(fValue)) fValue = range.GetRelativeValue(fValue);
                        (void)scalars->AddResult(fValue, -1);
                    }
                }
                if (!m_writer.WriteBlockOrLog(scalars.p(), ZVL_CODE_LOCATION)) return false;
            }
            // The block owns the trace once it is added.
            if (!block->AddTrace(trace.get())) return false;
            // Must follow the successful AddTrace: without it both the block and the pointer would
            // delete the trace.
            trace.release();
        }
        if (!m_writer.WriteBlockOrLog(block.p(), ZVL_CODE_LOCATION)) return false;
    }
    return true;
}

bool KRFxExport::ExportCutplanes(KRFxDatabase* pDatabase, KRFrameSet* pFrameSet, int iCaseID, KRProgress* pProgress)
{
    ZVL_ASSERT_AS(pFrameSet, "pFrameSet");
    if (!pDatabase || !pFrameSet) return false;
    KRFxPrecomputedExporter exporter(*this, pDatabase, pFrameSet, iCaseID, pProgress);
    // An early return skips StoreCounters and leaves the writer's two counters as they were. The
    // other Export functions below end in the same way.
    if (!exporter.Cutplanes()) return false;
    exporter.StoreCounters();
    return true;
}

bool KRFxExport::ExportCutSurfaces(KRFxDatabase* pDatabase, KRFrameSet* pFrameSet, int iCaseID, KRProgress* pProgress)
{
    ZVL_ASSERT_AS(pDatabase && pFrameSet, "pDatabase && pFrameSet");
    if (!pDatabase || !pFrameSet) return false;
    KRFxPrecomputedExporter exporter(*this, pDatabase, pFrameSet, iCaseID, pProgress);
    if (!exporter.CutSurfaces()) return false;
    exporter.StoreCounters();
    return true;
}

bool KRFxExport::ExportIsoSurfaces(KRFxDatabase* pDatabase, KRFrameSet* pFrameSet, int iCaseID, KRProgress* pProgress)
{
    ZVL_ASSERT_AS(pDatabase && pFrameSet, "pDatabase && pFrameSet");
    if (!pDatabase || !pFrameSet) return false;
    KRIsoSurfaceManager* pISM = pFrameSet->GetIsoSurfaceManager();
    ZVL_ASSERT_AS(pISM, "pISM");
    // A missing manager is a failure, but a manager with no surfaces is not: the loop simply runs
    // zero times and the counters are stored unchanged.
    if (!pISM) return false;
    KRProgress::SafeSetMessage(pProgress, KRString(L"Exporting iso surfaces..."));
    KRFxPrecomputedExporter exporter(*this, pDatabase, pFrameSet, iCaseID, pProgress);
    // The template arguments are spelled out because the block and state types don't appear in the
    // parameters and can't be deduced. Isosurfaces take no properties, hence the null.
    if (!exporter.IsoFeatures<KRIsoSurfaceManager, KRFxPrecomputedIsosurfaceBlock, KRFxPrecomputedIsosurfaceState>(
            pISM, nullptr))
        return false;
    exporter.StoreCounters();
    return true;
}

bool KRFxExport::ExportIsoVolumes(KRFxDatabase* pDatabase, KRFrameSet* pFrameSet,
                                  const zvl::PropertySetCollection* pProperties, int iCaseID, KRProgress* pProgress)
{
    ZVL_ASSERT_AS(pDatabase && pFrameSet, "pDatabase && pFrameSet");
    if (!pDatabase || !pFrameSet) return false;
    KRIsoVolumeManager* pIVM = pFrameSet->GetIsoVolumeManager();
    ZVL_ASSERT_AS(pIVM, "pIVM");
    if (!pIVM) return false;
    KRProgress::SafeSetMessage(pProgress, KRString(L"Exporting iso volumes..."));
    KRFxPrecomputedExporter exporter(*this, pDatabase, pFrameSet, iCaseID, pProgress);
    // pProperties may be null; it is read only in the isovolume overload of KRPrecompSetup, which
    // allows for that.
    if (!exporter.IsoFeatures<KRIsoVolumeManager, KRFxPrecomputedIsovolumeBlock, KRFxPrecomputedIsovolumeState>(
            pIVM, pProperties))
        return false;
    exporter.StoreCounters();
    return true;
}

bool KRFxExport::ExportParticleTraces(KRFxDatabase* pDatabase, KRFrameSet* pFrameSet, int iCaseID,
                                      KRProgress* pProgress)
{
    ZVL_ASSERT_AS(pDatabase && pFrameSet, "pDatabase && pFrameSet");
    if (!pDatabase || !pFrameSet) return false;
    KRParticleTraceManager* pPTM = pFrameSet->GetParticleTraceManager();
    ZVL_ASSERT_AS(pPTM, "pPTM");
    // Having no groups counts as success, and it must be decided before ParticleTraces runs: that
    // method refuses anything but a single frame, so a case with many frames and no traces would
    // otherwise fail.
    if (!pPTM || pPTM->GetNumGroups() == 0) return true;
    KRFxPrecomputedExporter exporter(*this, pDatabase, pFrameSet, iCaseID, pProgress);
    if (!exporter.ParticleTraces()) return false;
    exporter.StoreCounters();
    return true;
}

bool KRFxExport::ExportPrecomputedItems(KRFxDatabase* pDatabase, KRFrameSet* pFrameSet,
                                        const zvl::PropertySetCollection* pProperties, int iCaseID,
                                        KRProgress* pProgress)
{
    // Stops at the first kind that fails; kinds finished before it have already stored their
    // counters. Each exporter copies the counters the one before it stored, which keeps IDs unique
    // across kinds: if the planes end with 14 as the next geometry number, the cut surfaces start
    // at 14.
    return ExportCutplanes(pDatabase, pFrameSet, iCaseID, pProgress) &&
           ExportCutSurfaces(pDatabase, pFrameSet, iCaseID, pProgress) &&
           ExportIsoSurfaces(pDatabase, pFrameSet, iCaseID, pProgress) &&
           ExportIsoVolumes(pDatabase, pFrameSet, pProperties, iCaseID, pProgress) &&
           ExportParticleTraces(pDatabase, pFrameSet, iCaseID, pProgress);
}
