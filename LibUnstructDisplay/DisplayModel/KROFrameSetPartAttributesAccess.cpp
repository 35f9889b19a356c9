// The frame set's part attributes: keeping the slot list in step with frame
// 0, the defaults of new parts, property access over a range of slots, and
// what a changed attribute invalidates.
//
// UpdatePartAttributes may reorder 100,000 parts: the old records are found
// through one (FEM model id, part id) map built per rebuild, the first
// record of a key winning as in GetPartAttributesByID; only ids with an
// unset field fall back to the scan.

#include "DisplayModel/KROFrameSet.h"

#include "Features/KROCutPlaneManager.h"
#include "Features/KROCutSurfaceManager.h"
#include "DataModel/KRODataState.h"
#include "Database/KRODataFEMPartInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"
#include "DisplayParts/KROPart.h"
#include "FeatureDisplay/KROParticleTraceGroup.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "LegacyProperties/KROPropertyValue.h"
#include "zvlAssert.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

// Raises the version of every parameter record of a feature manager, or of
// those computed on visible parts only.
template <class Manager>
void FrameSetAccessRaiseFeatureVersions(Manager* pManager, bool bVisiblePartsOnly)
{
    // A null manager raises the assertion and the function returns, so AttributeChanged can hand
    // over its four managers without testing them first.
    ZVL_ASSERT_RETURN(pManager, );
    const auto& apParameters = pManager->GetParameterArray();
    for (int i = 0; i < apParameters.GetSize(); ++i)
    {
        auto* pParameters = apParameters.GetAt(i);
        ZVL_ASSERT(pParameters);
        // With bVisiblePartsOnly set, a record that also uses hidden parts keeps its version,
        // because a visibility change cannot alter its result. A null entry is asserted and passed
        // over, and the remaining records are still raised.
        if (pParameters && (!bVisiblePartsOnly || pParameters->GetVisiblePartsOnly()))
            pParameters->IncreaseVersion();
    }
}

// The model id fills the upper 32 bits and the part id the lower 32, so model 2, part 5 gives
// 0x0000000200000005. The inner cast to uint32_t matters for negative ids: widening -1 directly
// would set all 64 bits and overwrite the model half.
uint64_t FrameSetAccessIdentKey(int iModelID, int iPartID)
{
    return (uint64_t(uint32_t(iModelID)) << 32) | uint64_t(uint32_t(iPartID));
}

// The first record that GetPartAttributesByID would answer for the id: part
// id set and equal (or the id's -1), model id equal (or the id's -1).
KRFrameSetPartAttributes* FrameSetAccessScanByID(const KRFrameSetPartAttributesPtrArray& apRecords,
                                                 const KRPartInstanceID& id)
{
    // A linear walk in slot order, so the lowest matching slot wins. For the id (model -1, part 7)
    // and records (1,3), (2,7), (3,7) the answer is (2,7). A record with a negative part id is
    // never answered, not even for an id whose part is -1.
    for (int i = 0; i < apRecords.GetSize(); ++i)
    {
        KRFrameSetPartAttributes* pRecord = apRecords.GetAt(i);
        if (!pRecord)
            continue;
        const KRFrameSetPartIdent& ident = pRecord->GetFrameSetPartIdent();
        if (ident.iPartID >= 0 && (id.iID == -1 || id.iID == ident.iPartID) &&
            (id.iModelID == -1 || id.iModelID == ident.iModelID))
            return pRecord;
    }
    return nullptr;
}

} // namespace

// Rebuilds the slot list in three stages: new records are built aside, each copied from the old
// record of the same identity or from defaults, then the old records are released, then the new
// ones are stored. Settings thus follow a part when its index in frame 0 changes. The answer is
// false only when frame 0 is null, and then the slots stay as they were.
bool KRFrameSet::UpdatePartAttributes()
{
    if (m_apFrames.GetSize() == 0)
    {
        SetNumParts(0);
        return true;
    }
    KRFrame* pFrame0 = m_apFrames.GetAt(0);
    if (!pFrame0)
        return false;
    const int n = pFrame0->GetNumParts();

    // Nothing to do when every slot already holds its part's record.
    if (m_apParts.GetSize() == n)
    {
        // This check keeps the frequent unchanged case free of allocations and leaves record
        // pointers held elsewhere valid. A slot whose part is null in frame 0 is accepted with the
        // record it has.
        bool bMatches = true;
        for (int i = 0; i < n && bMatches; ++i)
        {
            const KRPart* pPart = pFrame0->GetPart(i);
            if (!pPart)
                continue;
            const KRFrameSetPartAttributes* pRecord = m_apParts.GetAt(i);
            ZVL_ASSERT(pRecord);
            const KRPartInstanceID id = pPart->GetID();
            // The model id is compared as well as the part id: with two models loaded, part 4 of
            // model 1 and part 4 of model 2 are different parts and must not exchange settings.
            bMatches = pRecord && pRecord->GetFrameSetPartIdent().iPartID >= 0 &&
                       pRecord->GetFrameSetPartIdent().iPartID == id.iID &&
                       pRecord->GetFrameSetPartIdent().iModelID == id.iModelID;
        }
        if (bMatches)
            return true;
    }

    // One map of the old records by (FEM model id, part id), the first
    // record of a key winning; ids with an unset field scan instead.
    std::unordered_map<uint64_t, KRFrameSetPartAttributes*> byIdent;
    byIdent.reserve(size_t(m_apParts.GetSize()));
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        KRFrameSetPartAttributes* pRecord = m_apParts.GetAt(i);
        if (pRecord && pRecord->GetFrameSetPartIdent().iPartID >= 0)
        {
            const KRFrameSetPartIdent& ident = pRecord->GetFrameSetPartIdent();
            // emplace leaves an existing entry alone, which is what makes the first record of a
            // key win. Assigning through operator[] would let the last one win and disagree with
            // the scan.
            byIdent.emplace(FrameSetAccessIdentKey(ident.iModelID, ident.iPartID), pRecord);
        }
    }
    auto findOld = [&](const KRPartInstanceID& id) -> KRFrameSetPartAttributes* {
        // An unset field matches any value, which a hash lookup cannot express. The scan reads
        // m_apParts, so the old records must still be in their slots while findOld is in use.
        if (id.iID == -1 || id.iModelID == -1)
            return FrameSetAccessScanByID(m_apParts, id);
        const auto it = byIdent.find(FrameSetAccessIdentKey(id.iModelID, id.iID));
        return it == byIdent.end() ? nullptr : it->second;
    };

    // The new pointers are gathered here rather than written to m_apParts, since byIdent and the
    // scan still refer to the old records until the last slot has been filled.
    std::vector<KRFrameSetPartAttributes*> newRecords(size_t(n), nullptr);
    KRDataState* pState = pFrame0->GetDataState();
    const KRIntArray& aiModelIDs = GetGenerator()->GetFEMModelIDs();
    for (int i = 0; i < n; ++i)
    {
        // Every slot gets a record of its own, even when an old one is found. Two parts with the
        // same identity therefore start with equal settings but do not share a record, and
        // changing one leaves the other alone.
        KRFrameSetPartAttributes* pNew = new KRFrameSetPartAttributes;
        // This reference belongs to the slot. It is handed over when the pointer is stored in
        // m_apParts, and the next rebuild releases it.
        pNew->addRef();
        // The owner can be set before the copy because Copy reports nothing and keeps the owner.
        // No AttributeChanged call reaches the frame set while its slot list is half built.
        pNew->SetOwner(this);
        newRecords[size_t(i)] = pNew;
        if (const KRPart* pPart = pFrame0->GetPart(i))
        {
            const KRPartInstanceID id = pPart->GetID();
            // A part that already had a record keeps its settings and skips OnNewPartAttributes,
            // which is called only for slots without a usable old record.
            if (const KRFrameSetPartAttributes* pOld = findOld(id))
            {
                pNew->Copy(*pOld);
                continue;
            }
            // The defaults are prepared in a temporary without owner, so whatever
            // OnNewPartAttributes sets on it is not reported. The result reaches the slot through
            // Copy, and the temporary is released at the end of the block.
            zvl::ref<KRFrameSetPartAttributes> defaults = new KRFrameSetPartAttributes;
            GetDefaultPartAttributes(id, i, defaults.get());
            OnNewPartAttributes(defaults.get());
            pNew->Copy(*defaults);
        }
        else
        {
            // Without a display part the identity comes from the data state, or stays a
            // default-constructed id when there is no state either. GetDefaultPartAttributes is
            // not called here, so the record keeps its constructor defaults and takes no colour
            // from the database.
            const KRPartInstanceID id = pState ? pState->GetPartInstanceID(i, &aiModelIDs) : KRPartInstanceID();
            zvl::ref<KRFrameSetPartAttributes> defaults = new KRFrameSetPartAttributes;
            defaults->SetFrameSetPartIdent(KRFrameSetPartIdent(id.iModelID, id.iID));
            OnNewPartAttributes(defaults.get());
            pNew->Copy(*defaults);
        }
    }

    // Releasing has to wait until here: every Copy above may have read from one of these records.
    // Each slot is set to null at once, so the array holds no released pointer while it is
    // resized.
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        KRRefCountClass::SafeRelease(m_apParts.GetAt(i));
        m_apParts.SetAt(i, nullptr);
    }
    m_apParts.SetSize(n, -1);
    // The references taken at creation move into the slots, so no further addRef is needed. One
    // more would keep the records alive after the next rebuild releases them.
    for (int i = 0; i < n; ++i)
        m_apParts.SetAt(i, newRecords[size_t(i)]);
    // Called last, when the array has its final size and all its records, so code reacting to it
    // sees the complete new list. The early return for matching slots does not come here.
    PartAttributesIdentsChanged();
    return true;
}

// Works on a temporary without owner and copies it at the end. The setters would otherwise report
// each default to the owner of pPartAttrib, if it has one. Palette colours come first and a valid
// database colour then replaces them.
void KRFrameSet::GetDefaultPartAttributes(const KRPartInstanceID& id, int iPartIndex,
                                          KRFrameSetPartAttributes* pPartAttrib) const
{
    ZVL_ASSERT_RETURN(pPartAttrib, );
    zvl::ref<KRFrameSetPartAttributes> temp = new KRFrameSetPartAttributes;
    temp->SetDefaultAttributes(iPartIndex);
    temp->SetFrameSetPartIdent(KRFrameSetPartIdent(id.iModelID, id.iID));
    const KRDatabaseMetaData* pMeta = m_pDatabase ? m_pDatabase->GetMetaData() : nullptr;
    if (pMeta && pMeta->GetHasDefaultColors())
    {
        // The colour is looked up by geometry id and part id, while the record's identity just
        // above uses the FEM model id. The two must not be interchanged.
        const KRDataFEMPartInfo* pInfo = pMeta->GetFEMPartInfo(KRPartID(id.iGeometryID, id.iID));
        const KRRGBAColor color = pInfo ? pInfo->GetDefaultColor() : KRRGBAColor(0, 0, 0, 0);
        // Colours outside 0..1 are ignored: the palette colour stays.
        if (pInfo && color.CheckRanges())
        {
            // Quantised to bytes as stored, then back to floats.
            temp->GetMaterial().SetColor(KRRGBColor(KRByteColor(color)));
            // The cast truncates: an alpha of 0.5 gives 127.5 and is stored as 127, and only 1.0
            // reaches 255. The range check above keeps the product within 0..255, which the
            // conversion to unsigned char requires.
            const unsigned char ubAlpha = static_cast<unsigned char>(color.a * 255.0f);
            // A fully opaque colour leaves the default alpha and transparency setting alone. Any
            // lower alpha needs both calls, the value itself and the flag that marks the part as
            // transparent.
            if (ubAlpha != 255)
            {
                temp->GetMaterial().SetAlpha(ubAlpha);
                temp->GetPartAttributes().SetTransparent(true);
            }
        }
    }
    pPartAttrib->Copy(*temp);
}

// The slot range of a range operation: false without slots; a negative last
// index is the last slot; both asserted valid and ordered.
static bool FrameSetAccessSlotRange(int nSlots, int iFrom, int* piTo)
{
    // An empty frame set is an ordinary state and answers false quietly, ahead of the assertions.
    // Those are meant for wrong indices from the caller.
    if (nSlots == 0)
        return false;
    // The resolved index is written back because the callers loop up to it. With 5 slots, a range
    // from 2 to -1 becomes 2 to 4.
    if (*piTo < 0)
        *piTo = nSlots - 1;
    ZVL_ASSERT_RETURN(iFrom >= 0 && iFrom < nSlots, false);
    ZVL_ASSERT_RETURN(*piTo < nSlots, false);
    ZVL_ASSERT_RETURN(iFrom <= *piTo, false);
    return true;
}

// Applies one property to each record in the range and answers whether at least one setter changed
// something. Each change comes back through AttributeChanged on this frame set while the loop is
// still running, which is why the contour line pass is deferred.
bool KRFrameSet::SetPartAttribute(const KRPropertyValue& property, int iFromPartIdx, int iToPartIdx)
{
    if (!FrameSetAccessSlotRange(m_apParts.GetSize(), iFromPartIdx, &iToPartIdx))
        return false;
    bool bChanged = false;
    {
        // Held over the slots, released also when an assertion leaves early.
        struct ContourLinePassDeferral
        {
            // A reference to the member counter, so that AttributeChanged sees the deferral. It is
            // a depth rather than a flag, so an inner range operation that ends does not lift the
            // deferral of an outer one.
            int& iDepth;
            explicit ContourLinePassDeferral(int& i) : iDepth(i) { ++iDepth; }
            ~ContourLinePassDeferral() { --iDepth; }
        } deferral(m_iContourLinePassDeferral);
        for (int i = iFromPartIdx; i <= iToPartIdx; ++i)
        {
            KRFrameSetPartAttributes* pRecord = m_apParts.GetAt(i);
            if (!pRecord)
                continue;
            bool bNotFound = false;
            if (pRecord->ApplyPartAttribute(&property, &bNotFound))
                bChanged = true;
            ZVL_ASSERT(!bNotFound);
        }
    }
    // Placed after the block so that this call's own deferral has already been taken back.
    // Changing the displacements of 1000 parts runs UpdateContourLines once instead of 1000 times,
    // and a nested call leaves the pass to the outermost one.
    if (m_iContourLinePassDeferral == 0 && m_bContourLinePassPending)
    {
        // Cleared before the update, so a range operation started from within UpdateContourLines
        // does not find the request still set and run it a second time.
        m_bContourLinePassPending = false;
        UpdateContourLines();
    }
    return bChanged;
}

// Answers true only when all records in the range hold the same value. The caller's property is
// written only in that case, so after false it still has its former content.
bool KRFrameSet::GetPartAttribute(KRPropertyValue* pProperty, int iFromPartIdx, int iToPartIdx) const
{
    ZVL_ASSERT_RETURN(pProperty, false);
    if (!FrameSetAccessSlotRange(m_apParts.GetSize(), iFromPartIdx, &iToPartIdx))
        return false;
    const int iID = pProperty->GetID();
    KRPropertyValue first(-1);
    KRPropertyValue current(-1);
    bool bAny = false;
    for (int i = iFromPartIdx; i <= iToPartIdx; ++i)
    {
        const KRFrameSetPartAttributes* pRecord = m_apParts.GetAt(i);
        if (!pRecord)
            continue;
        // The first record fills the reference value and later ones fill a second property that is
        // compared with it. For the values 3, 3, 5 the third comparison fails and the answer is
        // false.
        KRPropertyValue& target = bAny ? current : first;
        const bool bKnown = pRecord->GetPartAttribute(iID, &target);
        ZVL_ASSERT_RETURN(bKnown, false);
        if (bAny && current != first)
            return false;
        bAny = true;
    }
    // A range that holds only null slots has no value to give and counts as not equal.
    if (!bAny)
        return false;
    *pProperty = first;
    return true;
}

// This and the following typed setters wrap the value in a property and share the range handling,
// the deferral and the answer of SetPartAttribute. The payload type follows from the function
// called and is not checked here against the id.
bool KRFrameSet::SetPartAttributeBool(int iID, bool bValue, int iFromPartIdx, int iToPartIdx)
{
    KRPropertyValue property(iID);
    property.SetBool(bValue);
    return SetPartAttribute(property, iFromPartIdx, iToPartIdx);
}

bool KRFrameSet::SetPartAttributeInt(int iID, int iValue, int iFromPartIdx, int iToPartIdx)
{
    KRPropertyValue property(iID);
    property.SetInt(iValue);
    return SetPartAttribute(property, iFromPartIdx, iToPartIdx);
}

bool KRFrameSet::SetPartAttributeFloat(int iID, float fValue, int iFromPartIdx, int iToPartIdx)
{
    KRPropertyValue property(iID);
    property.SetFloat(fValue);
    return SetPartAttribute(property, iFromPartIdx, iToPartIdx);
}

bool KRFrameSet::SetPartAttributeDrawStyle(int iID, KRDrawStyle drawStyle, int iFromPartIdx, int iToPartIdx)
{
    return SetPartAttributeInt(iID, int(drawStyle), iFromPartIdx, iToPartIdx);
}

bool KRFrameSet::SetPartAttributeColor(int iID, KRByteColor color, int iFromPartIdx, int iToPartIdx)
{
    KRPropertyValue property(iID);
    property.SetByteColor(color);
    return SetPartAttribute(property, iFromPartIdx, iToPartIdx);
}

// The typed getters write their output only when the whole range agrees. The output pointer may be
// null, for a caller that only wants to know whether the values are equal.
bool KRFrameSet::GetPartAttributeBool(int iID, bool* pbValue, int iFromPartIdx, int iToPartIdx) const
{
    KRPropertyValue property(iID);
    const bool bSame = GetPartAttribute(&property, iFromPartIdx, iToPartIdx);
    if (bSame && pbValue)
        *pbValue = property.GetBool();
    return bSame;
}

bool KRFrameSet::GetPartAttributeInt(int iID, int* piValue, int iFromPartIdx, int iToPartIdx) const
{
    KRPropertyValue property(iID);
    const bool bSame = GetPartAttribute(&property, iFromPartIdx, iToPartIdx);
    if (bSame && piValue)
        *piValue = property.GetInt();
    return bSame;
}

bool KRFrameSet::GetPartAttributeFloat(int iID, float* pfValue, int iFromPartIdx, int iToPartIdx) const
{
    KRPropertyValue property(iID);
    const bool bSame = GetPartAttribute(&property, iFromPartIdx, iToPartIdx);
    if (bSame && pfValue)
        *pfValue = property.GetFloat();
    return bSame;
}

bool KRFrameSet::GetPartAttributeDrawStyle(int iID, KRDrawStyle* pDrawStyle, int iFromPartIdx, int iToPartIdx) const
{
    // Draw styles travel as int in both directions, matching SetPartAttributeDrawStyle. The
    // initial 0 never reaches the caller, since it is passed on only after a successful read.
    int iValue = 0;
    const bool bSame = GetPartAttributeInt(iID, &iValue, iFromPartIdx, iToPartIdx);
    if (bSame && pDrawStyle)
        *pDrawStyle = KRDrawStyle(iValue);
    return bSame;
}

bool KRFrameSet::GetPartAttributeColor(int iID, KRByteColor* pColor, int iFromPartIdx, int iToPartIdx) const
{
    KRPropertyValue property(iID);
    const bool bSame = GetPartAttribute(&property, iFromPartIdx, iToPartIdx);
    if (bSame && pColor)
        *pColor = property.GetByteColor();
    return bSame;
}

// Reached from the setters of owned records, once per changed value. It only raises versions and
// flags boxes, leaving the recomputation to later updates; the contour lines are the exception and
// are updated directly or at the end of a range operation.
void KRFrameSet::AttributeChanged(int iCode)
{
    switch (iCode)
    {
    case KR_PB_PA_VISIBLE:
        // Features computed on visible parts only change with visibility.
        FrameSetAccessRaiseFeatureVersions(m_pCutPlaneManager, true);
        FrameSetAccessRaiseFeatureVersions(m_pCutSurfaceManager, true);
        FrameSetAccessRaiseFeatureVersions(m_pIsoSurfaceManager, true);
        FrameSetAccessRaiseFeatureVersions(m_pIsoVolumeManager, true);
        break;
    case KR_PB_PA_TRANSFORMATIONS:
    case KR_PB_PA_DISPLACEMENTS:
        // The geometry moved: boxes and every feature are stale.
        FlagBoundingBoxDirty();
        for (int i = 0; i < m_apFrames.GetSize(); ++i)
        {
            // The frames keep bounding boxes of their own, so flagging only the frame set's would
            // leave theirs at the old geometry.
            if (KRFrame* pFrame = m_apFrames.GetAt(i))
                pFrame->FlagBoundingBoxDirty();
        }
        FrameSetAccessRaiseFeatureVersions(m_pCutPlaneManager, false);
        FrameSetAccessRaiseFeatureVersions(m_pCutSurfaceManager, false);
        FrameSetAccessRaiseFeatureVersions(m_pIsoSurfaceManager, false);
        FrameSetAccessRaiseFeatureVersions(m_pIsoVolumeManager, false);
        // Traces run through the moved geometry: every one is traced again.
        if (KRParticleTraceManager* pTraces = GetParticleTraceManager())
        {
            for (int g = 0; g < pTraces->GetNumGroups(); ++g)
            {
                if (KRParticleTraceGroup* pGroup = pTraces->GetGroup(g))
                    pGroup->IncreaseVersion();
            }
        }
        break;
    default:
        // The display parts read the new value at their next update.
        break;
    }
    // Contour lines lie on the displaced geometry.
    if (iCode == KR_PB_PA_DISPLACEMENTS && GetGenerator()->GetContourLinesResultID().iID >= 0)
    {
        // Inside SetPartAttribute the depth is above zero and the request is only noted. A setter
        // called directly on a record has no range operation to finish it, so the pass runs at
        // once.
        if (m_iContourLinePassDeferral > 0)
            m_bContourLinePassPending = true;
        else
            UpdateContourLines();
    }
}
