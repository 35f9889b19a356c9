// The lookups of the legacy converter. INDEXED gathers, in one pass over the
// child groups, every part-attributes group of a feature (part types 1, 2 and
// 4) as (key, group index) with key = part type and id, sorts them, and runs
// the per-feature rules once over each key's groups in group order; the trace
// attribute groups are sorted by (trace id, group index) so that the first
// one of a trace is the lower bound. WALK collects the matching groups of
// one question by walking all groups and runs the same per-feature rules, so
// both modes differ only in how they find the groups.

#include "KRFxProperties/KROKRFxLegacyGroupLookups.h"

#include "Foundation/KROColor.h"
#include "Database/KRODatabaseMetaData.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "LegacyProperties/KROPropertyValue.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlString.h"

#include <algorithm>

namespace {

// Draw-style texts of a cutting plane, by KRFxLegacyGroupLookups' index.
const char* const s_apszKRFxLegacyCutPlaneDrawStyles[] = {"surface", "surface_mesh", "surface_outline_mesh", "line",
                                                          "outline"};
// Each value is an index into s_apszKRFxLegacyCutPlaneDrawStyles, so the two lists must keep the
// same order and length: KRFX_CP_DRAW_LINE is 3 and picks "line".
enum KRFxLegacyCutPlaneDrawStyle
{
    KRFX_CP_DRAW_SURFACE = 0,
    KRFX_CP_DRAW_SURFACE_MESH = 1,
    KRFX_CP_DRAW_SURFACE_OUTLINE_MESH = 2,
    KRFX_CP_DRAW_LINE = 3,
    KRFX_CP_DRAW_OUTLINE = 4
};

// Legacy draw-style codes the feature lookups read.
constexpr int KRFX_LEGACY_DRAW_STYLE_SURFACE = 0;
constexpr int KRFX_LEGACY_DRAW_STYLE_LINES = 1;
constexpr int KRFX_LEGACY_DRAW_STYLE_OUTLINE = 3;
// Hides a cutting plane without touching its draw style. The isosurface and isovolume rules don't
// react to this code; they have their own one below.
constexpr int KRFX_LEGACY_DRAW_STYLE_HIDDEN = 5;
constexpr int KRFX_LEGACY_DRAW_STYLE_ISO_HIDDEN = 7;

// Stays in force when no animation frame group carries a particle step count.
constexpr int KRFX_LEGACY_DEFAULT_PARTICLE_STEPS = 100;

// The part type fills the upper 32 bits and the ID the lower 32, so sorting by key groups by type
// first. Type 2 with ID 5 gives 2 * 4294967296 + 5 = 8589934597. The cast to unsigned keeps a
// negative ID from spreading its sign bits over the type. The constructor and featureAnswer must
// both build keys here, or lookups would miss.
long long KRFxLegacyFeatureKey(int iPartType, int iID)
{
    return (static_cast<long long>(iPartType) << 32) | static_cast<unsigned int>(iID);
}

// The answers of one feature from its part-attribute groups in group order.
KRFxLegacyGroupLookups::FeaturePartAnswer KRFxLegacyFeatureAnswer(
    long long llKey, const std::vector<const KRLegacyPropertyGroupAPI*>& apGroups)
{
    // These defaults are also the whole answer for a feature that has no groups: visible, mid
    // grey, plain surface. A fringe value of -1 means that no flag was read, as distinct from 0
    // for off and 1 for on.
    KRFxLegacyGroupLookups::FeaturePartAnswer answer;
    answer.llKey = llKey;
    answer.bSurfaceVisible = true;
    answer.surfaceColor = zvl::Color3f(0.5f, 0.5f, 0.5f);
    answer.iDrawStyle = KRFX_CP_DRAW_SURFACE;
    answer.bGeometryVisible = true;
    answer.color = zvl::Color3f(0.5f, 0.5f, 0.5f);
    answer.iFringes = -1;

    // Cutting-plane rules: every group counts, a later one overriding.
    for (const KRLegacyPropertyGroupAPI* pGroup : apGroups)
    {
        bool bValue = false;
        // The visible flag is read before the draw style, so within one group the hidden code wins
        // over a set flag. A later group with the flag set shows the plane again.
        if (KRFxLegacyGroupLookups::ReadBool(*pGroup, KR_PB_PA_VISIBLE, &bValue)) answer.bSurfaceVisible = bValue;
        KRFxLegacyGroupLookups::ReadColor(*pGroup, KR_PC_PA_PART_COLOR, &answer.surfaceColor);
        int iCode = 0;
        // A code that none of the branches below names leaves the style of the earlier groups in
        // place. The mesh flags count only in a group that also carries the surface code.
        if (KRFxLegacyGroupLookups::ReadInt(*pGroup, KR_PI_PA_DRAW_STYLE, &iCode))
        {
            if (iCode == KRFX_LEGACY_DRAW_STYLE_SURFACE)
            {
                // Mesh is asked before outline mesh, so a group with both flags set gets the mesh
                // style. With neither set the style goes back to plain surface, even when an
                // earlier group had chosen a mesh.
                bool bMesh = false;
                bool bOutlineMesh = false;
                if (KRFxLegacyGroupLookups::ReadBool(*pGroup, KR_PB_PA_MESH, &bMesh) && bMesh)
                    answer.iDrawStyle = KRFX_CP_DRAW_SURFACE_MESH;
                else if (KRFxLegacyGroupLookups::ReadBool(*pGroup, KR_PB_PA_OUTLINE_MESH, &bOutlineMesh) && bOutlineMesh)
                    answer.iDrawStyle = KRFX_CP_DRAW_SURFACE_OUTLINE_MESH;
                else
                    answer.iDrawStyle = KRFX_CP_DRAW_SURFACE;
            }
            else if (iCode == KRFX_LEGACY_DRAW_STYLE_LINES)
                answer.iDrawStyle = KRFX_CP_DRAW_LINE;
            else if (iCode == KRFX_LEGACY_DRAW_STYLE_OUTLINE)
                answer.iDrawStyle = KRFX_CP_DRAW_OUTLINE;
            else if (iCode == KRFX_LEGACY_DRAW_STYLE_HIDDEN)
                answer.bSurfaceVisible = false;
        }
    }

    // Isosurface and isovolume visibility: the first group that decides.
    for (const KRLegacyPropertyGroupAPI* pGroup : apGroups)
    {
        // A group with neither the hiding code nor a visible flag leaves the default and passes
        // the question on to the next group.
        if (KRFxLegacyGroupLookups::DecidesGeometryVisibility(*pGroup, &answer.bGeometryVisible)) break;
    }

    // Isosurface and isovolume colour: fringe flags up to the first colour.
    for (const KRLegacyPropertyGroupAPI* pGroup : apGroups)
    {
        bool bFringes = false;
        // The flag is read before the colour ends the loop, so the group that gives the colour
        // still has its say. With fringes on in group A, off plus a colour in B and on in C, the
        // result is off with B's colour, and C is not read.
        if (KRFxLegacyGroupLookups::ReadBool(*pGroup, KR_PB_PA_DRAW_FRINGE_COLORS, &bFringes)) answer.iFringes = bFringes ? 1 : 0;
        if (KRFxLegacyGroupLookups::ReadColor(*pGroup, KR_PC_PA_PART_COLOR, &answer.color)) break;
    }
    return answer;
}

// Compares a stored answer with a bare key, in the argument order that std::lower_bound uses.
bool KRFxLegacyFeatureKeyLess(const KRFxLegacyGroupLookups::FeaturePartAnswer& answer, long long llKey)
{
    return answer.llKey < llKey;
}

} // namespace

// The group count is taken once here, so groups added to the root later are not seen in either
// mode. INDEXED also fixes its feature answers now, while WALK reads the groups again at each
// question.
KRFxLegacyGroupLookups::KRFxLegacyGroupLookups(const KRLegacyPropertyGroupAPI& rootGroup,
                                               const KRDatabaseMetaData& metaData, Mode mode)
    : m_rootGroup(rootGroup),
      m_mode(mode),
      m_iNumGroups(rootGroup.GetNumGroups()),
      m_pFrameGenerator(nullptr),
      m_iNumParticleSteps(KRFX_LEGACY_DEFAULT_PARTICLE_STEPS),
      m_bNodeAverage(false)
{
    metaData.GetAllScalarIDs(&m_aiScalarIDs);
    metaData.GetAllVectorIDs(&m_aiVectorIDs);

    // An animation frame group without the step count leaves the search open, so the first group
    // that has the property supplies the value.
    bool bParticleStepsFound = false;
    std::vector<std::pair<long long, int>> aFeatureGroups;
    for (int i = 0; i < m_iNumGroups; ++i)
    {
        const KRLegacyPropertyGroupAPI* pGroup = GetGroup(i);
        if (!pGroup) continue;
        const int iClassType = pGroup->GetClassType();
        if (iClassType == KR_CT_FRAME_GENERATOR_SETTINGS && !m_pFrameGenerator) m_pFrameGenerator = pGroup;
        if (iClassType == KR_CT_ANIMATION_FRAME && !bParticleStepsFound)
            bParticleStepsFound = KRFxLegacyGroupLookups::ReadInt(*pGroup, KR_PI_AF_NUM_PARTICLE_STEPS, &m_iNumParticleSteps);
        // The frame generator and the particle steps above are gathered in both modes. What
        // follows only fills the index.
        if (m_mode != INDEXED) continue;
        if (iClassType == KR_CT_PART_ATTRIBUTES)
        {
            const int iPartType = pGroup->GetContext(1);
            // Only these part types enter the index. A further feature type has to be added here,
            // or featureAnswer finds no entry for it in INDEXED mode and returns the defaults.
            if (iPartType == PART_TYPE_ISOSURFACE || iPartType == PART_TYPE_CUTTING_PLANE ||
                iPartType == PART_TYPE_ISOVOLUME)
                aFeatureGroups.emplace_back(KRFxLegacyFeatureKey(iPartType, pGroup->GetContext(3)), i);
        }
        else if (iClassType == KR_CT_PARTICLE_TRACE_ATTRIBUTES)
            m_aTraceAttributes.emplace_back(pGroup->GetContext(1), i);
    }
    // In WALK mode the sorted lists stay empty and m_bNodeAverage stays false, so each lookup has
    // to test the mode before it uses them.
    if (m_mode != INDEXED) return;

    m_bNodeAverage = walkNodeAverage();
    for (int i = 0; i < m_aiScalarIDs.GetNumItems(); ++i) m_aiSortedScalarIDs.push_back(m_aiScalarIDs.Get(i));
    // isScalarResult and isVectorResult search these copies by bisection, which gives wrong
    // answers on unsorted data.
    std::sort(m_aiSortedScalarIDs.begin(), m_aiSortedScalarIDs.end());
    for (int i = 0; i < m_aiVectorIDs.GetNumItems(); ++i) m_aiSortedVectorIDs.push_back(m_aiVectorIDs.Get(i));
    std::sort(m_aiSortedVectorIDs.begin(), m_aiSortedVectorIDs.end());
    std::sort(m_aTraceAttributes.begin(), m_aTraceAttributes.end());

    // Pairs sort by key, then by group index: each key's groups in order.
    std::sort(aFeatureGroups.begin(), aFeatureGroups.end());
    std::vector<const KRLegacyPropertyGroupAPI*> apRun;
    // The inner loop moves i on and takes at least one entry, so the outer loop needs no step of
    // its own. Sorted entries (K, 2), (K, 7), (L, 4) make the runs {2, 7} and {4}. Only indices of
    // groups found non-null were gathered, as the feature rules dereference each pointer.
    for (size_t i = 0; i < aFeatureGroups.size();)
    {
        const long long llKey = aFeatureGroups[i].first;
        apRun.clear();
        for (; i < aFeatureGroups.size() && aFeatureGroups[i].first == llKey; ++i)
            apRun.push_back(GetGroup(aFeatureGroups[i].second));
        // Runs come in ascending key order, so the answers are already sorted, one per key, as the
        // lower bound in featureAnswer requires.
        m_aFeatureAnswers.push_back(KRFxLegacyFeatureAnswer(llKey, apRun));
    }
}

// The readers share one contract: a null value returns false and leaves the output as it was.
// Callers rely on this by setting their default first and often ignoring the result.
bool KRFxLegacyGroupLookups::ReadBool(const KRPropertyValue* pValue, bool* pbValue)
{
    if (!pValue) return false;
    *pbValue = pValue->GetBool();
    return true;
}

bool KRFxLegacyGroupLookups::ReadInt(const KRPropertyValue* pValue, int* piValue)
{
    if (!pValue) return false;
    *piValue = pValue->GetInt();
    return true;
}

bool KRFxLegacyGroupLookups::ReadFloat(const KRPropertyValue* pValue, float* pfValue)
{
    if (!pValue) return false;
    *pfValue = pValue->GetFloat();
    return true;
}

bool KRFxLegacyGroupLookups::ReadColor(const KRPropertyValue* pValue, zvl::Color3f* pColor)
{
    if (!pValue) return false;
    *pColor = KRZvlConvertApi::toColor3f(pValue->GetByteColor());
    return true;
}

// Returns whether the group settles the question, not whether the geometry is visible. The hiding
// code beats a set visible flag in the same group; with any other code or none the flag decides.
// Without a flag the result is false and *pbVisible is unchanged.
bool KRFxLegacyGroupLookups::DecidesGeometryVisibility(const KRLegacyPropertyGroupAPI& group, bool* pbVisible)
{
    int iCode = 0;
    if (ReadInt(group, KR_PI_PA_DRAW_STYLE, &iCode) && iCode == KRFX_LEGACY_DRAW_STYLE_ISO_HIDDEN)
    {
        *pbVisible = false;
        return true;
    }
    return ReadBool(group, KR_PB_PA_VISIBLE, pbVisible);
}

// The overloads taking a group pass on the looked-up value, so a missing property ends as a false
// return through the null check above.
bool KRFxLegacyGroupLookups::ReadBool(const KRLegacyPropertyGroupAPI& group, int iPropertyID, bool* pbValue)
{
    return ReadBool(group.GetPropertyByID(iPropertyID), pbValue);
}

bool KRFxLegacyGroupLookups::ReadInt(const KRLegacyPropertyGroupAPI& group, int iPropertyID, int* piValue)
{
    return ReadInt(group.GetPropertyByID(iPropertyID), piValue);
}

bool KRFxLegacyGroupLookups::ReadFloat(const KRLegacyPropertyGroupAPI& group, int iPropertyID, float* pfValue)
{
    return ReadFloat(group.GetPropertyByID(iPropertyID), pfValue);
}

bool KRFxLegacyGroupLookups::ReadColor(const KRLegacyPropertyGroupAPI& group, int iPropertyID, zvl::Color3f* pColor)
{
    return ReadColor(group.GetPropertyByID(iPropertyID), pColor);
}

const KRLegacyPropertyGroupAPI* KRFxLegacyGroupLookups::GetGroup(int iIndex) const
{
    return m_rootGroup.GetGroup(iIndex);
}

bool KRFxLegacyGroupLookups::isScalarResult(int iResultID) const
{
    if (m_mode == WALK) return m_aiScalarIDs.Find(iResultID) >= 0;
    return std::binary_search(m_aiSortedScalarIDs.begin(), m_aiSortedScalarIDs.end(), iResultID);
}

bool KRFxLegacyGroupLookups::isVectorResult(int iResultID) const
{
    if (m_mode == WALK) return m_aiVectorIDs.Find(iResultID) >= 0;
    return std::binary_search(m_aiSortedVectorIDs.begin(), m_aiSortedVectorIDs.end(), iResultID);
}

// WALK scans the groups again on each call, while INDEXED returns what the same scan found in the
// constructor.
bool KRFxLegacyGroupLookups::isNodeAverageEnabled() const
{
    return m_mode == WALK ? walkNodeAverage() : m_bNodeAverage;
}

// One matching group is enough. The part type is not tested, so the part attributes of any part
// can turn averaging on, as can a single cutting plane that uses per-node scalars.
bool KRFxLegacyGroupLookups::walkNodeAverage() const
{
    for (int i = 0; i < m_iNumGroups; ++i)
    {
        const KRLegacyPropertyGroupAPI* pGroup = GetGroup(i);
        if (!pGroup) continue;
        if (pGroup->GetClassType() == KR_CT_PART_ATTRIBUTES)
        {
            int iFringesType = 0;
            if (KRFxLegacyGroupLookups::ReadInt(*pGroup, KR_PI_PA_FRINGES_TYPE, &iFringesType) && iFringesType == 1) return true;
        }
        else if (pGroup->GetClassType() == KR_CT_CUTPLANE)
        {
            bool bPerNode = false;
            if (KRFxLegacyGroupLookups::ReadBool(*pGroup, KR_PB_CP_USE_PER_NODE_SCALAR_RES, &bPerNode) && bPerNode) return true;
        }
    }
    return false;
}

// When several groups belong to one trace, both modes return the one with the lowest group index;
// null means that the trace has none.
const KRLegacyPropertyGroupAPI* KRFxLegacyGroupLookups::traceAttributes(int iTraceID) const
{
    if (m_mode == WALK)
    {
        for (int i = 0; i < m_iNumGroups; ++i)
        {
            const KRLegacyPropertyGroupAPI* pGroup = GetGroup(i);
            if (pGroup && pGroup->GetClassType() == KR_CT_PARTICLE_TRACE_ATTRIBUTES && pGroup->GetContext(1) == iTraceID)
                return pGroup;
        }
        return nullptr;
    }
    // Group indices start at 0, so the pair with -1 sorts before each real entry of the trace.
    // With (3, 8), (5, 2), (5, 9), a search for trace 5 lands on (5, 2) and returns group 2. For
    // an absent trace it lands on a later one or the end, hence the test of the ID.
    const auto it = std::lower_bound(m_aTraceAttributes.begin(), m_aTraceAttributes.end(),
                                     std::make_pair(iTraceID, -1));
    return it != m_aTraceAttributes.end() && it->first == iTraceID ? GetGroup(it->second) : nullptr;
}

KRFxLegacyGroupLookups::FeaturePartAnswer KRFxLegacyGroupLookups::featureAnswer(int iPartType, int iID) const
{
    const long long llKey = KRFxLegacyFeatureKey(iPartType, iID);
    if (m_mode == WALK)
    {
        std::vector<const KRLegacyPropertyGroupAPI*> apGroups;
        // Walking upwards collects the groups in the order the sorted index gives them, which
        // matters because the feature rules depend on which group comes first or last.
        for (int i = 0; i < m_iNumGroups; ++i)
        {
            const KRLegacyPropertyGroupAPI* pGroup = GetGroup(i);
            if (pGroup && pGroup->GetClassType() == KR_CT_PART_ATTRIBUTES && pGroup->GetContext(1) == iPartType &&
                pGroup->GetContext(3) == iID)
                apGroups.push_back(pGroup);
        }
        return KRFxLegacyFeatureAnswer(llKey, apGroups);
    }
    const auto it = std::lower_bound(m_aFeatureAnswers.begin(), m_aFeatureAnswers.end(), llKey,
                                     KRFxLegacyFeatureKeyLess);
    if (it != m_aFeatureAnswers.end() && it->llKey == llKey) return *it;
    // An empty group list runs through the same rules and yields their defaults, as WALK does when
    // nothing matches.
    return KRFxLegacyFeatureAnswer(llKey, {});
}

// Each output may be null when the caller doesn't need it.
void KRFxLegacyGroupLookups::cuttingPlaneSettings(int iCuttingPlaneID, bool* pbVisible, zvl::Color3f* pColor,
                                                  zvl::String* psDrawStyle) const
{
    const FeaturePartAnswer answer = featureAnswer(PART_TYPE_CUTTING_PLANE, iCuttingPlaneID);
    if (pbVisible) *pbVisible = answer.bSurfaceVisible;
    if (pColor) *pColor = answer.surfaceColor;
    // The draw style is set only from the enumerators 0 to 4, which keeps this index inside the
    // table.
    if (psDrawStyle) *psDrawStyle = zvl::String(s_apszKRFxLegacyCutPlaneDrawStyles[answer.iDrawStyle]);
}

// Differs from the visibility in cuttingPlaneSettings: here the first deciding group counts, there
// the last. Visible flags of false and then true give false here and true there.
bool KRFxLegacyGroupLookups::isGeometryVisible(int iPartType, int iID) const
{
    return featureAnswer(iPartType, iID).bGeometryVisible;
}

// Returns the first colour found, whereas a cutting plane takes the last. *pbFringes is written
// only when a flag was read, so the caller must set its own default beforehand.
zvl::Color3f KRFxLegacyGroupLookups::featureColor(int iPartType, int iID, bool* pbFringes) const
{
    const FeaturePartAnswer answer = featureAnswer(iPartType, iID);
    if (pbFringes && answer.iFringes >= 0) *pbFringes = answer.iFringes != 0;
    return answer.color;
}

// The part type is part of the key, so an isosurface and an isovolume with the same ID keep
// separate answers.
bool KRFxLegacyGroupLookups::isIsosurfaceGeometryVisible(int iIsosurfaceID) const
{
    return isGeometryVisible(PART_TYPE_ISOSURFACE, iIsosurfaceID);
}

zvl::Color3f KRFxLegacyGroupLookups::isosurfaceColor(int iIsosurfaceID, bool* pbFringes) const
{
    return featureColor(PART_TYPE_ISOSURFACE, iIsosurfaceID, pbFringes);
}

bool KRFxLegacyGroupLookups::isIsovolumeGeometryVisible(int iIsovolumeID) const
{
    return isGeometryVisible(PART_TYPE_ISOVOLUME, iIsovolumeID);
}

zvl::Color3f KRFxLegacyGroupLookups::isovolumeColor(int iIsovolumeID, bool* pbFringes) const
{
    return featureColor(PART_TYPE_ISOVOLUME, iIsovolumeID, pbFringes);
}
