// The result export: for every result the display model uses (scalars,
// vectors, the displacement, the first transformation, the visibility and
// the element position results) one result block, found in the database or
// new, gets a state entry for every exported frame whose state it does not
// hold yet, and every exported part of that frame one values block whose
// map-to block is the part's geometry block of that frame's geometry state.
//
// What a part's values are follows how its geometry was written: the drawn
// geometry (a result-to-export map per part), the visible elements only (a
// map over the visible nodes or the visible elements in their compact
// order), or the data part itself (no map). A state entry names only values
// blocks that were written, so a reader never looks for a missing block.
// The counters of result and values block IDs are stored back only when
// every result was written.

#include "KRFxExport/KROKRFxExport.h"

#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODataTransformationInfo.h"
#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataElementResults.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataState.h"
#include "DataModel/KRODataVectorResult.h"
#include "DataModel/KRODataVisibilityResult.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartContourLines.h"
#include "DisplayParts/KROPartResults.h"
#include "Foundation/KROProgress.h"
#include "Foundation/KRORange.h"
#include "Foundation/KROResultIDArray.h"
#include "Foundation/KROUbyteArray.h"
#include "KROColorLegend.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxGeometryBlock.h"
#include "KRFxBlocks/KROKRFxGeometryState.h"
#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "KRFxBlocks/KROKRFxTransformationResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxTransformationResultsBlock.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <cmath>
#include <memory>

// The run of one ExportResults call: its counters, decisions and the
// result step of each kind.
class KRFxResultsExporter
{
public:
    // The order matters: the values index apszNoMeta in ExportResult and aeTypes in
    // FindOrCreateBlock. A new or moved kind needs the same change in both tables.
    enum Kind
    {
        KIND_SCALAR,
        KIND_VECTOR,
        KIND_DISPLACEMENT,
        KIND_TRANSFORMATION,
        KIND_VISIBILITY,
        KIND_ELEMENT
    };

    // Neither the frame set nor its database may be null, because both are used in the
    // initialisers. ExportResults tests them before it creates the exporter.
    KRFxResultsExporter(KRFxExport& writer, KRFxDatabase* pDatabase, KRFxGeometryBlock* pGeometryBlock,
                        const KRFrameSet* pFrameSet, KRProgress* pProgress)
        : m_writer(writer),
          m_settings(*writer.GetExportSettings()),
          m_pDatabase(pDatabase),
          m_pGeometryBlock(pGeometryBlock),
          m_pFrameSet(pFrameSet),
          m_pGenerator(pFrameSet->GetGenerator()),
          m_pMeta(pFrameSet->GetDatabase()->GetMetaData()),
          m_pProgress(pProgress),
          m_iNextValuesBlockID(writer.m_iNextResultValuesBlockID),
          m_iNextResultBlockID(writer.m_iNextResultBlockID),
          m_iNumFrames(writer.GetNumFrames(pFrameSet))
    {
        m_bOutlineBeams = writer.GetExportOutlineModelAsBeams(pFrameSet);
        // With filtering on, the drawn geometry can differ from frame to frame even for one data
        // state. ExportFrame then finds the geometry state by frame number instead of by the
        // frame's state.
        m_bElementFiltering = m_settings.m_bPolygonModel &&
                              (writer.AnyPartsWithScalarFiltering(pFrameSet) || m_pGenerator->GetVisibilityResultID() >= 0);
    }

    bool Run();
    // Called only after Run succeeded. Until then the writer keeps its old counters, so the IDs
    // handed out by a failed run do not count as used.
    void StoreCounters()
    {
        m_writer.m_iNextResultValuesBlockID = m_iNextValuesBlockID;
        m_writer.m_iNextResultBlockID = m_iNextResultBlockID;
    }

private:
    // One result id of one kind: its block, the frames, the write.
    bool ExportResult(Kind eKind, const KRResultID& id);
    bool FindOrCreateBlock(Kind eKind, const KRResultID& id, const KRDataResultInfo* pInfo,
                           const KRDataTransformationInfo* pTransformation, zvl::ref<KRFxBlock>* pBlock);
    bool ExportFrame(Kind eKind, const KRResultID& id, KRFxBlock* pBlock, int iFrame);
    // One part of a frame: false ends the export. *pbWritten: the part got
    // a values block of that ID.
    bool ExportPart(Kind eKind, const KRResultID& id, const KRFrame& frame, const KRPart& part,
                    const KRFxGeometryPart& reference, int iValuesBlockID, bool* pbWritten);
    bool ExportScalarPart(const KRResultID& id, const KRFrame& frame, const KRPart& part, int iValuesBlockID,
                          int iBlockID, bool* pbWritten);
    bool ExportVectorPart(const KRResultID& id, const KRFrame& frame, const KRPart& part, int iValuesBlockID,
                          int iBlockID, bool* pbWritten);
    bool ExportDisplacementPart(const KRFrame& frame, const KRPart& part, int iValuesBlockID, int iBlockID,
                                bool* pbWritten);
    bool ExportVisibilityPart(const KRFrame& frame, const KRPart& part, int iValuesBlockID, int iBlockID,
                              bool* pbWritten);
    bool ExportElementResultPart(const KRResultID& id, const KRFrame& frame, const KRPart& part, int iValuesBlockID,
                                 int iBlockID, bool* pbWritten);
    // A part without attributes counts as not drawn in outline.
    bool IsOutline(const KRPart& part) const
    {
        const KRFrameSetPartAttributes* pAttributes = part.GetPartAttributes();
        return pAttributes && pAttributes->GetPartAttributes().GetDrawStyle() == KR_DRAWSTYLE_OUTLINE;
    }
    // The map of a full element model part whose visible elements only are
    // written (false: the part's values go unmapped).
    bool VisibleItemsMap(const KRFrame& frame, const KRPart& part, KRFEMResultMappingType eMapping,
                         KRIntArray* paiMap) const
    {
        // A polygon model is left out because its values follow the drawn geometry, through
        // GetResultToExportMap. A true result does not mean that the map has entries: with no
        // visible item it can be empty.
        if (m_settings.m_bPolygonModel || !m_settings.m_bOnlyVisibleElements || !part.GetDataPart() ||
            !part.GetDataPart()->GetElements())
            return false;
        m_writer.GetVisibleItemsMap(paiMap, eMapping, m_pFrameSet, &frame, &part);
        return true;
    }
    // The map buffer, emptied: a part that draws nothing leaves it empty.
    KRIntArray& EmptyMap()
    {
        // The returned reference is the one shared buffer, so a second call empties the map
        // obtained before. A method that needs two maps at once must use arrays of its own, as
        // ExportElementResultPart does.
        m_aiMap.SetNumItems(0);
        return m_aiMap;
    }
    void LogError(const char* pszMessage, const zvl::CodeLocation& location) const
    {
        m_writer.LogError(zvl::String(pszMessage), location);
    }

    KRFxExport& m_writer;
    const KRFxExportSettings& m_settings;
    KRFxDatabase* m_pDatabase;
    KRFxGeometryBlock* m_pGeometryBlock;
    const KRFrameSet* m_pFrameSet;
    const KRFrameGenerator* m_pGenerator;
    const KRDatabaseMetaData* m_pMeta;
    KRProgress* m_pProgress;
    // Working copies of the writer's counters. This one advances by one for each values block
    // written, and the next one for each result block created.
    int m_iNextValuesBlockID;
    int m_iNextResultBlockID;
    int m_iNumFrames;
    bool m_bOutlineBeams = false;
    bool m_bElementFiltering = false;
    // Per result: the scalar legend range, the longest vector, the next
    // transformation values block ID, the vectors only features refer to.
    KRRealRange m_legendRange;
    // Taken from the result block and not from the meta data. Scalar values are read and mapped
    // with it, so values added to an existing block match those already listed there.
    KRFEMResultMappingType m_eBlockMapping = KRFEM_RESMAPPING_UNKNOWN;
    double m_dMaxVectorLength = -1e300;
    // Transformation values are numbered apart from the other values blocks. The start is asked
    // from the database for each result and is not carried over between exports.
    int m_iNextTransformationValuesID = 1;
    // Filled only for the full element model. In a polygon model it stays empty, and parts then
    // write only the vectors they show.
    KRResultIDArray m_featureVectorIDs;
    // The map of the part at hand; one buffer for every part and result.
    KRIntArray m_aiMap;
};

namespace {

// The ids of a list with a result ID >= 0, each once, in order.
KRResultIDArray KRResultsDefinedIDs(const KRResultIDArray& ids)
{
    // From the IDs 5, -1, 5, 3 the list 5, 3 remains. Without the duplicates removed, a result
    // would be looked up, gone through frame by frame and written a second time.
    KRResultIDArray out;
    for (int i = 0; i < ids.GetNumItems(); ++i)
    {
        if (ids.Get(i).iID >= 0) out.AddUniqueGrow(ids.Get(i));
    }
    return out;
}

} // namespace

// Goes through the kinds one after the other. Values block IDs are handed out in this order, and
// the first result that fails ends the run, leaving the later ones untouched.
bool KRFxResultsExporter::Run()
{
    KRResultIDArray ids;
    m_pGenerator->GetScalarIDs(&ids, true, true, true);
    ids = KRResultsDefinedIDs(ids);
    for (int i = 0; i < ids.GetNumItems(); ++i)
    {
        if (!ExportResult(KIND_SCALAR, ids.Get(i))) return false;
    }
    if (m_settings.m_bPolygonModel)
    {
        ids = KRResultsDefinedIDs(m_pGenerator->GetVectorResultIDs());
    }
    else
    {
        m_pGenerator->GetVectorIDs(&ids, true, true);
        ids = KRResultsDefinedIDs(ids);
        // The same call as above, but without the results shown on parts: what remains are the
        // vectors that features refer to. ExportVectorPart needs the list to decide whether to
        // fetch vectors that a part does not show.
        m_pGenerator->GetVectorIDs(&m_featureVectorIDs, false, true);
    }
    for (int i = 0; i < ids.GetNumItems(); ++i)
    {
        if (!ExportResult(KIND_VECTOR, ids.Get(i))) return false;
    }
    if (m_pGenerator->GetDisplacementID() >= 0 &&
        !ExportResult(KIND_DISPLACEMENT, KRResultID(m_pGenerator->GetDisplacementID(), -1)))
        return false;
    // Only the first transformation result is exported, whatever the length of the list.
    const KRIntArray& aiTransformations = m_pGenerator->GetTransformationResultIDs();
    if (aiTransformations.GetNumItems() > 0 &&
        !ExportResult(KIND_TRANSFORMATION, KRResultID(aiTransformations.Get(0), -1)))
        return false;
    if (m_pGenerator->GetVisibilityResultID() >= 0 &&
        !ExportResult(KIND_VISIBILITY, KRResultID(m_pGenerator->GetVisibilityResultID(), -1)))
        return false;
    const KRResultIDArray& elementIDs = m_pGenerator->GetElementResultIDs();
    for (int i = 0; i < elementIDs.GetNumItems(); ++i)
    {
        // This list does not go through KRResultsDefinedIDs, so undefined IDs are skipped here.
        if (elementIDs.Get(i).iID >= 0 && !ExportResult(KIND_ELEMENT, elementIDs.Get(i))) return false;
    }
    return true;
}

// Takes one result through all its steps: meta data, what its values are relative to, the result
// block, the frames, and at last the write of the block itself. The per-result fields set on the
// way are read again by the part methods, so the frames cannot be moved ahead of them.
bool KRFxResultsExporter::ExportResult(Kind eKind, const KRResultID& id)
{
    const KRDataResultInfo* pInfo = nullptr;
    const KRDataTransformationInfo* pTransformation = nullptr;
    static const char* const apszNoMeta[] = {
        "No meta data found for scalar result",         "No meta data found for vector result",
        "No meta data found for displacement result",   "No meta data found for transformation result",
        "No meta data found for visibility result",     "No meta data found for element result"};
    switch (eKind)
    {
    case KIND_SCALAR: pInfo = m_pMeta->GetScalars().GetByID(id.iID); break;
    case KIND_VECTOR: pInfo = m_pMeta->GetVectors().GetByID(id.iID); break;
    case KIND_DISPLACEMENT: pInfo = m_pMeta->GetDisplacements().GetByID(id.iID); break;
    case KIND_TRANSFORMATION: pTransformation = m_pMeta->GetTransformations().GetByID(id.iID); break;
    case KIND_VISIBILITY: pInfo = m_pMeta->GetVisibilityResults().GetByID(id.iID); break;
    case KIND_ELEMENT: pInfo = m_pMeta->GetElementResults().GetByID(id.iID); break;
    }
    // Transformations have an info type of their own, so exactly one of the two pointers can be
    // set. Both being null means that the ID is unknown to the meta data.
    if (!pInfo && !pTransformation)
    {
        LogError(apszNoMeta[eKind], ZVL_CODE_LOCATION);
        return false;
    }
    // A legend is required for a scalar even when absolute values are exported, because the check
    // does not depend on that setting. Its range is what Write1DResults uses to make values
    // relative.
    if (eKind == KIND_SCALAR)
    {
        const KRColorLegend* pLegend = m_pFrameSet->GetColorLegend(KRLegendType(0), id);
        if (!pLegend)
        {
            LogError("No color legend found for scalar result", ZVL_CODE_LOCATION);
            return false;
        }
        m_legendRange = pLegend->GetRange();
    }
    zvl::ref<KRFxBlock> block;
    if (!FindOrCreateBlock(eKind, id, pInfo, pTransformation, &block)) return false;
    // Values follow the mapping of the block they are listed in, also when
    // an earlier case made it.
    if (eKind != KIND_TRANSFORMATION) m_eBlockMapping = static_cast<KRFxResultBlock*>(block.p())->GetResultMapping();
    // The maximum is taken over the whole frame set and not per part or frame, so relative vectors
    // of different frames can be compared with each other.
    if (eKind == KIND_VECTOR)
    {
        KRRealMinMax range;
        m_pFrameSet->GetVectorMinMax(&range, id);
        m_dMaxVectorLength = range.max;
    }
    // The database is asked once per result, and ExportFrame counts on from there for each block
    // written.
    if (eKind == KIND_TRANSFORMATION)
        m_iNextTransformationValuesID = m_pDatabase->GetNextUnusedBlockID(KRFX_BLOCK_TRANSFORMATION_RESULT_VALUES);
    for (int i = 0; i < m_iNumFrames; ++i)
    {
        if (!ExportFrame(eKind, id, block.p(), i)) return false;
    }
    // The result block goes last because its state entries name the values blocks. If a frame
    // fails, the method has already returned and no list is written.
    if (!m_writer.WriteBlockOrLog(block.p(), ZVL_CODE_LOCATION)) return false;
    if (eKind == KIND_DISPLACEMENT && m_writer.m_bForceIdenticalDatabase && !m_writer.m_pDisplacementResultBlock)
    {
        // The writer keeps a plain pointer beyond this run, while the local reference ends with
        // this method. The added reference keeps the block alive, and it has to be given back when
        // the pointer is dropped.
        m_writer.m_pDisplacementResultBlock = static_cast<KRFxResultBlock*>(block.p());
        m_writer.m_pDisplacementResultBlock->addRef();
    }
    return true;
}

// A block found in the database is read before it is used, so that its earlier states are known:
// ExportFrame skips those and adds the others. A new block starts without states. In both cases
// pBlock holds a reference for as long as the result is exported.
bool KRFxResultsExporter::FindOrCreateBlock(Kind eKind, const KRResultID& id, const KRDataResultInfo* pInfo,
                                            const KRDataTransformationInfo* pTransformation,
                                            zvl::ref<KRFxBlock>* pBlock)
{
    if (eKind == KIND_TRANSFORMATION)
    {
        KRFxTransformationResultsBlock* pFound = m_pDatabase->GetTransformationResultBlockByID(id.iID);
        if (pFound)
        {
            if (!pFound->ReadBlock())
            {
                LogError("Error reading result block", ZVL_CODE_LOCATION);
                return false;
            }
            *pBlock = pFound;
            return true;
        }
        // The ID comes from the database and not from m_iNextResultBlockID, which numbers only the
        // blocks of the other kinds.
        zvl::ref<KRFxTransformationResultsBlock> created = new KRFxTransformationResultsBlock(
            m_pDatabase, m_pDatabase->GetNextUnusedBlockID(KRFX_BLOCK_TRANSFORMATION_RESULTS));
        created->SetName(pTransformation->GetName());
        created->SetResultID(id.iID);
        *pBlock = created.p();
        return true;
    }
    // Indexed by Kind. The entry for transformations only keeps the places aligned, since that
    // kind has already returned above.
    static const KRFEMResultType aeTypes[] = {KRFEM_RESTYPE_SCALAR,       KRFEM_RESTYPE_VECTOR,
                                              KRFEM_RESTYPE_DISPLACEMENT, KRFEM_RESTYPE_NONE,
                                              KRFEM_RESTYPE_VISIBILITY,   KRFEM_RESTYPE_ELEMENT};
    const KRFEMResultType eType = aeTypes[eKind];
    // Displacements and the visibility carry no section; the visibility is
    // always stored as result 1.
    KRResultID blockID = id;
    if (eKind == KIND_DISPLACEMENT) blockID = KRResultID(id.iID, -1);
    // The display model's own ID is lost here on purpose of the lookup: whichever visibility
    // result is in use ends up in the same block. ExportVisibilityPart still fetches the data by
    // the real ID.
    if (eKind == KIND_VISIBILITY) blockID = KRResultID(1, -1);
    // A displacement block kept from an earlier export is used as it is in memory, with the states
    // it already collected. It is neither looked up nor read again.
    if (eKind == KIND_DISPLACEMENT && m_writer.m_pDisplacementResultBlock)
    {
        *pBlock = m_writer.m_pDisplacementResultBlock;
        return true;
    }
    KRFxResultBlock* pFound = m_pDatabase->GetResultBlockByID(eType, blockID);
    if (pFound)
    {
        // With m_bForceIdenticalDatabase set, a displacement block that is found is taken without
        // being read.
        if (!(eKind == KIND_DISPLACEMENT && m_writer.m_bForceIdenticalDatabase) && !pFound->ReadBlock())
        {
            LogError(eKind == KIND_ELEMENT ? "Error reading element result block" : "Error reading result block",
                     ZVL_CODE_LOCATION);
            return false;
        }
        *pBlock = pFound;
        return true;
    }
    zvl::ref<KRFxResultBlock> created = new KRFxResultBlock(m_pDatabase, m_iNextResultBlockID++);
    created->SetResultType(eType);
    created->SetResultID(blockID);
    created->SetName(pInfo->GetName());
    KRFEMResultMappingType eMapping = pInfo->GetMappingType();
    if (eKind == KIND_SCALAR)
    {
        // One result block has one mapping for all parts, so the first part's fringes type decides
        // for the whole result. Outline beams keep nodes only, which is why they force node values
        // whatever the meta data say.
        const KRFrameSetPartAttributes* pFirst = m_pFrameSet->GetNumParts() > 0 ? m_pFrameSet->GetPartAttributes(0) : nullptr;
        if ((pFirst && pFirst->GetScalarAttributes().GetFringesType() == KR_FRINGES_NODE_AVERAGE) || m_bOutlineBeams)
            eMapping = KRFEM_RESMAPPING_NODES;
    }
    created->SetResultMapping(eMapping);
    if (eKind == KIND_DISPLACEMENT)
    {
        created->SetRelativeDisplacementResults(m_settings.m_bRelativeDisplacements);
        const double dFactor = m_pFrameSet->GetDatabase()->GetDisplacementScaleFactor(id.iID);
        // The default factor is set only if it is defined and fits into a float. The comparison
        // also fails for a NaN, so the cast below gets a finite value within range.
        if (!KRIsUndefined(dFactor) && std::fabs(dFactor) <= 3.4028234663852886e38)
            created->SetDefaultScaleFactor(static_cast<float>(dFactor));
        // This must come after the factor from the database, which it replaces. The positions
        // written for this setting already contain the scaling, and a reader applying the factor
        // once more would enlarge them twice.
        if (m_settings.m_bScaledDisplacements) created->SetDefaultScaleFactor(1.0f);
    }
    *pBlock = created.p();
    return true;
}

// Adds one state entry to the result block and fills it with the IDs of the values blocks its
// parts wrote. A part that has nothing to write is passed over, but a part that fails ends the
// export.
bool KRFxResultsExporter::ExportFrame(Kind eKind, const KRResultID& id, KRFxBlock* pBlock, int iFrame)
{
    const KRFrame* pFrame = m_writer.GetFrame(m_pFrameSet, iFrame);
    ZVL_ASSERT_AS(pFrame, "pFrame");
    if (!pFrame) return false;
    const int iStateID = pFrame->GetDataStateID();
    // With filtering, frame 3 uses geometry state 3, and a frame past the last state gets null and
    // fails below. Otherwise the writer finds the state that belongs to the frame.
    const KRFxGeometryState* pGeometryState =
        m_bElementFiltering ? (iFrame < m_pGeometryBlock->GetNumStates() ? m_pGeometryBlock->GetState(iFrame) : nullptr)
                            : m_writer.GetGeometryState(m_pGeometryBlock, pFrame);
    if (!pGeometryState)
    {
        m_writer.LogError(zvl::String("Cannot find the geometry state (%1) for the given frame (%2)")
                              .arg(iStateID)
                              .arg(iFrame),
                          ZVL_CODE_LOCATION);
        return false;
    }
    KRFxResultState* pState = nullptr;
    if (eKind == KIND_TRANSFORMATION)
    {
        auto* pResults = static_cast<KRFxTransformationResultsBlock*>(pBlock);
        // The block already holds this state, from an earlier export or from an earlier frame with
        // the same data state. Its values are not written again.
        if (pResults->GetStateByID(iStateID)) return true;
        pState = new KRFxResultState;
        // A frame without a data state is numbered by its position, starting at 1: frame 0 gets 1
        // and frame 4 gets 5.
        pState->iStateID = iStateID >= 0 ? iStateID : iFrame + 1;
        // The entry is handed to the block while still empty. The loop below goes on adding IDs
        // through pState, so the block must hold this same object.
        pResults->AddState(pState);
    }
    else
    {
        auto* pResults = static_cast<KRFxResultBlock*>(pBlock);
        if (pResults->GetStateByID(iStateID)) return true;
        pState = new KRFxResultState;
        pState->iStateID = iStateID >= 0 ? iStateID : iFrame + 1;
        pResults->AddState(pState);
    }
    for (int p = 0; p < pFrame->GetNumParts(); ++p)
    {
        const KRPart* pPart = pFrame->GetPart(p);
        if (!pPart || pPart->GetNumNodes() <= 0) continue;
        const KRFrameSetPartAttributes* pPartAttr = pPart->GetPartAttributes();
        ZVL_ASSERT_AS(pPartAttr, "pPartAttr");
        // Hidden parts are left out only if the settings ask for visible parts. Otherwise their
        // values are exported too.
        if (!pPartAttr || (m_settings.m_bVisiblePartsOnly && !pPartAttr->GetPartAttributes().GetVisible())) continue;
        const KRDataState* pDataState = pFrame->GetDataState();
        ZVL_ASSERT_AS(pDataState, "pFrame->GetDataState()");
        // A geometry state lists its parts by model index, while a part knows only its model ID.
        // The data state translates between them, and the index is checked against the state's
        // count before it is used.
        const int iGeometryIndex = pDataState ? pDataState->GetFEMModelIndex(pPart->GetID().iModelID) : -1;
        KRFxGeometryPart reference;
        reference.blockID = -1;
        reference.blockType = KRFX_BLOCK_ELEMENTS;
        if (iGeometryIndex >= 0 && iGeometryIndex < pGeometryState->GetGeometryCountPerState())
            reference = pGeometryState->GetPartByID(iGeometryIndex, pPart->GetID().iID);
        // The ID is only proposed here. If the next ID is 12 and the second of three parts writes
        // nothing, the parts get 12, none and 13, so the numbering has no gaps.
        const int iValuesBlockID = eKind == KIND_TRANSFORMATION ? m_iNextTransformationValuesID : m_iNextValuesBlockID;
        bool bWritten = false;
        if (!ExportPart(eKind, id, *pFrame, *pPart, reference, iValuesBlockID, &bWritten)) return false;
        if (!bWritten) continue;
        // An ID enters the list only once its block is written, and the matching counter moves on
        // in the same step. Without that, the next part would use the ID a second time.
        pState->aiValuesBlockIDs.AddGrow(iValuesBlockID);
        if (eKind == KIND_TRANSFORMATION)
            ++m_iNextTransformationValuesID;
        else
            ++m_iNextValuesBlockID;
    }
    if (eKind == KIND_TRANSFORMATION) return true;
    // The scale of progress has three thirds. With 10 frames, frame 4 reports 4 of 30 for scalars
    // and element results, 14 for vectors, and 24 for displacements and the visibility. Each
    // further result of a kind starts again at the beginning of its third.
    const int n = eKind == KIND_SCALAR || eKind == KIND_ELEMENT ? iFrame
                  : eKind == KIND_VECTOR                        ? m_iNumFrames + iFrame
                                                                : 2 * m_iNumFrames + iFrame;
    KRProgress::SafeUpdate(m_pProgress, n, 3 * m_iNumFrames);
    return true;
}

// Passes the part on to the method for its kind. They share one contract: false ends the whole
// export, and true with *pbWritten left false means that the part has no values for this result.
bool KRFxResultsExporter::ExportPart(Kind eKind, const KRResultID& id, const KRFrame& frame, const KRPart& part,
                                     const KRFxGeometryPart& reference, int iValuesBlockID, bool* pbWritten)
{
    const int iBlockID = reference.blockID;
    switch (eKind)
    {
    case KIND_SCALAR: return ExportScalarPart(id, frame, part, iValuesBlockID, iBlockID, pbWritten);
    case KIND_VECTOR: return ExportVectorPart(id, frame, part, iValuesBlockID, iBlockID, pbWritten);
    case KIND_DISPLACEMENT: return ExportDisplacementPart(frame, part, iValuesBlockID, iBlockID, pbWritten);
    case KIND_VISIBILITY: return ExportVisibilityPart(frame, part, iValuesBlockID, iBlockID, pbWritten);
    case KIND_ELEMENT: return ExportElementResultPart(id, frame, part, iValuesBlockID, iBlockID, pbWritten);
    case KIND_TRANSFORMATION:
    {
        // A part without a matrix gets no block, and therefore no entry in the state.
        if (!part.GetPartTransformationMatrix()) return true;
        const KRMatrix4* pMatrix = part.GetPartTransformationMatrix();
        ZVL_ASSERT_AS(pMatrix, "pMatrix");
        zvl::ref<KRFxTransformationResultValuesBlock> block =
            new KRFxTransformationResultValuesBlock(m_pDatabase, iValuesBlockID);
        block->SetMapToBlockID(iBlockID);
        // Unlike the other values blocks made here, a transformation also records the type of the
        // block it maps to, so it needs the reference and not just its ID.
        block->SetMapToBlockType(reference.blockType);
        block->SetMatrix(*pMatrix);
        if (!m_writer.WriteBlockOrLog(block.p(), ZVL_CODE_LOCATION)) return false;
        *pbWritten = true;
        return true;
    }
    }
    return true;
}

// Looks for the values in the order fringes, contour lines, data state. The first two apply only
// if the part shows this very result. The data state is asked only for the full model, so in a
// polygon model a part that does not show the scalar writes nothing.
bool KRFxResultsExporter::ExportScalarPart(const KRResultID& id, const KRFrame& frame, const KRPart& part,
                                           int iValuesBlockID, int iBlockID, bool* pbWritten)
{
    const KRDataPartScalarResult* pData = nullptr;
    const KRPartScalarResult* pShown = part.GetScalarResult();
    const KRPartContourLines* pContours = part.GetContourLines();
    // The fringes result is asked per part, because parts of one frame set can show different
    // scalars. A part that shows another one must not write its values under this ID.
    if (pShown && id == m_pGenerator->GetEffectiveFringesResultID(part.GetFrameSetPartIdent()))
    {
        pData = pShown->GetDataScalarPart();
    }
    else if (pContours && id == m_pGenerator->GetContourLinesResultID())
    {
        pData = pContours->GetDataScalarPart();
    }
    else if (!m_settings.m_bPolygonModel)
    {
        const KRDataState* pState = frame.GetDataState();
        ZVL_ASSERT_AS(pState, "pState");
        pData = pState ? pState->GetScalarPart(part.GetID(), id) : nullptr;
    }
    if (!pData || pData->GetNumResults() < 1) return true;
    KRIntArray& aiMap = EmptyMap();
    const KRIntArray* paiMap = nullptr;
    KRFEMResultMappingType eValuesMapping = m_eBlockMapping;
    if (m_writer.PolygonModeExportPossibleForPart(m_pFrameSet, &part))
    {
        const bool bOutline = IsOutline(part);
        // The map is built for the block's mapping, the same one the values are read with. An
        // outline part is the exception: its map holds nodes, so the mapping for the values is
        // changed below to match.
        m_writer.GetResultToExportMap(&part, m_eBlockMapping, &aiMap, bOutline);
        // An empty map means that the part draws nothing. It is left out instead of being written
        // as a block without values.
        if (aiMap.GetNumItems() == 0) return true;
        paiMap = &aiMap;
        // The outline map holds nodes: node values go through it.
        if (bOutline) eValuesMapping = KRFEM_RESMAPPING_NODES;
    }
    else if (VisibleItemsMap(frame, part, m_eBlockMapping, &aiMap))
    {
        paiMap = &aiMap;
    }
    return m_writer.Write1DResults(m_pDatabase, pData, iValuesBlockID, iBlockID, m_legendRange, paiMap, eValuesMapping,
                                   pbWritten);
}

bool KRFxResultsExporter::ExportVectorPart(const KRResultID& id, const KRFrame& frame, const KRPart& part,
                                           int iValuesBlockID, int iBlockID, bool* pbWritten)
{
    const KRPartVectorResult* pShown = part.GetVectorResultByID(id);
    const KRDataPartVectorResult* pData = pShown ? pShown->GetDataVectorPart() : nullptr;
    // The vectors are not shown on the part, but a feature refers to them. Only then are they read
    // from the data state.
    if (!pData && !m_settings.m_bPolygonModel && m_featureVectorIDs.Find(id) >= 0)
    {
        const KRDataState* pState = frame.GetDataState();
        ZVL_ASSERT_AS(pState, "pState");
        pData = pState ? pState->GetVectorPart(part.GetID(), id) : nullptr;
    }
    // A part without vectors of its own mapping has nothing to write.
    if (!pData) return true;
    // Vectors are written with the mapping of their own data and not with m_eBlockMapping. The map
    // below has to be made for the same mapping.
    const KRFEMResultMappingType eMapping = pData->GetResultMapping();
    const KRVectorArray* paVectors = pData->GetVectors(eMapping);
    // This test has to stay ahead of the call below, since Write3DResults returns false for an
    // empty source and that would end the export.
    if (!paVectors || paVectors->GetNumItems() < 1) return true;
    KRIntArray& aiMap = EmptyMap();
    const KRIntArray* paiMap = nullptr;
    if (m_writer.PolygonModeExportPossibleForPart(m_pFrameSet, &part))
    {
        const bool bOutline = IsOutline(part);
        // Outline beams keep nodes only: vectors of other items have no
        // place on them.
        if (bOutline && eMapping != KRFEM_RESMAPPING_NODES) return true;
        m_writer.GetResultToExportMap(&part, eMapping, &aiMap, bOutline);
        if (aiMap.GetNumItems() == 0) return true;
        paiMap = &aiMap;
    }
    else if (VisibleItemsMap(frame, part, eMapping, &aiMap))
    {
        paiMap = &aiMap;
    }
    // The unknown mapping makes Write3DResults use the result's own, which is the eMapping the map
    // was built for.
    return m_writer.Write3DResults(m_pDatabase, pData, iValuesBlockID, iBlockID, m_dMaxVectorLength, paiMap,
                                   KRFEM_RESMAPPING_UNKNOWN, pbWritten);
}

// Chooses both the map and the writer for the part's displacement. Expanded parts get no map,
// since their writer goes through the drawn vertices itself. Other polygon parts use the drawn
// nodes, and the full model uses the visible nodes or no map.
bool KRFxResultsExporter::ExportDisplacementPart(const KRFrame& frame, const KRPart& part, int iValuesBlockID,
                                                 int iBlockID, bool* pbWritten)
{
    const KRPartDisplacements* pDisplacements = part.GetDisplacements();
    const KRDataPartDisplacements* pData = pDisplacements ? pDisplacements->GetDataPart() : nullptr;
    if (!pData) return true;
    const bool bPolygon = m_writer.PolygonModeExportPossibleForPart(m_pFrameSet, &part);
    const bool bOutline = IsOutline(part);
    // Expanded beams and shells drawn as solids get one value per drawn
    // vertex; drawn as outline their geometry holds the outline's nodes.
    const bool bExpanded = bPolygon && part.HasExpandedElements() && !bOutline;
    KRIntArray& aiMap = EmptyMap();
    const KRIntArray* paiMap = nullptr;
    if (bPolygon && !bExpanded)
    {
        m_writer.GetResultToExportMap(&part, KRFEM_RESMAPPING_NODES, &aiMap, bOutline);
        if (aiMap.GetNumItems() == 0) return true;
        paiMap = &aiMap;
    }
    else if (!bPolygon && VisibleItemsMap(frame, part, KRFEM_RESMAPPING_NODES, &aiMap))
    {
        // A part without a visible node is left out altogether.
        if (aiMap.GetNumItems() == 0) return true;
        paiMap = &aiMap;
    }
    // The displacement writers know only success and failure, so every case with nothing to write
    // must have returned above. From here on a false, for instance for data without positions,
    // ends the whole export.
    bool bOk = false;
    if (bExpanded)
        bOk = m_writer.WritePolygonModeDisplacementResultsForExpandedElementsPart(m_pDatabase, &part, pData,
                                                                                 iValuesBlockID, iBlockID,
                                                                                 part.GetNodes());
    else if (m_settings.m_bScaledDisplacements)
        bOk = m_writer.WriteScaledDisplacementResults(m_pDatabase, pData, iValuesBlockID, iBlockID, part.GetNodes(),
                                                      paiMap);
    else if (m_settings.m_bRelativeDisplacements)
        bOk = m_writer.WriteRelativeDisplacementResults(m_pDatabase, pData, iValuesBlockID, iBlockID, part.GetNodes(),
                                                        paiMap);
    else
        bOk = m_writer.WriteDisplacementResults(m_pDatabase, pData, iValuesBlockID, iBlockID, part.GetNodes(), paiMap);
    *pbWritten = bOk;
    return bOk;
}

bool KRFxResultsExporter::ExportVisibilityPart(const KRFrame& frame, const KRPart& part, int iValuesBlockID,
                                               int iBlockID, bool* pbWritten)
{
    const KRDataState* pState = frame.GetDataState();
    // The data are fetched under the display model's ID, although the result block is stored under
    // ID 1.
    const KRDataPartVisibilityResult* pData =
        pState ? pState->GetVisibilityPart(part.GetID(), m_pGenerator->GetVisibilityResultID()) : nullptr;
    if (!pData) return true;
    KRIntArray& aiMap = EmptyMap();
    const KRIntArray* paiMap = nullptr;
    if (m_writer.PolygonModeExportPossibleForPart(m_pFrameSet, &part))
    {
        // Per-element bytes have no place on outline beams.
        if (IsOutline(part)) return true;
        // The visibility is one byte per element, so the map is asked for elements whatever
        // mapping the result block has.
        m_writer.GetResultToExportMap(&part, KRFEM_RESMAPPING_ELEMENT, &aiMap, false);
        if (aiMap.GetNumItems() == 0) return true;
        paiMap = &aiMap;
    }
    else if (VisibleItemsMap(frame, part, KRFEM_RESMAPPING_ELEMENT, &aiMap))
    {
        paiMap = &aiMap;
    }
    return m_writer.WriteVisibilityResult(m_pDatabase, pData, iValuesBlockID, iBlockID, paiMap, pbWritten);
}

bool KRFxResultsExporter::ExportElementResultPart(const KRResultID& id, const KRFrame& frame, const KRPart& part,
                                                  int iValuesBlockID, int iBlockID, bool* pbWritten)
{
    // A part keeps its element results in the order of the generator's ID list, so the position
    // found in that list is also the index into the part. A part with fewer results simply has
    // none for this ID.
    const int iPosition = m_pGenerator->GetElementResultIDs().Find(id);
    if (iPosition < 0 || iPosition >= part.GetNumElementResults()) return true;
    const KRPartElementResult* pResult = part.GetElementResult(iPosition);
    if (!pResult) return true;
    // Only the visible elements written: their compact indices.
    KRIntArray aiWritten;
    const KRIntArray* paiWritten = nullptr;
    KRIntArray aiVisible;
    if (VisibleItemsMap(frame, part, KRFEM_RESMAPPING_ELEMENT, &aiVisible))
    {
        const int iNumElements = part.GetNumElements();
        aiWritten.Alloc(iNumElements > 0 ? iNumElements : 0, -1, true);
        // Elements that the loop below does not reach keep -1, which WriteElementResults takes as
        // not written.
        for (int e = 0; e < iNumElements; ++e)
            aiWritten[e] = -1;
        // Turns the map round: aiVisible leads from the written index to the element, while the
        // writer needs the way from the element to the written index. With six elements and the
        // visible ones 2 and 5, aiWritten becomes {-1, -1, 0, -1, -1, 1}.
        for (int k = 0; k < aiVisible.GetNumItems(); ++k)
        {
            const int e = aiVisible.Get(k);
            if (e >= 0 && e < iNumElements) aiWritten[e] = k;
        }
        paiWritten = &aiWritten;
    }
    if (!m_writer.WriteElementResults(m_pDatabase, pResult, iValuesBlockID, iBlockID, &part, paiWritten))
        return false;
    *pbWritten = true;
    return true;
}

// Entry point of the result export. The geometry has to be exported first, because each frame
// looks up its state in pGeometryBlock to learn which block its values belong to.
bool KRFxExport::ExportResults(KRFxDatabase* pDatabase, KRFxGeometryBlock* pGeometryBlock, const KRFrameSet* pFrameSet,
                               KRProgress* pProgress)
{
    ZVL_ASSERT_RETURN(pDatabase && pGeometryBlock && pFrameSet, false);
    if (!pFrameSet->GetDatabase()) return false;
    KRProgress::SafeUpdate(pProgress, 0);
    KRFxResultsExporter exporter(*this, pDatabase, pGeometryBlock, pFrameSet, pProgress);
    // The parts stay as they are while their results are written: a part's
    // surface elements are generated once for all of its maps.
    m_bKeepMapGenerators = true;
    const bool bOk = exporter.Run();
    // The flag and the generators are reset before the result is tested, so this happens after a
    // failure too. A generator kept longer could describe a part that has changed since.
    m_bKeepMapGenerators = false;
    m_mapGenerators.clear();
    // Returning here skips StoreCounters, and the writer's counters stay as they were before the
    // call.
    if (!bOk) return false;
    exporter.StoreCounters();
    KRProgress::SafeUpdate(pProgress, 100);
    return true;
}
