// The conversion of a Brisk file's settings, items and part attributes into
// legacy property groups.
//
// File values are untrusted: colours go to the byte colours clamped to their
// range (NaN as 0), floats become ints only when they are finite and fit,
// and the particle-trace items, whose three seed counts multiply, may ask
// for at most MAX_PARTICLE_TRACE_SEEDS seed points in all. A value that the
// blocks cannot supply is not added.

#include "KRFInterface/KROKRFTvx6Converter.h"

#include "KRFInterface/KRODataKRFBriskInterface.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROColor.h"
#include "Foundation/KROIdentifiers.h"
#include "DataModel/KROImage.h"
#include "DataModel/KROImageCollection.h"
#include "KRF/KROKRFBriskParser.h"
#include "KRF/KROKRFInternalStringBlock.h"
#include "KRF/KROKRFItemsBlock.h"
#include "KRF/KROKRFPartAttributesBlock.h"
#include "KRF/KROKRFSettingsBlock.h"
#include "KRF/KROKRFUnknownBlock.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "Foundation/KROLegendLevelColorsArray.h"
#include "Foundation/KROMath.h"
#include "Foundation/KROPlane.h"
#include "Foundation/KROVector.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlRef.h"
#include "zvlString.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <memory>

namespace {

// Block ids under which the parser files the settings and items placeholders;
// part attributes are converted from the placeholder with id 0.
const int KRF_SETTINGS_PLACEHOLDER_ID = 1002;
const int KRF_ITEMS_PLACEHOLDER_ID = 1001;
const int KRF_PART_ATTRIBUTES_PLACEHOLDER_ID = 0;
// The internal-string block that may hold the model's bounding box.
const int KRF_BOUNDING_BOX_STRING_ID = 20004;
// User properties of the user group (no dictionary rows).
const int KR_USER_TEXT_PROPERTY = 50005;
const int KR_USER_VALUE_1_PROPERTY = 50006;
const int KR_USER_VALUE_2_PROPERTY = 50007;
const int KR_USER_GROUP_CLASS = 501;

// Sixteen red, green, blue triples on a 0 to 255 scale, running from blue to red.
// GetCustomTFLegend compares the file's legend with this table entry by entry, so the order of the
// rows matters as much as their values.
const int g_aiDefaultLegend[16][3] = {{0, 0, 255},   {0, 125, 255}, {0, 170, 255}, {0, 215, 255},
                                      {0, 255, 255}, {0, 255, 195}, {0, 255, 130}, {0, 255, 65},
                                      {75, 255, 0},  {150, 255, 0}, {220, 255, 0}, {255, 255, 0},
                                      {255, 215, 0}, {255, 170, 0}, {255, 125, 0}, {255, 0, 0}};

// Shared by the iso surface, cut plane and particle trace groups, which all refer to the same
// result. The frame generator does not use it and takes its IDs from the metadata instead.
const KRResultID FIRST_RESULT(1, -1);

// The reference may be empty, so a caller tests it before asking whether the error level is
// enabled.
zvl::ref<zvl::Logger> Logger()
{
    return zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct.krf"));
}

// Reads three consecutive floats, so the pointer must address at least three elements.
KRVector Vec(const float* pf)
{
    return KRVector(pf[0], pf[1], pf[2]);
}

// Mended fault: file colours (unset -1.0, possibly NaN) went to the byte
// colour unclamped, which asserts and then wraps or is undefined. Each
// component is clamped to [lowest, highest] first, NaN taken as lowest;
// components in range are unchanged.
float ClampComponent(float fValue, float fHighest)
{
    // The test is negated on purpose: every comparison with NaN is false, so NaN takes this branch
    // together with the negative values. Written as fValue < 0.0f it would let NaN through to the
    // caller's conversion.
    if (!(fValue >= 0.0f))
        return 0.0f;
    return fValue > fHighest ? fHighest : fValue;
}

// Takes components on a 0 to 1 scale, unlike the legend colours, which GetCustomTFLegend handles
// on a 0 to 255 scale. An unset component of -1.0 becomes 0 and a sum such as 1.3 becomes 1, so
// the group always receives components in range.
bool AddColor(KRLegacyPropertyGroupAPI* pGroup, int iPropertyID, const float* pfColor)
{
    const float afColor[3] = {ClampComponent(pfColor[0], 1.0f), ClampComponent(pfColor[1], 1.0f),
                              ClampComponent(pfColor[2], 1.0f)};
    return pGroup->AddByteColor(iPropertyID, afColor, true);
}

// Mended fault: file floats were truncated to ints unchecked, which is
// undefined for values out of range (the unset frame delay is 3.4e38 × 1000).
// True with the truncated value only when it is finite and fits an int.
bool TruncateToInt(float fValue, int* piValue)
{
    // The two limits differ because floats of this size are spaced widely. Below -2^31 the next
    // float is -2147483904, the first that does not fit, while -2147483648 itself is accepted.
    // Upwards 2147483648 is the first that does not fit, and the float just below it, 2147483520,
    // passes.
    if (!std::isfinite(fValue) || fValue <= -2147483904.0f || fValue >= 2147483648.0f)
        return false;
    *piValue = static_cast<int>(fValue);
    return true;
}

// The property stays absent when the value does not fit, since the && skips AddInt. The result is
// false both then and when AddInt itself refuses, so a caller that treats the property as optional
// can ignore it.
bool AddTruncated(KRLegacyPropertyGroupAPI* pGroup, int iPropertyID, float fValue)
{
    int iValue = 0;
    return TruncateToInt(fValue, &iValue) && pGroup->AddInt(iPropertyID, iValue, true);
}

} // namespace

// Only stores the two pointers. The model box starts as null, which GetModelExtent takes to mean
// that no extent has been worked out yet.
KRFTvx6Converter::KRFTvx6Converter(KRDataKRFBriskInterface* pInterface, KRFBriskParser* pParser)
    : m_iGroupID(0), m_pModelBox(nullptr), m_pParser(pParser), m_pInterface(pInterface)
{
}

KRFTvx6Converter::~KRFTvx6Converter()
{
    // The cached box is the only object this class deletes; the parser and the interface are left
    // alone and must outlive the converter's use of them. Deleting a null box, when no extent was
    // ever found, is harmless.
    delete m_pModelBox;
}

// Every group below the view case is made here, so class type, context and ID are set in one place
// before the group is attached. The context values together with the class type tell apart groups
// of one kind, for example {1, 3} for the third cut plane. Returns null when the parent refuses
// the group, and each caller decides whether that ends the conversion or just skips the group.
KRLegacyPropertyGroupAPI* KRFTvx6Converter::AddGroup(KRLegacyPropertyGroupAPI* pViewCaseGroup, int iClassType,
                                                     std::initializer_list<int> context)
{
    zvl::ref<KRLegacyPropertyGroupAPI> pGroup(new KRLegacyPropertyGroupAPI);
    pGroup->SetClassType(iClassType);
    // For classes from the user base upwards the number of context items is set from the list, and
    // this has to happen before the SetContext calls below fill them in.
    if (iClassType >= KR_CT_USER_CLASS_BASE)
        pGroup->SetNumContextItems(static_cast<int>(context.size()));
    int iIndex = 0;
    for (int iValue : context)
        pGroup->SetContext(iIndex++, iValue);
    // The counter advances even if the parent then refuses the group, so IDs can have gaps but are
    // not handed out twice by one converter. It is not reset between conversions.
    pGroup->SetID(m_iGroupID++);
    // The local reference is released on return, so the plain pointer handed back stays valid only
    // through the reference held by the parent. Callers must not keep it beyond the life of the
    // view case group.
    return pViewCaseGroup->AddGroup(pGroup.p()) ? pGroup.p() : nullptr;
}

// The parser files the blocks of interest under KRF_UNKNOWN, so they are recognised by their
// original type and ID rather than by their present type. The search runs upwards from iStart,
// with a negative start taken as 0. *piIndex is written only on a hit, so that a caller can resume
// at *piIndex + 1; after a null result it still holds its earlier value.
KRFBlock* KRFTvx6Converter::FindPlaceholder(int iOrigType, int iBlockID, int iStart, int* piIndex)
{
    const int iNumBlocks = m_pParser->GetNumBlocks(KRF_UNKNOWN);
    for (int i = iStart < 0 ? 0 : iStart; i < iNumBlocks; ++i)
    {
        // The cast gives null for a block of another class, and such a block is passed over rather
        // than treated as an error.
        const KRFUnknownBlock* pBlock = dynamic_cast<const KRFUnknownBlock*>(m_pParser->GetBlockByIndex(KRF_UNKNOWN, i));
        if (pBlock && pBlock->GetOrigType() == iOrigType && pBlock->GetID() == iBlockID)
        {
            *piIndex = i;
            return m_pParser->GetBlockByIndex(KRF_UNKNOWN, i);
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// The whole conversion

bool KRFTvx6Converter::GetTovrex6xProperties(KRLegacyPropertyGroupAPI* pViewCaseGroup, KRImageCollection* pImages)
{
    // Clears the view case group, then converts items, part attributes and settings in that order
    // into it. The settings placeholder is cloned first because the later steps take values from
    // it. A false result can leave groups from the steps already finished in the view case, so
    // callers should discard its content then.
    ZVL_ASSERT_RETURN(pViewCaseGroup, false);
    ZVL_ASSERT_RETURN(m_pParser, false);
    pViewCaseGroup->DeleteAllGroups();
    pViewCaseGroup->DeleteAllProperties();
    // By now the old groups and properties are gone, so a file without any placeholder leaves the
    // view case group empty as well as giving false.
    if (m_pParser->GetNumBlocks(KRF_UNKNOWN) <= 0)
        return false;
    pViewCaseGroup->SetClassType(KR_CT_VIEW_CASE);
    pViewCaseGroup->SetID(1);

    int iIndex = 0;
    std::unique_ptr<KRFSettingsBlock> pSettings;
    if (KRFBlock* pPlaceholder = FindPlaceholder(KRF_SETTINGS, KRF_SETTINGS_PLACEHOLDER_ID, 0, &iIndex))
    {
        // Cloned but not read here: each conversion step calls ReadBlock on the settings itself,
        // so no step depends on an earlier one having done so. The block stays null when the file
        // has no settings, and only the part attributes step accepts that.
        pSettings.reset(new KRFSettingsBlock(m_pParser, KRF_SETTINGS_PLACEHOLDER_ID));
        if (!pSettings->Clone(pPlaceholder))
            return false;
    }
    if (KRFBlock* pPlaceholder = FindPlaceholder(KRF_ITEMS, KRF_ITEMS_PLACEHOLDER_ID, 0, &iIndex))
    {
        // Items need the settings; a file without them is refused here
        // rather than by the step's assertion.
        KRFItemsBlock items(m_pParser, KRF_ITEMS_PLACEHOLDER_ID);
        if (!pSettings || !items.Clone(pPlaceholder) || !ConvertItems(&items, pViewCaseGroup, pSettings.get()))
            return false;
    }
    // A file may hold several part attribute placeholders, and each is converted in turn. With
    // hits at indices 2 and 5 the searches start at 0, 3 and 6, and the last one finds nothing and
    // ends the loop. Starting again at the same index would repeat one block forever.
    for (int iStart = 0;; iStart = iIndex + 1)
    {
        KRFBlock* pPlaceholder =
            FindPlaceholder(KRF_PARTATTRIBUTES, KRF_PART_ATTRIBUTES_PLACEHOLDER_ID, iStart, &iIndex);
        if (!pPlaceholder)
            break;
        KRFPartAttributesBlock attributes(m_pParser, KRF_PART_ATTRIBUTES_PLACEHOLDER_ID);
        if (!attributes.Clone(pPlaceholder) || !ConvertPartAttributes(&attributes, pSettings.get(), pViewCaseGroup))
            return false;
    }
    // Without a settings block these three steps are left out and the conversion still succeeds
    // with the part attributes alone.
    if (pSettings)
    {
        if (!ConvertScalarSettingsAndLegend(pSettings.get(), pViewCaseGroup) ||
            !ConvertVectorSettings(pSettings.get(), pViewCaseGroup) ||
            !ConvertTovrex6Settings(pSettings.get(), pViewCaseGroup, pImages))
            return false;
    }
    return true;
}

// Decides for all results at once whether displacements are loaded by default and with which
// scale. The flag comes from the first part of the part attributes, the factor from the first
// vector settings. The two kinds of block may come in either order, which is why the values are
// collected first and applied in a second loop. Without such blocks the flag is false and the
// factor 1.
bool KRFTvx6Converter::GetDisplacementInfo(KRDataResultInfoINPArray* paResultInfos)
{
    ZVL_ASSERT_RETURN(paResultInfos && m_pParser, false);
    bool bLoad = false;
    float fScale = 1.0f;
    const int iNumBlocks = m_pParser->GetNumBlocks(KRF_UNKNOWN);
    for (int i = 0; i < iNumBlocks; ++i)
    {
        KRFBlock* pBlock = m_pParser->GetBlockByIndex(KRF_UNKNOWN, i);
        const KRFUnknownBlock* pPlaceholder = dynamic_cast<const KRFUnknownBlock*>(pBlock);
        if (!pPlaceholder)
            continue;
        if (pPlaceholder->GetOrigType() == KRF_PARTATTRIBUTES &&
            pPlaceholder->GetID() == KRF_PART_ATTRIBUTES_PLACEHOLDER_ID)
        {
            KRFPartAttributesBlock attributes(m_pParser, KRF_PART_ATTRIBUTES_PLACEHOLDER_ID);
            if (!attributes.Clone(pBlock) || !attributes.ReadBlock())
                return false;
            // A later part attributes block overrides an earlier one; a block without a first part
            // leaves the value as it was.
            if (const KRFPartAttributes* pP = attributes.GetAttributes(0))
                bLoad = pP->iDisplacements != 0;
        }
        else if (pPlaceholder->GetOrigType() == KRF_SETTINGS && pPlaceholder->GetID() == KRF_SETTINGS_PLACEHOLDER_ID)
        {
            KRFSettingsBlock settings(m_pParser, KRF_SETTINGS_PLACEHOLDER_ID);
            if (!settings.Clone(pBlock) || !settings.ReadBlock())
                return false;
            if (const KRFVectorSettings* pV = settings.GetVectorSettings(0))
                fScale = pV->fScaleFactor;
        }
    }
    for (int i = 0; i < paResultInfos->GetSize(); ++i)
    {
        KRDataResultInfo* pResInfo = paResultInfos->GetAt(i);
        ZVL_ASSERT(pResInfo);
        // An empty entry is skipped after the assertion, so the remaining results still get their
        // defaults.
        if (!pResInfo)
            continue;
        // The flag is written in both cases, so a result that was set to load before is switched
        // off when the file does not ask for displacements. The scale factor is touched only when
        // the flag is true.
        pResInfo->SetLoadDefault(bLoad);
        if (bLoad)
            pResInfo->SetDefaultScaleFactor(fScale);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Items

bool KRFTvx6Converter::ParticleTraceSeedsAllowed(KRFItemsBlock* pItems)
{
    // The sum runs over all particle trace items, so many moderate items are refused just like a
    // single huge one. Seed counts of 10, 20 and 30 contribute 6000 points.
    long long iTotal = 0;
    for (int r = 0; r < pItems->GetNumParticleTraces(); ++r)
    {
        const KRFItemParticeTrace* pR = pItems->GetParticleTrace(r);
        if (!pR || pR->iNumSeedsX <= 0 || pR->iNumSeedsY <= 0 || pR->iNumSeedsZ <= 0)
            continue;
        // Each factor is below 2^31 and the running product stays at most the
        // limit before a multiplication, so nothing overflows.
        long long iSeeds = pR->iNumSeedsX;
        // The product may already exceed the limit after one or two factors. Further
        // multiplication is then pointless, because the total below is over the limit in any case.
        if (iSeeds <= MAX_PARTICLE_TRACE_SEEDS)
            iSeeds *= pR->iNumSeedsY;
        if (iSeeds <= MAX_PARTICLE_TRACE_SEEDS)
            iSeeds *= pR->iNumSeedsZ;
        iTotal += iSeeds;
        // Tested after each item rather than at the end, which keeps the running total small
        // enough for the next addition.
        if (iTotal > MAX_PARTICLE_TRACE_SEEDS)
        {
            zvl::ref<zvl::Logger> logger = Logger();
            if (logger && logger->isErrorEnabled())
            {
                logger->error(zvl::String("Too many particle trace seed points in the items block: more than %1")
                                  .arg(static_cast<int>(MAX_PARTICLE_TRACE_SEEDS)),
                              ZVL_CODE_LOCATION);
            }
            return false;
        }
    }
    return true;
}

// Adds groups for iso surfaces, cut planes and particle traces. Both blocks are read and the seed
// total is checked before the first group is made, so an item block with too many seeds adds
// nothing. A group that cannot be added ends the conversion with false and leaves the earlier ones
// in place.
bool KRFTvx6Converter::ConvertItems(KRFItemsBlock* pItems, KRLegacyPropertyGroupAPI* pViewCaseGroup,
                                    KRFSettingsBlock* pSettings)
{
    ZVL_ASSERT_RETURN(pItems && pSettings, false);
    ZVL_ASSERT_RETURN(pViewCaseGroup, false);
    if (!pItems->ReadBlock() || !pSettings->ReadBlock())
        return false;
    const KRFTovrexSettings* pT = pSettings->GetTovrexSettings();
    if (!pT || !ParticleTraceSeedsAllowed(pItems))
        return false;
    // These two flags tell whether the file has scalar or vector blocks at all. Cut planes and
    // traces refer to a result for colouring only if there is one of that kind.
    const bool bScalars = m_pParser->GetNumBlocks(KRF_TOVREXSCALAR) > 0;
    const bool bVectors = m_pParser->GetNumBlocks(KRF_TOVREXVECTOR) > 0;

    for (int i = 0; i < pItems->GetNumIsoSurfaces(); ++i)
    {
        const KRFItemIsoSurface* pI = pItems->GetIsoSurface(i);
        // The numbers in the context start at 1 while the item index starts at 0. A missing record
        // gives a null group here and so ends the conversion, in contrast to the particle traces,
        // where a missing record is skipped.
        KRLegacyPropertyGroupAPI* pGroup = pI ? AddGroup(pViewCaseGroup, KR_CT_ISO_SURFACE, {1, i + 1}) : nullptr;
        if (!pGroup)
            return false;
        pGroup->AddFloat(KR_PF_IS_ISO_SCALAR_VALUE, pI->fIsoValue, true);
        pGroup->AddResultID(KR_PR_IS_ISO_SCALAR_RESULT_ID, FIRST_RESULT, true);
        pGroup->AddResultID(KR_PR_IS_MAP_SCALAR_RESULT_ID, FIRST_RESULT, true);
        pGroup->AddResultID(KR_PR_IS_MAP_VECTOR_RESULT_ID, FIRST_RESULT, true);
    }

    // Cut planes that also clip the model, by zero-based index; -1 is none.
    auto IsClipping = [pT](int j) {
        for (int iPlane : pT->aiClippingCutPlanes)
        {
            if (iPlane == j)
                return true;
        }
        return false;
    };
    // One cut plane can yield three groups: the plane itself, the attributes of the part it
    // produces and, if it also clips the model, a clipping plane.
    for (int j = 0; j < pItems->GetNumCutplanes(); ++j)
    {
        const KRFItemCutplane* pC = pItems->GetCutPlane(j);
        KRLegacyPropertyGroupAPI* pPlane = pC ? AddGroup(pViewCaseGroup, KR_CT_CUTPLANE, {1, j + 1}) : nullptr;
        if (!pPlane)
            return false;
        pPlane->AddVector(KR_PV_CP_POSITION, Vec(pC->afPoint), true);
        pPlane->AddVector(KR_PV_CP_NORMAL, Vec(pC->afNormal), true);
        if (bScalars)
            pPlane->AddResultID(KR_PR_CP_MAP_SCALAR_RES_ID, FIRST_RESULT, true);
        if (bVectors)
            pPlane->AddResultID(KR_PR_CP_MAP_VECTOR_RES_ID, FIRST_RESULT, true);
        pPlane->AddBool(KR_PB_CP_COMPUTE_GRID, pC->iComputeGrid != 0, true);
        // Added as long long because the sum of two large ints from the file could overflow.
        const long long iGridSum = static_cast<long long>(pC->iGridSizeI) + pC->iGridSizeJ;
        if (iGridSum > 1)
        {
            // The spacing is the model extent divided by the mean of the two grid sizes, in whole
            // numbers. Sizes 10 and 15 give 25 / 2 = 12, so an extent of 24 gives a spacing of 2.
            // The test for a sum above 1 keeps the divisor at 1 or more. The spacing is an
            // absolute length, hence the relative flag is set to false.
            pPlane->AddFloat(KR_PF_CP_GRID_SPACING, GetModelExtent() / static_cast<float>(iGridSum / 2), true);
            pPlane->AddBool(KR_PB_CP_RELATIVE_GRID_SPACING, false, true);
        }

        // The 2 in the context separates the part made by a cut plane from the parts of the model,
        // for which ConvertPartAttributes uses 0 in the same place. Without it, plane 1 and part 1
        // would share a context.
        KRLegacyPropertyGroupAPI* pPart = AddGroup(pViewCaseGroup, KR_CT_PART_ATTRIBUTES, {1, 2, 0, j + 1});
        if (!pPart)
            return false;
        pPart->AddBool(KR_PB_PA_VISIBLE, pC->iVisible != 0, true);
        pPart->AddBool(KR_PB_PA_DRAW_VECTORS, false, true);

        if (IsClipping(j))
        {
            // Clipping groups are numbered from 0, matching the indices in aiClippingCutPlanes,
            // whereas the cut plane group above is numbered from 1.
            KRLegacyPropertyGroupAPI* pClip = AddGroup(pViewCaseGroup, KR_CT_CLIPPING_SETTINGS, {1, j});
            if (!pClip)
                return false;
            // The file gives a point and a normal, but the clipping properties want the four
            // coefficients of the plane equation, so the plane class converts between the two
            // forms.
            KRPlane plane;
            plane.SetFromPointAndNormal(Vec(pC->afPoint), Vec(pC->afNormal));
            pClip->AddFloat(KR_PF_CS_PLANE_A, static_cast<float>(plane.A), true);
            pClip->AddFloat(KR_PF_CS_PLANE_B, static_cast<float>(plane.B), true);
            pClip->AddFloat(KR_PF_CS_PLANE_C, static_cast<float>(plane.C), true);
            pClip->AddFloat(KR_PF_CS_PLANE_D, static_cast<float>(plane.D), true);
            pClip->AddBool(KR_PB_CS_ENABLE_PLANE, true, true);
        }
    }

    // Direction 1 traces forward, -1 backward and 0 both ways. Any other code sets neither flag.
    const bool bForward = pT->iTraceDirection == 1 || pT->iTraceDirection == 0;
    const bool bBackward = pT->iTraceDirection == -1 || pT->iTraceDirection == 0;
    const bool bShowTail = pT->iTraceTailLines != 0 || pT->iTraceTailPoints != 0;
    // Points take precedence: the style is 2 whenever tail points are on, even if tail lines are
    // on too, and 1 otherwise. The same value serves the trace and its tail.
    const int iDrawStyle = pT->iTraceTailPoints != 0 ? 2 : 1;
    for (int r = 0; r < pItems->GetNumParticleTraces(); ++r)
    {
        const KRFItemParticeTrace* pR = pItems->GetParticleTrace(r);
        // ParticleTraceSeedsAllowed skips missing records in the same way, so the points counted
        // there cover what is created here.
        if (!pR)
            continue;
        const int aiSeeds[3] = {pR->iNumSeedsX, pR->iNumSeedsY, pR->iNumSeedsZ};
        float afStep[3];
        for (int k = 0; k < 3; ++k)
        {
            // The seeds include both ends of the box, so n seeds have n - 1 gaps. Five seeds from
            // 0 to 10 get a step of 10 / 4 = 2.5 and lie at 0, 2.5, 5, 7.5 and 10. A single seed
            // gets step 0 and sits at the lower corner, which also avoids a division by zero.
            afStep[k] = aiSeeds[k] > 1 ? (pR->afSeedBoxMax[k] - pR->afSeedBoxMin[k]) / static_cast<float>(aiSeeds[k] - 1)
                                       : 0.0f;
        }
        int iTrace = 0;
        for (int l = 0; l < aiSeeds[0]; ++l)
        {
            for (int m = 0; m < aiSeeds[1]; ++m)
            {
                // The Z index runs fastest, and iTrace counts on across all three loops. With 2, 3
                // and 4 seeds, the point l = 1, m = 2, n = 3 gets (1 * 3 + 2) * 4 + 3 = 23, the
                // last of 24.
                for (int n = 0; n < aiSeeds[2]; ++n, ++iTrace)
                {
                    const KRVector seed(pR->afSeedBoxMin[0] + static_cast<float>(l) * afStep[0],
                                        pR->afSeedBoxMin[1] + static_cast<float>(m) * afStep[1],
                                        pR->afSeedBoxMin[2] + static_cast<float>(n) * afStep[2]);
                    KRLegacyPropertyGroupAPI* pTrace = AddGroup(pViewCaseGroup, KR_CT_PARTICLE_TRACE, {1, iTrace});
                    if (!pTrace)
                        return false;
                    pTrace->AddInt(KR_PI_PT_METHOD, 0, true);
                    pTrace->AddVector(KR_PV_PT_START_POSITION, seed, true);
                    pTrace->AddBool(KR_PB_PT_FORWARD, bForward, true);
                    pTrace->AddBool(KR_PB_PT_BACKWARD, bBackward, true);
                    pTrace->AddInt(KR_PI_PT_MAX_NUM_POINTS, pT->iTraceMaxPoints, true);
                    pTrace->AddResultID(KR_PR_PT_TRACE_VECTOR_ID, FIRST_RESULT, true);
                    if (bScalars)
                        pTrace->AddResultID(KR_PR_PT_MAP_SCALAR_RES_ID, FIRST_RESULT, true);

                    // Carries the same context as the trace group above, which is what ties these
                    // display attributes to that trace. The two groups must therefore be created
                    // with the same iTrace.
                    KRLegacyPropertyGroupAPI* pAttr =
                        AddGroup(pViewCaseGroup, KR_CT_PARTICLE_TRACE_ATTRIBUTES, {1, iTrace});
                    if (!pAttr)
                        return false;
                    // An incremental trace has to be visible as well, so either flag in the file
                    // switches the trace on.
                    pAttr->AddBool(KR_PB_TA_SHOW_TRACE, pT->iShowFullTrace != 0 || pT->iShowIncrementalTrace != 0,
                                   true);
                    pAttr->AddBool(KR_PB_TA_INCREMENTAL, pT->iShowIncrementalTrace != 0, true);
                    pAttr->AddInt(KR_PI_TA_TAIL_LINE_WIDTH, pT->iTraceTailLineWidth, true);
                    pAttr->AddInt(KR_PI_TA_TAIL_POINT_SIZE, pT->iTraceTailPointSize, true);
                    pAttr->AddBool(KR_PB_TA_SHOW_START_POSITION, pT->iShowTraceStart != 0, true);
                    pAttr->AddBool(KR_PB_TA_SHOW_TAIL, bShowTail, true);
                    pAttr->AddInt(KR_PI_TA_DRAW_STYLE, iDrawStyle, true);
                    pAttr->AddInt(KR_PI_TA_TAIL_DRAW_STYLE, iDrawStyle, true);
                }
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Part attributes

bool KRFTvx6Converter::ConvertPartAttributes(KRFPartAttributesBlock* pAttrBlock, KRFSettingsBlock* pSettings,
                                             KRLegacyPropertyGroupAPI* pViewCaseGroup)
{
    ZVL_ASSERT_RETURN(pAttrBlock && pViewCaseGroup, false);
    if (!pAttrBlock->ReadBlock() || (pSettings && !pSettings->ReadBlock()) || pAttrBlock->GetNumParts() < 1)
        return false;
    const KRFTovrexSettings* pT = pSettings ? pSettings->GetTovrexSettings() : nullptr;
    for (int i = 0; i < pAttrBlock->GetNumParts(); ++i)
    {
        const KRFPartAttributes* pP = pAttrBlock->GetAttributes(i);
        KRLegacyPropertyGroupAPI* pGroup = pP ? AddGroup(pViewCaseGroup, KR_CT_PART_ATTRIBUTES, {1, 0, 0, i + 1}) : nullptr;
        // A part without a record or group is skipped and the others are still converted; its
        // number stays unused because the context is built from the index.
        if (!pGroup)
            continue;
        pGroup->AddBool(KR_PB_PA_VISIBLE, pP->iVisible != 0, true);
        pGroup->AddInt(KR_PI_PA_DRAW_STYLE, GetDrawStyle(pP->iDrawStyle), true);
        pGroup->AddBool(KR_PB_PA_DISPLACEMENTS, pP->iDisplacements != 0, true);
        pGroup->AddBool(KR_PB_PA_SMOOTH, pP->iSmooth != 0, true);
        pGroup->AddBool(KR_PB_PA_MESH, pP->iMesh != 0, true);
        pGroup->AddBool(KR_PB_PA_OUTLINE_MESH, pP->iOutlineMesh != 0, true);
        pGroup->AddBool(KR_PB_PA_OUTLINE_MESH_PART_COLOR, pP->iOutlineMeshPartColor != 0, true);
        pGroup->AddBool(KR_PB_PA_TRANSPARENT, pP->iTransparent != 0, true);
        pGroup->AddBool(KR_PB_PA_DRAW_FRINGE_COLORS, pP->iFringes != 0, true);
        pGroup->AddBool(KR_PB_PA_DRAW_VECTORS, pP->iVectors != 0, true);
        pGroup->AddBool(KR_PB_PA_DIFFERENT_FRONT_AND_BACK, false, true);
        // The part colour is the sum of two colours of the record. The sum can pass 1, for example
        // 0.8 + 0.5 = 1.3, and AddColor then limits it to 1.
        const float afColor[3] = {pP->afColor2[0] + pP->afColor4[0], pP->afColor2[1] + pP->afColor4[1],
                                  pP->afColor2[2] + pP->afColor4[2]};
        AddColor(pGroup, KR_PC_PA_PART_COLOR, afColor);
        int iAlpha = 0;
        // Opacity from 0 to 1 becomes a byte by truncation: 0.5 gives 127.5 and so 127, 1 gives
        // 255. When the product is not finite or does not fit an int, no alpha is added.
        if (TruncateToInt(pP->fOpacity * 255.0f, &iAlpha))
            pGroup->AddInt(KR_PI_PA_ALPHA_FRONT, iAlpha & 0xFF, true);
        // Everything below comes from the common settings and is the same for each part.
        if (!pT)
            continue;
        pGroup->AddInt(KR_PI_PA_FRINGES_TYPE, pT->iNodeAveragedFringes > 0 ? 1 : 0, true);
        pGroup->AddBool(KR_PB_PA_CONTOUR_LINES, pT->iNumContourLevels > 0, true);
        // The file says whether to show all nodes while the property says whether to show
        // referenced ones only, so the flag is inverted.
        pGroup->AddBool(KR_PB_PA_SHOW_REFERENCED_NODES_ONLY, pT->iShowAllNodes == 0, true);
        pGroup->AddBool(KR_PB_PA_LIGHTING, pT->iLighting != 0, true);
        pGroup->AddInt(KR_PI_PA_LINE_WIDTH, pT->iLineWidth, true);
        pGroup->AddInt(KR_PI_PA_POINT_SIZE, pT->iPointSize, true);
        // The file has a single line width, which serves both the part's lines and its mesh lines.
        pGroup->AddInt(KR_PI_PA_MESH_LINE_WIDTH, pT->iLineWidth, true);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Scalar settings and legend, vector settings

bool KRFTvx6Converter::GetCustomTFLegend(KRFSettingsBlock* pSettings, KRLegendLevelColorsArray* pUniqueLegendColors)
{
    ZVL_ASSERT_RETURN(pUniqueLegendColors, false);
    const KRFTovrexSettings* pS = pSettings ? pSettings->GetTovrexSettings() : nullptr;
    ZVL_ASSERT_RETURN(pS, false);
    bool bDefault = true;
    for (int k = 0; k < 16; ++k)
    {
        for (int c = 0; c < 3; ++c)
        {
            const float fComponent = pS->afLegendColors[k][c];
            if (KRIsUndefined(fComponent))
                return false;
            // The components are on the 0 to 255 scale here, and one component outside the
            // tolerance is enough to make the legend a custom one. The loop still goes on to the
            // end, because a later undefined component must reject the legend.
            bDefault = bDefault && KRFeq(fComponent, static_cast<float>(g_aiDefaultLegend[k][c]), KR_FLOAT_TOLERANCE);
        }
    }
    if (bDefault)
        return false;
    for (int k = 0; k < 16; ++k)
    {
        const float* pfColor = pS->afLegendColors[k];
        // Clamping comes before the cast because converting a float outside the range of unsigned
        // char is undefined. Fractions are cut off, so 254.9 becomes 254.
        const KRByteColor color(static_cast<unsigned char>(ClampComponent(pfColor[0], 255.0f)),
                                static_cast<unsigned char>(ClampComponent(pfColor[1], 255.0f)),
                                static_cast<unsigned char>(ClampComponent(pfColor[2], 255.0f)));
        const int iNumColors = pUniqueLegendColors->GetSize();
        // Only neighbouring equal colours are merged: red, red, blue, red becomes red, blue, red.
        // The level count therefore ranges from 1 to 16 for an empty input array, and a colour may
        // return further up the legend. The size is tested before the last element is read.
        if (k == 0 || iNumColors == 0 || *pUniqueLegendColors->GetData(iNumColors - 1) != color)
            pUniqueLegendColors->Add(color);
    }
    return true;
}

// Takes the first scalar settings and the common settings and writes the value filter, the legend
// and, for a custom legend, one group per level. A group that cannot be added is left out without
// failing the conversion; unreadable or missing settings do fail it.
bool KRFTvx6Converter::ConvertScalarSettingsAndLegend(KRFSettingsBlock* pSettings,
                                                      KRLegacyPropertyGroupAPI* pViewCaseGroup)
{
    ZVL_ASSERT_RETURN(pSettings && pViewCaseGroup, false);
    if (!pSettings->ReadBlock())
        return false;
    const KRFScalarSettings* pS = pSettings->GetScalarSettings(0);
    const KRFTovrexSettings* pT = pSettings->GetTovrexSettings();
    if (!pS || !pT)
        return false;

    if (KRLegacyPropertyGroupAPI* pGroup = AddGroup(pViewCaseGroup, KR_CT_SCALAR_SETTINGS, {1, 1, -1}))
    {
        pGroup->AddBool(KR_PB_SA_FILTER, pS->iFilter != 0, true);
        pGroup->AddFloat(KR_PF_SA_VISIBLE_RANGE_MIN, pS->fFilterMin, true);
        pGroup->AddFloat(KR_PF_SA_VISIBLE_RANGE_MAX, pS->fFilterMax, true);
        pGroup->AddBool(KR_PB_SA_AUTO_FULL_RANGE, false, true);
        // A negative count is not passed on, so the property stays unset. Zero is passed on.
        if (pT->iNumContourLevels >= 0)
            pGroup->AddInt(KR_PI_SA_NUM_CONTOUR_LEVELS, pT->iNumContourLevels, true);
    }

    KRLegendLevelColorsArray colors;
    // Evaluated once, before the legend group, because both that group and the level groups after
    // it depend on the answer and must agree.
    const bool bCustom = GetCustomTFLegend(pSettings, &colors);
    if (KRLegacyPropertyGroupAPI* pGroup = AddGroup(pViewCaseGroup, KR_CT_COLOR_LEGEND_SETTINGS, {1, 0, 1, -1}))
    {
        pGroup->AddFloat(KR_PF_CL_RANGE_MIN, pS->fLegendMin, true);
        pGroup->AddFloat(KR_PF_CL_RANGE_MAX, pS->fLegendMax, true);
        AddColor(pGroup, KR_PC_CL_BELOW_COLOR, pT->afBelowColor);
        AddColor(pGroup, KR_PC_CL_ABOVE_COLOR, pT->afAboveColor);
        AddColor(pGroup, KR_PC_CL_UNDEFINED_COLOR, pT->afUndefinedColor);
        pGroup->AddBool(KR_PB_CL_TEXTURED_FRINGES, pT->iTexturedFringes != 0, true);
        pGroup->AddBool(KR_PB_CL_DRAW_TICKMARKS, pT->iNumTickMarks != 0, true);
        pGroup->AddString(KR_PS_CL_DESCRIPTION, KRFGetRecordText(pT->szLegendDescription), true);
        pGroup->AddInt(KR_PI_CL_MAX_NUM_TICKMARKS, pT->iNumTickMarks, true);
        // The level count must match the number of level groups added below. A custom legend whose
        // 16 entries merge into 3 colours gets 3 here and three level groups; otherwise the count
        // is 16 and no level groups follow.
        pGroup->AddInt(KR_PI_CL_NUM_LEVELS, bCustom ? colors.GetSize() : 16, true);
        if (!bCustom)
            pGroup->AddInt(KR_PI_CL_NUM_INTERP_CONT_LEVELS, 16, true);
        pGroup->AddInt(KR_PI_CL_LEGEND_MODE, bCustom ? 0 : 1, true);
        pGroup->AddBool(KR_PB_CL_AUTO_DESCRIPTION, false, true);
        pGroup->AddInt(KR_PI_CL_DRAW_ABOVE_BELOW_COLORS, bCustom ? 0 : 2, true);
    }
    if (bCustom)
    {
        for (int k = 0; k < colors.GetSize(); ++k)
        {
            // The last context value is the level's index in the merged colour array, counted from
            // 0, and the first four repeat the context of the legend group it belongs to.
            KRLegacyPropertyGroupAPI* pLevel = AddGroup(pViewCaseGroup, KR_CT_COLOR_LEGEND_LEVEL, {1, 0, 1, -1, k});
            if (!pLevel)
                continue;
            const KRByteColor& color = *colors.GetData(k);
            // Top and bottom get the same colour, so each level is a flat band with no gradient
            // inside it.
            pLevel->AddByteColor(KR_PC_LL_TOP_COLOR, color, true);
            pLevel->AddByteColor(KR_PC_LL_BOTTOM_COLOR, color, true);
        }
    }
    return true;
}

bool KRFTvx6Converter::ConvertVectorSettings(KRFSettingsBlock* pSettings, KRLegacyPropertyGroupAPI* pViewCaseGroup)
{
    ZVL_ASSERT_RETURN(pSettings && pViewCaseGroup, false);
    if (!pSettings->ReadBlock())
        return false;
    const KRFVectorSettings* pV = pSettings->GetVectorSettings(0);
    const KRFTovrexSettings* pT = pSettings->GetTovrexSettings();
    if (!pV || !pT)
        return false;
    KRLegacyPropertyGroupAPI* pGroup = AddGroup(pViewCaseGroup, KR_CT_VECTOR_SETTINGS, {1, 1, -1});
    // A refused group counts as nothing to convert, not as an error, so the steps after this one
    // still run.
    if (!pGroup)
        return true;
    pGroup->AddBool(KR_PB_VA_SHOW_VECTORS, true, true);
    pGroup->AddFloat(KR_PF_VA_ARROW_SIZE, pV->fArrowSize, true);
    pGroup->AddInt(KR_PI_VA_LINE_WIDTH, pT->iLineWidth, true);
    // Code 1 is kept and any other code from the file becomes 0, so that the property holds one of
    // two values only.
    pGroup->AddInt(KR_PI_VA_COLOR_MODE, pV->iColorMode == 1 ? 1 : 0, true);
    AddColor(pGroup, KR_PC_VA_VECTOR_COLOR, pV->afColor);
    pGroup->AddBool(KR_PB_VA_SHOW_ONLY_REF_NODES, pV->iShowOnlyRefNodes != 0, true);
    pGroup->AddBool(KR_PB_VA_AUTO_SCALE, pV->iAutoScale != 0, true);
    pGroup->AddFloat(KR_PF_VA_MAX_VECTOR_MODEL_EXT_RAT, pV->fMaxLengthRatio, true);
    pGroup->AddBool(KR_PB_VA_FILTER, pV->iFilter != 0, true);
    pGroup->AddFloat(KR_PF_VA_VISIBLE_RANGE_MIN, pV->fFilterMin, true);
    pGroup->AddFloat(KR_PF_VA_VISIBLE_RANGE_MAX, pV->fFilterMax, true);
    pGroup->AddBool(KR_PB_VA_CLAMP, pV->iClamp != 0, true);
    pGroup->AddFloat(KR_PF_VA_CLAMP_RANGE_MIN, pV->fClampMin, true);
    pGroup->AddFloat(KR_PF_VA_CLAMP_RANGE_MAX, pV->fClampMax, true);
    return true;
}

// ---------------------------------------------------------------------------
// View, background, animation, navigation, frame set, mirroring, frame
// generator and user settings

namespace {

// Copies the view options into one group. The flags are ints in the file, and any value other than
// 0 counts as on. The model extent is passed in because the clip distances are stored relative to
// the model's size.
void AddViewSettings(KRLegacyPropertyGroupAPI* pGroup, const KRFTovrexSettings& t, const KRDatabaseMetaData& metaData,
                     float fModelExtent)
{
    if (metaData.GetGeometries().GetSize() > 0)
    {
        const KRString sTitle = metaData.GetGeometries().GetAt(0)->GetName();
        // The title comes from the first geometry. With a blank name neither the title nor the
        // flag that shows it is added.
        if (!sTitle.IsBlank())
        {
            pGroup->AddString(KR_PS_VS_VIEW_TITLE, sTitle, true);
            pGroup->AddBool(KR_PB_VS_SHOW_TITLE, true, true);
        }
    }
    pGroup->AddBool(KR_PB_VS_PERSPECTIVE_PROJECTION, t.iPerspective != 0, true);
    pGroup->AddBool(KR_PB_VS_AUTO_CLIP, t.iAutoClip != 0, true);
    pGroup->AddBool(KR_PB_VS_SHOW_LEGEND, t.iShowLegend != 0, true);
    pGroup->AddBool(KR_PB_VS_SHOW_ROTATION_POINT, t.iShowRotationPoint != 0, true);
    pGroup->AddBool(KR_PB_VS_SHOW_STATE_INFO, t.iShowStateInfo != 0, true);
    pGroup->AddInt(KR_PI_VS_MOVE_AS_MODE, KRFTvx6Converter::GetMoveAsType(t.iMoveAsMode), true);
    pGroup->AddBool(KR_PB_VS_IB_SHOW, t.iShowInfoBox != 0, true);
    pGroup->AddBool(KR_PB_VS_RS_DITHERING, t.iDithering != 0, true);
    pGroup->AddBool(KR_PB_VS_RS_USE_ZBUFFER, t.iZBuffer != 0, true);
    pGroup->AddBool(KR_PB_VS_RS_FAST_TRANSPARENT, t.iFastTransparency != 0, true);
    pGroup->AddBool(KR_PB_VS_DS_SMOOTH_LINES, t.iSmoothLines != 0, true);
    pGroup->AddBool(KR_PB_VS_DS_SMOOTH_POINTS, t.iSmoothPoints != 0, true);
    AddColor(pGroup, KR_PC_VS_DS_MESH_COLOR, t.afMeshColor);
    // The file has one mesh colour, which is used for the outline mesh as well.
    AddColor(pGroup, KR_PC_VS_DS_OUTLINE_MESH_COLOR, t.afMeshColor);
    AddColor(pGroup, KR_PC_VS_DS_TEXT_COLOR, t.afTextColor);
    pGroup->AddBool(KR_PB_VS_AX_SHOW_FIXED, t.iShowAxis != 0, true);
    // One axis flag in the file controls both the fixed axis cross and the one at the origin.
    pGroup->AddBool(KR_PB_VS_AX_SHOW_ORIGIN, t.iShowAxis != 0, true);
    pGroup->AddBool(KR_PB_VS_FG_ENABLE_FOG, t.iFog != 0, true);
    pGroup->AddFloat(KR_PF_VS_FG_LIN_FOG_START, t.fFogStart, true);
    // The file stores where the fog ends but the property wants its length: a start of 0.25 and an
    // end of 1 give a range of 0.75.
    pGroup->AddFloat(KR_PF_VS_FG_LIN_FOG_RANGE, t.fFogEnd - t.fFogStart, true);
    // Clip distances are fractions of the model extent in the file and lengths in the property, so
    // 0.5 with an extent of 40 becomes 20.
    pGroup->AddFloat(KR_PF_VS_CLIP_FRONT, t.fClipFront * fModelExtent, true);
    pGroup->AddFloat(KR_PF_VS_CLIP_BACK, t.fClipBack * fModelExtent, true);
    if (!KRIsUndefined(t.fMeshFactor))
        pGroup->AddFloat(KR_PF_VS_DS_MESH_FACTOR, t.fMeshFactor, true);
    pGroup->AddInt(KR_PI_VS_STATE_INFO_TYPE, 3, true);
    pGroup->AddBool(KR_PB_VS_IB_SHOW_VIEW_TITLE, false, true);
    pGroup->AddBool(KR_PB_VS_IB_SHOW_MODEL_NAMES, false, true);
    pGroup->AddBool(KR_PB_VS_IB_SHOW_RESULT_INFO, true, true);
}

// The background type decides how many of the file's colours are used and where they go: one for
// type 0, two for types 1 and 4, three for type 2 and four for type 3.
void AddBackground(KRLegacyPropertyGroupAPI* pGroup, const KRFTovrexSettings& t)
{
    pGroup->AddInt(KR_PI_BG_TYPE, KRFTvx6Converter::GetBackgroundType(t.iBackgroundType), true);
    switch (t.iBackgroundType)
    {
    case 0:
        AddColor(pGroup, KR_PC_BG_CENTER_COLOR, t.afBackgroundColor1);
        break;
    case 1:
        AddColor(pGroup, KR_PC_BG_BOTTOM_LEFT_COLOR, t.afBackgroundColor1);
        AddColor(pGroup, KR_PC_BG_TOP_LEFT_COLOR, t.afBackgroundColor2);
        break;
    case 2:
        AddColor(pGroup, KR_PC_BG_BOTTOM_LEFT_COLOR, t.afBackgroundColor1);
        AddColor(pGroup, KR_PC_BG_CENTER_COLOR, t.afBackgroundColor2);
        AddColor(pGroup, KR_PC_BG_TOP_LEFT_COLOR, t.afBackgroundColor3);
        break;
    case 3:
        AddColor(pGroup, KR_PC_BG_BOTTOM_LEFT_COLOR, t.afBackgroundColor1);
        AddColor(pGroup, KR_PC_BG_BOTTOM_RIGHT_COLOR, t.afBackgroundColor2);
        AddColor(pGroup, KR_PC_BG_TOP_LEFT_COLOR, t.afBackgroundColor3);
        AddColor(pGroup, KR_PC_BG_TOP_RIGHT_COLOR, t.afBackgroundColor4);
        break;
    case 4:
        // Type 4 sets all four corners to the first colour and only the centre to the second.
        AddColor(pGroup, KR_PC_BG_BOTTOM_LEFT_COLOR, t.afBackgroundColor1);
        AddColor(pGroup, KR_PC_BG_BOTTOM_RIGHT_COLOR, t.afBackgroundColor1);
        AddColor(pGroup, KR_PC_BG_TOP_LEFT_COLOR, t.afBackgroundColor1);
        AddColor(pGroup, KR_PC_BG_TOP_RIGHT_COLOR, t.afBackgroundColor1);
        AddColor(pGroup, KR_PC_BG_CENTER_COLOR, t.afBackgroundColor2);
        break;
    // For a code outside 0 to 4 the type has already been mapped to 0 above, while no colour is
    // added.
    default:
        break;
    }
}

void AddAnimationControl(KRLegacyPropertyGroupAPI* pGroup, const KRFTovrexSettings& t)
{
    pGroup->AddBool(KR_PB_AC_PARTICLE_ANIMATION, t.iParticleAnimation != 0, true);
    // A particle animation needs the animation to run even if the states are not being animated,
    // so either flag starts it.
    pGroup->AddBool(KR_PB_AC_ANIMATION_RUNNING, t.iAnimateAllStates != 0 || t.iParticleAnimation != 0, true);
    pGroup->AddBool(KR_PB_AC_CYCLE, t.iAnimationCycle != 0, true);
    // The factor 1000 turns seconds into milliseconds, so 1.5 becomes 1500. A delay that is unset
    // in the file is far too large for an int after the multiplication, and the property is then
    // left out, as it is for any other value that does not fit.
    AddTruncated(pGroup, KR_PI_AC_FIRST_FRAME_DELAY, t.fFirstFrameDelay * 1000.0f);
    AddTruncated(pGroup, KR_PI_AC_LAST_FRAME_DELAY, t.fLastFrameDelay * 1000.0f);
    // The frame rate becomes a delay in milliseconds by integer division: 25 gives 40 and 30 gives
    // 33. The test above 0 also prevents a division by zero.
    if (t.iFramesPerSecond > 0)
        pGroup->AddInt(KR_PI_AC_FRAME_CHANGE_DELAY, 1000 / t.iFramesPerSecond, true);
    // Goes with the single animation frame group, context {1, 0}, that ConvertTovrex6Settings adds
    // under the same condition. The count and the number of those groups must stay equal.
    if (t.iParticleAnimation != 0)
        pGroup->AddInt(KR_PI_AC_NUM_ANIMATION_FRAMES, 1, true);
}

void AddNavigation(KRLegacyPropertyGroupAPI* pGroup, const KRFTovrexSettings& t)
{
    pGroup->AddFloat(KR_PF_NS_ZOOM_FACTOR, 1.0f, true);
    pGroup->AddVector(KR_PV_NS_ROTATION_POINT, Vec(t.afRotationPoint), true);
    // Zooming and walking exclude each other: a parallel projection allows the zoom, a perspective
    // one allows walking.
    pGroup->AddBool(KR_PB_NS_ALLOW_ZOOM, t.iPerspective == 0, true);
    pGroup->AddBool(KR_PB_NS_ALLOW_WALK, t.iPerspective != 0, true);
    const KRVectorFloat eye(t.afEyePoint[0], t.afEyePoint[1], t.afEyePoint[2]);
    const KRVectorFloat ref(t.afViewRefPoint[0], t.afViewRefPoint[1], t.afViewRefPoint[2]);
    const KRVectorFloat up(t.afUpVector[0], t.afUpVector[1], t.afUpVector[2]);
    // The three camera vectors are written together or not at all, since a view with only some of
    // them set would mix the file's camera with default values.
    if (!eye.IsUndefined() && !ref.IsUndefined() && !up.IsUndefined())
    {
        pGroup->AddVector(KR_PV_NS_EYE_POINT, eye.GetAsKRVector(), true);
        pGroup->AddVector(KR_PV_NS_VIEW_REF_POINT, ref.GetAsKRVector(), true);
        pGroup->AddVector(KR_PV_NS_UP_VECTOR, up.GetAsKRVector(), true);
    }
}

void AddFrameSetAttributes(KRLegacyPropertyGroupAPI* pGroup, const KRFTovrexSettings& t)
{
    pGroup->AddBool(KR_PB_FS_SHOW_UNDEFORMED_MODEL, t.iShowUndeformedModel != 0, true);
    AddColor(pGroup, KR_PC_FS_UNDEFORMED_COLOR, t.afUndeformedColor);
    pGroup->AddBool(KR_PB_FS_SHOW_BOUNDING_BOX, t.iShowBoundingBox != 0, true);
    pGroup->AddBool(KR_PB_FS_SHOW_BBOX_ANNOTATIONS, true, true);
    // The box colour and the annotation flag are fixed here; only whether the box is shown comes
    // from the file.
    pGroup->AddByteColor(KR_PC_FS_BOUNDING_BOX_COLOR, KRByteColor::MAGENTA, true);
}

void AddMirrorSettings(KRLegacyPropertyGroupAPI* pGroup, const KRFTovrexSettings& t)
{
    pGroup->AddBool(KR_PB_MI_ENABLE_MIRRORING, t.iMirroring != 0, true);
    pGroup->AddBool(KR_PB_MI_REFLECTIVE_SYMMETRY, t.iReflectiveSymmetry != 0, true);
    pGroup->AddInt(KR_PI_MI_NUM_PASSES, t.iMirrorPasses, true);
    pGroup->AddBool(KR_PB_MI_SHOW_PLANE_1, t.iShowMirrorPlane1 != 0, true);
    pGroup->AddBool(KR_PB_MI_SHOW_PLANE_2, t.iShowMirrorPlane2 != 0, true);
    // The tables pair position i of the plane array with its coefficient property, so their order
    // A, B, C, D has to match the order of the values in the file's record.
    static const int s_aiPlane1[4] = {KR_PF_MI_PLANE_1_A, KR_PF_MI_PLANE_1_B, KR_PF_MI_PLANE_1_C, KR_PF_MI_PLANE_1_D};
    static const int s_aiPlane2[4] = {KR_PF_MI_PLANE_2_A, KR_PF_MI_PLANE_2_B, KR_PF_MI_PLANE_2_C, KR_PF_MI_PLANE_2_D};
    for (int i = 0; i < 4; ++i)
        pGroup->AddFloat(s_aiPlane1[i], t.afMirrorPlane1[i], true);
    for (int i = 0; i < 4; ++i)
        pGroup->AddFloat(s_aiPlane2[i], t.afMirrorPlane2[i], true);
}

// Chooses what the frames show, taking the first entry of each kind of result in the metadata. A
// kind with no entries adds no property.
void AddFrameGenerator(KRLegacyPropertyGroupAPI* pGroup, const KRFTovrexSettings& t, const KRDatabaseMetaData& m)
{
    // Only the first state is used unless all states are to be animated.
    const int iNumStates = t.iAnimateAllStates < 1 ? 1 : m.GetStates().GetSize();
    // The state list is built by adding the same property once per state, and this call passes
    // false as its last argument where the single-valued properties pass true. The second
    // condition stops the loop for an empty state list, where iNumStates may still be 1.
    for (int i = 0; i < iNumStates && i < m.GetStates().GetSize(); ++i)
        pGroup->AddInt(KR_PI_FG_STATE_IDS, m.GetStates().GetAt(i)->GetID(), false);
    if (m.GetModels().GetSize() > 0)
        pGroup->AddInt(KR_PI_FG_FEM_MODEL_IDS, m.GetModels().GetAt(0)->GetID(), true);
    if (m.GetScalars().GetSize() > 0)
    {
        const KRResultID scalar(m.GetScalars().GetAt(0)->GetID(), -1);
        pGroup->AddResultID(KR_PR_FG_FRINGE_RESULT_ID, scalar, true);
        // Contours reuse the scalar of the fringes and are requested only if the settings ask for
        // at least one contour level.
        if (t.iNumContourLevels > 0)
            pGroup->AddResultID(KR_PR_FG_CONTOUR_RESULT_ID, scalar, true);
    }
    if (m.GetVectors().GetSize() > 0)
        pGroup->AddResultID(KR_PR_FG_VECTOR_RESULT_IDS, KRResultID(m.GetVectors().GetAt(0)->GetID(), -1), true);
    // A displacement result is used only when it is marked to load by default, the flag that
    // GetDisplacementInfo sets on result infos.
    if (m.GetDisplacements().GetSize() > 0 && m.GetDisplacements().GetAt(0)->GetLoadDefault())
        pGroup->AddInt(KR_PI_FG_DISPLACEMENT_RESULT_ID, m.GetDisplacements().GetAt(0)->GetID(), true);
    if (m.GetTransformations().GetSize() > 0)
        pGroup->AddInt(KR_PI_FG_TRANSFORMATION_RESULT_IDS, m.GetTransformations().GetAt(0)->GetID(), true);
    if (m.GetVisibilityResults().GetSize() > 0)
        pGroup->AddInt(KR_PI_FG_VISIBILITY_RESULT_ID, m.GetVisibilityResults().GetAt(0)->GetID(), true);

    // The frames are the negative ones, the positive ones and one between them: 5 and 5 give 11.
    // Negative counts are taken as 0, and the sum is a long long because two large ints plus 1
    // could overflow.
    const long long iFrames = static_cast<long long>(t.iModeShapeNegativeFrames > 0 ? t.iModeShapeNegativeFrames : 0) +
                              (t.iModeShapePositiveFrames > 0 ? t.iModeShapePositiveFrames : 0) + 1;
    pGroup->AddBool(KR_PB_FG_MODE_SHAPE_BOUNCE, false, true);
    pGroup->AddBool(KR_PB_FG_MODE_SHAPE_ONLY_POSITIVE, t.iModeShapeNegativeFrames == 0, true);
    // With no mode shape frames in the file the sum is 1 and the property is left out. The upper
    // test makes the cast to int lossless.
    if (iFrames > 1 && iFrames <= INT_MAX && t.iAnimateAllStates > 0)
        pGroup->AddInt(KR_PI_FG_NUM_MODE_SHAPE_FRAMES, static_cast<int>(iFrames), true);
    if (t.iModeShapeScaleInterpolation > 0)
        pGroup->AddInt(KR_PI_FG_MODE_SHAPE_INTERPOLATE_SCL, 2, true);
    if (t.iInterstateFrames > 0)
        pGroup->AddInt(KR_PI_FG_NUM_INTERSTATE_FRAMES, t.iInterstateFrames, true);
}

} // namespace

// Adds the groups that exist once per view case, plus the user group and the logo image. It needs
// the interface for metadata and for loading the image, and missing metadata fails the step. A
// group that cannot be added is skipped.
bool KRFTvx6Converter::ConvertTovrex6Settings(KRFSettingsBlock* pSettings, KRLegacyPropertyGroupAPI* pViewCaseGroup,
                                              KRImageCollection* pImages)
{
    ZVL_ASSERT_RETURN(pSettings && pViewCaseGroup, false);
    ZVL_ASSERT_RETURN(m_pInterface, false);
    if (!pSettings->ReadBlock())
        return false;
    const KRFTovrexSettings* pT = pSettings->GetTovrexSettings();
    if (!pT)
        return false;
    const zvl::ref<KRDatabaseMetaData> pMetaData(new KRDatabaseMetaData);
    if (!m_pInterface->GetMetaData(pMetaData.p(), nullptr, nullptr))
        return false;
    const KRFTovrexSettings& t = *pT;
    const KRDatabaseMetaData& metaData = *pMetaData;

    // Kept in a variable beyond this step because the logo properties are added to the same group
    // further down.
    KRLegacyPropertyGroupAPI* pView = AddGroup(pViewCaseGroup, KR_CT_VIEW_SETTINGS, {1});
    if (pView)
        AddViewSettings(pView, t, metaData, GetModelExtent());
    if (KRLegacyPropertyGroupAPI* pGroup = AddGroup(pViewCaseGroup, KR_CT_BACKGROUND, {1}))
        AddBackground(pGroup, t);
    if (KRLegacyPropertyGroupAPI* pGroup = AddGroup(pViewCaseGroup, KR_CT_ANIMATION_CONTROL, {1}))
        AddAnimationControl(pGroup, t);
    if (t.iParticleAnimation != 0)
    {
        if (KRLegacyPropertyGroupAPI* pGroup = AddGroup(pViewCaseGroup, KR_CT_ANIMATION_FRAME, {1, 0}))
        {
            pGroup->AddInt(KR_PI_AF_FRAME_SET_INDEX, 0, true);
            pGroup->AddInt(KR_PI_AF_FRAME_INDEX, 0, true);
            pGroup->AddInt(KR_PI_AF_NUM_PARTICLE_STEPS, 100, true);
        }
    }
    if (KRLegacyPropertyGroupAPI* pGroup = AddGroup(pViewCaseGroup, KR_CT_NAVIGATION_SETUP, {1}))
        AddNavigation(pGroup, t);
    if (KRLegacyPropertyGroupAPI* pGroup = AddGroup(pViewCaseGroup, KR_CT_FRAME_SET_ATTRIBUTES, {1}))
        AddFrameSetAttributes(pGroup, t);
    if (KRLegacyPropertyGroupAPI* pGroup = AddGroup(pViewCaseGroup, KR_CT_MIRROR_SETTINGS, {1}))
        AddMirrorSettings(pGroup, t);
    // The frame generator refers to states by ID, so without any state in the metadata it gets no
    // group.
    if (metaData.GetStates().GetSize() > 0)
    {
        if (KRLegacyPropertyGroupAPI* pGroup = AddGroup(pViewCaseGroup, KR_CT_FRAME_GENERATOR_SETTINGS, {1}))
            AddFrameGenerator(pGroup, t, metaData);
    }

    KRLegacyPropertyGroupAPI* pUser = AddGroup(pViewCaseGroup, KR_USER_GROUP_CLASS, {1});
    const KRString sLogo = KRFGetRecordText(t.szLogoImage);
    if (!sLogo.IsEmpty())
    {
        if (pView)
        {
            // The view names the logo by its text from the file, and the image is given exactly
            // that name before it joins the collection. The two strings must stay the same for the
            // view's logo to match its image.
            pView->AddString(KR_PG_VS_LO_LOGO_IMAGE, sLogo, true);
            pView->AddBool(KR_PB_VS_LO_LOGO_SHOW, true, true);
            pView->AddInt(KR_PI_VS_LO_LOGO_POSITION, t.iLogoPosition, true);
        }
        // The interface hands over a new image; the collection takes its own
        // reference.
        const zvl::ref<KRRGBImage> pImage(m_pInterface->LoadTexture(sLogo));
        // An image that cannot be loaded, or a caller that passes no collection, is not an error:
        // the view keeps the logo's name and the conversion goes on.
        if (pImage && pImages)
        {
            pImage->SetName(sLogo);
            pImages->AddImage(pImage.p());
        }
    }
    if (pUser)
    {
        pUser->AddString(KR_USER_TEXT_PROPERTY, KRFGetRecordText(t.szUserText), true);
        pUser->AddFloat(KR_USER_VALUE_1_PROPERTY, t.fUserValue1, true);
        pUser->AddFloat(KR_USER_VALUE_2_PROPERTY, t.fUserValue2, true);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Model extent and code mappings

float KRFTvx6Converter::GetModelExtent()
{
    if (m_pModelBox)
        return static_cast<float>(m_pModelBox->LargestExtent());
    // Held by a local owner until it is complete, so each early return frees it and the member
    // never points to a half-filled box.
    std::unique_ptr<KRBox> pBox(new KRBox);
    KRFBlock* pBlock = m_pParser ? m_pParser->GetBlock(KRF_INTERNALSTRING, KRF_BOUNDING_BOX_STRING_ID) : nullptr;
    if (pBlock)
    {
        KRFInternalStringBlock* pString = dynamic_cast<KRFInternalStringBlock*>(pBlock);
        if (!pString || !pString->ReadBlock())
            return FLT_MAX;
        KRString sText = *pString->GetString();
        // The text has to start with the token boundingbox followed by six numbers, all separated
        // by semicolons, as in boundingbox;0;0;0;10;4;2. Another first token gives FLT_MAX, with
        // no attempt to ask the geometry instead.
        if (sText.GetFirstToken(L';') != KRString(L"boundingbox"))
            return FLT_MAX;
        float afCorners[6];
        // Five numbers are taken as tokens and the sixth as whatever is left, since no separator
        // has to follow it. The calls consume the text from left to right, so their order must not
        // change.
        for (int i = 0; i < 5; ++i)
            afCorners[i] = sText.GetNextToken(L';').AsFloat(0.0f);
        afCorners[5] = sText.GetRest().AsFloat(0.0f);
        *pBox = KRBox(afCorners[0], afCorners[1], afCorners[2], afCorners[3], afCorners[4], afCorners[5]);
    }
    else if (!m_pInterface || !m_pInterface->GetGeometryBoundingBox(-1, pBox.get()))
    {
        return FLT_MAX;
    }
    // Ownership passes to the member here, and the destructor deletes the box.
    m_pModelBox = pBox.release();
    return static_cast<float>(m_pModelBox->LargestExtent());
}

// Codes 0 to 4 keep their value, 5 becomes 6, and a code outside the table becomes 0. The range
// test must come before the lookup because the code is read from the file.
int KRFTvx6Converter::GetDrawStyle(int iCode)
{
    static const int s_aiStyles[6] = {0, 1, 2, 3, 4, 6};
    return iCode >= 0 && iCode < 6 ? s_aiStyles[iCode] : 0;
}

namespace {

// Codes 0 to 4 stand for themselves; anything else is 0.
int CodeUpToFour(int iCode)
{
    return iCode >= 0 && iCode <= 4 ? iCode : 0;
}

} // namespace

int KRFTvx6Converter::GetMoveAsType(int iCode)
{
    return CodeUpToFour(iCode);
}

// AddBackground uses this for the type property but chooses the colours by the unmapped code, so a
// change to the accepted range has to be made in both places.
int KRFTvx6Converter::GetBackgroundType(int iCode)
{
    return CodeUpToFour(iCode);
}

int KRFTvx6Converter::GetTexturePlane(int iCode)
{
    return CodeUpToFour(iCode);
}
