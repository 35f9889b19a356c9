// The legacy property converter: fixed steps, each walking the child groups
// of the root once in index order and appending property sets. What ties one
// group to others (the part attributes of a feature, the attribute group of a
// particle trace, node averaging, result membership) comes from
// KRFxLegacyGroupLookups, built once per call; the sets that exist once per
// view (background, camera, set selection, the first viewer) are found once
// and kept in SetCache, so a collection of many sets is not searched again
// for each group. A value is written only when its legacy value is present,
// unless a rule says otherwise; the legacy dictionary's defaults are never
// applied.

#include "KROKRFxLegacyPropertyConverter.h"

#include "KROColor.h"
#include "KROColorLegend.h"
#include "KRODatabaseMetaData.h"
#include "KROIdentifiers.h"
#include "KROIntArray.h"
#include "KROKRFxLegacyGroupLookups.h"
#include "KROKRFxPropDef.h"
#include "KROLegacyAPIPropClassType.h"
#include "KROLegacyAPIPropID.h"
#include "KROLegacyPropertyGroupAPI.h"
#include "KROMatrix4.h"
#include "KROPropertyValue.h"
#include "KROString.h"
#include "KROVector.h"
#include "KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCamera.h"
#include "zvlMath.h"
#include "zvlPropertySet.h"
#include "zvlPropertySetCollection.h"
#include "zvlVariant.h"

#include <cfloat>
#include <cmath>
#include <map>
#include <unordered_map>

namespace {

using KRFxLegacyLookups = KRFxLegacyGroupLookups;

// Legacy draw-style codes of part attributes.
constexpr int KRFX_PART_DRAW_STYLE_SURFACE = 0;
constexpr int KRFX_PART_DRAW_STYLE_HIDDEN_LINES = 4;
// Codes written for "draw_style" of a part (the grid API reads them).
constexpr int KRFX_PART_DRAW_CODE_SURFACE_MESH = 5;
constexpr int KRFX_PART_DRAW_CODE_SURFACE_OUTLINE_MESH = 6;

// The interpolated-level count from which a legend counts as continuous.
constexpr int KRFX_LEGACY_CONTINUOUS_LEVELS = 100;
// The legend colourings 0 to 17.
constexpr int KRFX_LEGACY_NUM_COLORINGS = 18;
// Background type when a background group does not state one.
constexpr int KRFX_LEGACY_BACKGROUND_TYPE_UNSET = 2147483647;

// The keys of the classes the converter writes, as framework strings made
// once: widening a keyword for every value written would cost a conversion
// and an allocation each time. Built on first use, from main() on, when the
// schema is complete; read-only afterwards.
class KRFxLegacyKeyTable
{
public:
    static const zvl::String* find(const KRFxPropDef& propDef)
    {
        static const KRFxLegacyKeyTable s_table;
        const auto it = s_table.m_keys.find(&propDef);
        return it != s_table.m_keys.end() ? &it->second : nullptr;
    }

private:
    KRFxLegacyKeyTable()
    {
        add<KRFxPC_Background>();
        add<KRFxPC_OverlayImage>();
        add<KRFxPC_Camera>();
        add<KRFxPC_ResultSelection>();
        add<KRFxPC_SetProperties>();
        add<KRFxPC_StateSelection>();
        add<KRFxPC_ColorMapperFilledContoursUniform>();
        add<KRFxPC_ColorMapperFilledContours>();
        add<KRFxPC_ColorMapperContinuous>();
        add<KRFxPC_OverlayColorLegend>();
        add<KRFxPC_ScalarSettings>();
        add<KRFxPC_VectorSettings>();
        add<KRFxPC_PartSettings>();
        add<KRFxPC_CuttingPlane>();
        add<KRFxPC_Isosurface>();
        add<KRFxPC_Isovolume>();
        add<KRFxPC_ParticleTraceGroup>();
        add<KRFxPC_MirrorSettings>();
        add<KRFxPC_ViewerProperties>();
    }
    template <class PC>
    void add()
    {
        for (const KRFxPropDef* pDef : PC::sm_propDefsArr)
            if (pDef && pDef->keyword()) m_keys.emplace(pDef, zvl::String(pDef->keyword()));
    }

    std::unordered_map<const KRFxPropDef*, zvl::String> m_keys;
};

void KRFxLegacySet(zvl::PropertySet* pSet, const KRFxPropDef& propDef, const zvl::Variant& value)
{
    if (const zvl::String* pKey = KRFxLegacyKeyTable::find(propDef))
        pSet->setValue(*pKey, value);
    else
        pSet->setValue(zvl::String(propDef.keyword()), value);
}

zvl::Variant KRFxLegacyIntList(const KRIntArray& aiValues)
{
    std::vector<zvl::Variant> aValues;
    aValues.reserve(static_cast<size_t>(aiValues.GetNumItems()));
    for (int i = 0; i < aiValues.GetNumItems(); ++i) aValues.emplace_back(aiValues.Get(i));
    return zvl::Variant(aValues);
}

// The result-id part of a legacy result id, or a legacy int itself.
int KRFxLegacyResultIdPart(const KRPropertyValue& value)
{
    if (value.GetPropertyType() == KR_PT_INT) return value.GetInt();
    return value.GetResultID().iID;
}

zvl::String KRFxLegacyText(const KRString& sText)
{
    return KRZvlConvertApi::toString(sText);
}

// The "color_scheme" of a legacy legend colouring.
const char* KRFxLegacyColorScheme(int iColoring)
{
    switch (iColoring)
    {
    case 1: return "normal_inverted";
    case 2: return "black_to_white";
    case 3: return "white_to_black";
    case 8: return "metal_casting";
    case 11: return "thermal_1";
    case 12: return "thermal_2";
    case 13: return "thermal_3";
    case 15: return "green_to_brown";
    case 16: return "white_to_brown";
    case 17: return "blue_to_white_to_red";
    default: return "normal";
    }
}

// 9036: the low 8 bits as an alpha; 255 is exactly opaque.
float KRFxLegacyUndefinedOpacity(int iAlpha)
{
    const unsigned int uiAlpha = static_cast<unsigned int>(iAlpha) & 0xFFu;
    return uiAlpha == 255u ? 1.0f : static_cast<float>(uiAlpha) / 255.0f;
}

bool KRFxLegacyHas(const KRLegacyPropertyGroupAPI& group, int iPropertyID)
{
    return group.GetPropertyByID(iPropertyID) != nullptr;
}

// The byte colour of a value the caller found present.
KRByteColor KRFxLegacyByteColor(const KRLegacyPropertyGroupAPI& group, int iPropertyID)
{
    const KRPropertyValue* pValue = group.GetPropertyByID(iPropertyID);
    return pValue ? pValue->GetByteColor() : KRByteColor(0, 0, 0);
}

double KRFxLegacyFloatAsDouble(const KRLegacyPropertyGroupAPI& group, int iPropertyID)
{
    const KRPropertyValue* pValue = group.GetPropertyByID(iPropertyID);
    return pValue ? static_cast<double>(pValue->GetFloat()) : 0.0;
}

zvl::Variant KRFxLegacyColorValuePair(const zvl::Color3f& color, double dValue)
{
    return zvl::Variant(std::vector<zvl::Variant>{zvl::Variant(color), zvl::Variant(dValue)});
}

// Legacy part-attribute property ids lie in 16000 to 16199.
constexpr int KRFX_PART_FIRST_PROPERTY_ID = 16000;
constexpr int KRFX_PART_NUM_PROPERTY_IDS = 200;

// The first value of each part-attribute id of a group, found in one scan of
// its values instead of one scan per id.
class KRFxLegacyPartValues
{
public:
    explicit KRFxLegacyPartValues(const KRLegacyPropertyGroupAPI& group)
    {
        for (const KRPropertyValue*& pValue : m_apValues) pValue = nullptr;
        for (int i = group.GetNumProperties() - 1; i >= 0; --i)
        {
            const KRPropertyValue* pValue = group.GetProperty(i);
            const int iSlot = pValue ? pValue->GetID() - KRFX_PART_FIRST_PROPERTY_ID : -1;
            // Walking backwards, the first value of an id is the last stored.
            if (iSlot >= 0 && iSlot < KRFX_PART_NUM_PROPERTY_IDS) m_apValues[iSlot] = pValue;
        }
    }
    const KRPropertyValue* get(int iPropertyID) const
    {
        const int iSlot = iPropertyID - KRFX_PART_FIRST_PROPERTY_ID;
        return iSlot >= 0 && iSlot < KRFX_PART_NUM_PROPERTY_IDS ? m_apValues[iSlot] : nullptr;
    }

private:
    const KRPropertyValue* m_apValues[KRFX_PART_NUM_PROPERTY_IDS];
};

} // namespace

// The sets that a view holds once: found or made on first use, then kept.
// Sets appended after one of its class type was found never replace it, as
// the first of the collection stays the first.
class KRFxLegacyPropertyConverter::SetCache
{
public:
    explicit SetCache(zvl::PropertySetCollection* pCollection) : m_pCollection(pCollection) {}

    zvl::PropertySet* goc(const char* pszClassType)
    {
        for (const auto& entry : m_aFirstSets)
            if (entry.first == pszClassType) return entry.second;
        zvl::PropertySet* pSet = gocPropertySetOfClass(zvl::String(pszClassType), m_pCollection);
        m_aFirstSets.emplace_back(pszClassType, pSet);
        return pSet;
    }
    zvl::PropertySet* append(const char* pszClassType)
    {
        zvl::ref<zvl::PropertySet> pSet = new zvl::PropertySet(zvl::String(pszClassType));
        m_pCollection->addPropertySet(pSet.p());
        return pSet.p();
    }

private:
    zvl::PropertySetCollection* m_pCollection;
    std::vector<std::pair<const char*, zvl::PropertySet*>> m_aFirstSets;
};

// The top colours that a levels-mode legend of n evenly spaced levels gives
// each level under a colouring. Results usually share their level count and
// colouring, so one legend serves them all.
class KRFxLegacyPropertyConverter::LevelColorCache
{
public:
    const std::vector<KRByteColor>& topColors(int iNumLevels, int iColoring)
    {
        std::vector<KRByteColor>& colors = m_colors[std::make_pair(iNumLevels, iColoring)];
        if (colors.empty() && iNumLevels > 0)
        {
            zvl::ref<KRColorLegend> pLegend = new KRColorLegend;
            pLegend->SetMode(KR_LEGEND_LEVELS);
            pLegend->SetNumLevels(iNumLevels, true);
            pLegend->SetLegendColoring(static_cast<KRLegendColoring>(iColoring), true);
            colors.reserve(static_cast<size_t>(pLegend->GetNumLevels()));
            for (int i = 0; i < pLegend->GetNumLevels(); ++i) colors.push_back(pLegend->GetLevel(i).GetTopColor());
        }
        return colors;
    }

private:
    std::map<std::pair<int, int>, std::vector<KRByteColor>> m_colors;
};

KRFxLPC_ScalarSettingsBundleAPI::KRFxLPC_ScalarSettingsBundleAPI()
    : m_pScalarSettings(nullptr), m_pColorLegendSettings(nullptr)
{
}

KRFxLPC_ScalarSettingsBundleAPI::KRFxLPC_ScalarSettingsBundleAPI(const KRFxLPC_ScalarSettingsBundleAPI& other) = default;
KRFxLPC_ScalarSettingsBundleAPI& KRFxLPC_ScalarSettingsBundleAPI::operator=(
    const KRFxLPC_ScalarSettingsBundleAPI& other) = default;
KRFxLPC_ScalarSettingsBundleAPI::~KRFxLPC_ScalarSettingsBundleAPI() = default;

KRFxLegacyPropertyConverter::KRFxLegacyPropertyConverter(const KRLegacyPropertyGroupAPI& rootGroup,
                                                         const KRDatabaseMetaData& metaData)
    : m_rootGroup(rootGroup), m_metaData(metaData)
{
}

// ---- Conversion helpers -----------------------------------------------------

zvl::PropertySet* KRFxLegacyPropertyConverter::gocPropertySetOfClass(const zvl::String& classType,
                                                                     zvl::PropertySetCollection* propSetCollection)
{
    ZVL_ASSERT_RETURN(propSetCollection, nullptr);
    if (zvl::PropertySet* pSet = propSetCollection->firstPropertySetOfType(classType)) return pSet;
    zvl::ref<zvl::PropertySet> pSet = new zvl::PropertySet(classType);
    propSetCollection->addPropertySet(pSet.p());
    return pSet.p();
}

void KRFxLegacyPropertyConverter::setFromKrPropertyValue(zvl::PropertySet* propertySet, const KRFxPropDef& propDef,
                                                         const KRPropertyValue* krPropVal)
{
    ZVL_ASSERT_RETURN(propertySet, );
    if (!krPropVal) return;
    switch (propDef.valueType())
    {
    case zvl::Variant::INT: KRFxLegacySet(propertySet, propDef, zvl::Variant(krPropVal->GetInt())); break;
    case zvl::Variant::UINT:
        KRFxLegacySet(propertySet, propDef, zvl::Variant(static_cast<unsigned int>(krPropVal->GetInt())));
        break;
    case zvl::Variant::DOUBLE:
        KRFxLegacySet(propertySet, propDef, zvl::Variant(static_cast<double>(krPropVal->GetFloat())));
        break;
    case zvl::Variant::FLOAT: KRFxLegacySet(propertySet, propDef, zvl::Variant(krPropVal->GetFloat())); break;
    case zvl::Variant::BOOL: KRFxLegacySet(propertySet, propDef, zvl::Variant(krPropVal->GetBool())); break;
    case zvl::Variant::VEC3D:
        KRFxLegacySet(propertySet, propDef, zvl::Variant(KRZvlConvertApi::toVec3d(krPropVal->GetVector())));
        break;
    default: ZVL_FAIL_MSG("Variant type not supported"); break;
    }
}

void KRFxLegacyPropertyConverter::setIntFromKrPropertyValueResultId(zvl::PropertySet* propertySet,
                                                                    const KRFxPropDef& propDef,
                                                                    const KRPropertyValue* krPropVal)
{
    ZVL_ASSERT_RETURN(propertySet, );
    ZVL_ASSERT_RETURN(propDef.valueType() == zvl::Variant::INT, );
    if (!krPropVal) return;
    const KRPropertyType krPropType = krPropVal->GetPropertyType();
    ZVL_ASSERT_RETURN(krPropType == KR_PT_RESULT_ID || krPropType == KR_PT_INT, );
    KRFxLegacySet(propertySet, propDef, zvl::Variant(KRFxLegacyResultIdPart(*krPropVal)));
}

// ---- The conversion -----------------------------------------------------------

zvl::ref<zvl::PropertySetCollection> KRFxLegacyPropertyConverter::convertToKRFx3Properties() const
{
    const KRFxLegacyLookups lookups(m_rootGroup, m_metaData, KRFxLegacyLookups::INDEXED);
    return convert(lookups);
}

zvl::ref<zvl::PropertySetCollection> KRFxLegacyPropertyConverter::convertByWalkingGroups() const
{
    const KRFxLegacyLookups lookups(m_rootGroup, m_metaData, KRFxLegacyLookups::WALK);
    return convert(lookups);
}

zvl::ref<zvl::PropertySetCollection> KRFxLegacyPropertyConverter::convert(const KRFxLegacyGroupLookups& lookups) const
{
    zvl::ref<zvl::PropertySetCollection> pCollection = new zvl::PropertySetCollection;
    bool bContourResultSelected = false;
    processResultSelection(lookups, pCollection.p(), &bContourResultSelected);
    processStateSelection(lookups, pCollection.p());
    produceColorMappers(lookups, pCollection.p());
    processScalarSettings(lookups, pCollection.p());
    processVectorSettings(lookups, pCollection.p());
    processParticleTraces(lookups, pCollection.p());
    SetCache sets(pCollection.p());
    processSets(lookups, &sets);
    processMainPass(lookups, bContourResultSelected, &sets);
    return pCollection;
}

// ---- Result, state and set selection ------------------------------------------

void KRFxLegacyPropertyConverter::processResultSelection(const KRFxLegacyGroupLookups& lookups,
                                                         zvl::PropertySetCollection* propSetCollection,
                                                         bool* pbContourResultSelected) const
{
    const KRLegacyPropertyGroupAPI* group = lookups.frameGeneratorGroup();
    if (!group) return;
    using PC = KRFxPC_ResultSelection;
    zvl::ref<zvl::PropertySet> pSet = new zvl::PropertySet(zvl::String(PC::classType()));

    setIntFromKrPropertyValueResultId(pSet.p(), PC::FRINGES_RESULT_ID, group->GetPropertyByID(KR_PR_FG_FRINGE_RESULT_ID));
    setIntFromKrPropertyValueResultId(pSet.p(), PC::CONTOUR_LINES_RESULT_ID,
                                      group->GetPropertyByID(KR_PR_FG_CONTOUR_RESULT_ID));
    setIntFromKrPropertyValueResultId(pSet.p(), PC::DISPLACEMENT_RESULT_ID,
                                      group->GetPropertyByID(KR_PI_FG_DISPLACEMENT_RESULT_ID));
    KRIntArray aiIDs;
    if (group->GetIntArray(KR_PR_FG_VECTOR_RESULT_IDS, &aiIDs) && aiIDs.GetNumItems() > 0)
        KRFxLegacySet(pSet.p(), PC::VECTOR_RESULT_IDS, KRFxLegacyIntList(aiIDs));
    if (group->GetNumProperties(KR_PI_FG_TRANSFORMATION_RESULT_IDS) > 0 &&
        group->GetIntArray(KR_PI_FG_TRANSFORMATION_RESULT_IDS, &aiIDs))
        KRFxLegacySet(pSet.p(), PC::TRANSFORMATION_RESULT, zvl::Variant(true));
    int iVisibilityResult = -1;
    if (KRFxLegacyLookups::ReadInt(*group, KR_PI_FG_VISIBILITY_RESULT_ID, &iVisibilityResult) && iVisibilityResult >= 0)
        KRFxLegacySet(pSet.p(), PC::VISIBILITY_RESULT, zvl::Variant(true));

    const zvl::Variant contour = pSet->value(zvl::String(PC::CONTOUR_LINES_RESULT_ID.keyword()));
    if (pbContourResultSelected) *pbContourResultSelected = contour.isValid() && contour.getInt() >= 0;
    if (!pSet->isEmpty()) propSetCollection->addPropertySet(pSet.p());
}

void KRFxLegacyPropertyConverter::processStateSelection(const KRFxLegacyGroupLookups& lookups,
                                                        zvl::PropertySetCollection* propSetCollection) const
{
    const KRLegacyPropertyGroupAPI* group = lookups.frameGeneratorGroup();
    if (!group) return;
    using PC = KRFxPC_StateSelection;
    zvl::ref<zvl::PropertySet> pSet = new zvl::PropertySet(zvl::String(PC::classType()));

    KRIntArray aiStateIDs;
    if (group->GetIntArray(KR_PI_FG_STATE_IDS, &aiStateIDs) && aiStateIDs.GetNumItems() > 0)
        KRFxLegacySet(pSet.p(), PC::STATE_IDS, KRFxLegacyIntList(aiStateIDs));

    int iNumFrames = 0;
    KRFxLegacyLookups::ReadInt(*group, KR_PI_FG_NUM_MODE_SHAPE_FRAMES, &iNumFrames);
    if (iNumFrames > 0)
    {
        KRFxLegacySet(pSet.p(), PC::MODE_SHAPE_NUM_FRAMES, zvl::Variant(iNumFrames));
        // An absent interpolation flag counts as set.
        int iInterpolate = 1;
        KRFxLegacyLookups::ReadInt(*group, KR_PI_FG_MODE_SHAPE_INTERPOLATE_SCL, &iInterpolate);
        KRFxLegacySet(pSet.p(), PC::MODE_SHAPE_INTERPOLATE_SCALARS, zvl::Variant(iInterpolate != 0));
        bool bBounce = false;
        bool bOnlyPositive = false;
        KRFxLegacyLookups::ReadBool(*group, KR_PB_FG_MODE_SHAPE_BOUNCE, &bBounce);
        KRFxLegacyLookups::ReadBool(*group, KR_PB_FG_MODE_SHAPE_ONLY_POSITIVE, &bOnlyPositive);
        const char* pszType = !bOnlyPositive ? "full" : (bBounce ? "half" : "quarter");
        KRFxLegacySet(pSet.p(), PC::MODE_SHAPE_ANIMATION_TYPE, zvl::Variant(pszType));
    }
    if (!pSet->isEmpty()) propSetCollection->addPropertySet(pSet.p());
}

void KRFxLegacyPropertyConverter::processSets(const KRFxLegacyGroupLookups& lookups, SetCache* pSets) const
{
    using PC = KRFxPC_SetProperties;
    for (int i = 0; i < lookups.GetNumGroups(); ++i)
    {
        const KRLegacyPropertyGroupAPI* group = lookups.GetGroup(i);
        if (!group) continue;
        bool bShowingSets = true;
        int iSetMode = 0;
        if (KRFxLegacyLookups::ReadInt(*group, KR_PI_FG_SET_MODE, &iSetMode))
        {
            KRFxLegacySet(pSets->goc(PC::classType()), PC::SET_MODE, zvl::Variant(iSetMode == 2));
            bShowingSets = iSetMode != 0;
        }
        if (!bShowingSets) continue;
        KRIntArray aiSetIDs;
        if (!group->GetIntArray(KR_PI_FG_VISIBLE_SET_IDS, &aiSetIDs)) continue;
        zvl::PropertySet* pSet = pSets->goc(PC::classType());
        if (aiSetIDs.GetNumItems() > 0) KRFxLegacySet(pSet, PC::SET_IDS, KRFxLegacyIntList(aiSetIDs));
    }
}

// ---- Scalar, vector and particle-trace settings -------------------------------

void KRFxLegacyPropertyConverter::processScalarSettings(const KRFxLegacyGroupLookups& lookups,
                                                        zvl::PropertySetCollection* propSetCollection) const
{
    using PC = KRFxPC_ScalarSettings;
    SetCache sets(propSetCollection);
    for (int i = 0; i < lookups.GetNumGroups(); ++i)
    {
        const KRLegacyPropertyGroupAPI* group = lookups.GetGroup(i);
        if (!group || group->GetClassType() != KR_CT_SCALAR_SETTINGS) continue;
        const int iResultID = group->GetContext(1);
        if (!lookups.isScalarResult(iResultID)) continue;
        zvl::PropertySet* pSet = sets.append(PC::classType());
        KRFxLegacySet(pSet, PC::CONTEXT_RESULT_ID, zvl::Variant(iResultID));

        double dMin = 0.0;
        double dMax = -1.0;
        bool bFilter = false;
        if (KRFxLegacyLookups::ReadBool(*group, KR_PB_SA_FILTER, &bFilter) && bFilter &&
            KRFxLegacyHas(*group, KR_PF_SA_VISIBLE_RANGE_MIN) && KRFxLegacyHas(*group, KR_PF_SA_VISIBLE_RANGE_MAX))
        {
            dMin = KRFxLegacyFloatAsDouble(*group, KR_PF_SA_VISIBLE_RANGE_MIN);
            dMax = KRFxLegacyFloatAsDouble(*group, KR_PF_SA_VISIBLE_RANGE_MAX);
        }
        if (dMin <= dMax)
        {
            KRFxLegacySet(pSet, PC::FILTER_MIN, zvl::Variant(dMin));
            KRFxLegacySet(pSet, PC::FILTER_MAX, zvl::Variant(dMax));
        }
        if (lookups.isNodeAverageEnabled()) KRFxLegacySet(pSet, PC::NODE_AVERAGE, zvl::Variant(true));
    }
}

void KRFxLegacyPropertyConverter::processVectorSettings(const KRFxLegacyGroupLookups& lookups,
                                                        zvl::PropertySetCollection* propSetCollection) const
{
    using PC = KRFxPC_VectorSettings;
    SetCache sets(propSetCollection);
    for (int i = 0; i < lookups.GetNumGroups(); ++i)
    {
        const KRLegacyPropertyGroupAPI* group = lookups.GetGroup(i);
        if (!group || group->GetClassType() != KR_CT_VECTOR_SETTINGS) continue;
        const int iResultID = group->GetContext(1);
        if (!lookups.isVectorResult(iResultID)) continue;
        zvl::PropertySet* pSet = sets.append(PC::classType());
        KRFxLegacySet(pSet, PC::CONTEXT_RESULT_ID, zvl::Variant(iResultID));

        bool bAutoScale = false;
        if (KRFxLegacyLookups::ReadBool(*group, KR_PB_VA_AUTO_SCALE, &bAutoScale))
        {
            const int iFactorID = bAutoScale ? KR_PF_VA_MAX_VECTOR_MODEL_EXT_RAT : KR_PF_VA_VECTOR_SCALE_FACTOR;
            if (KRFxLegacyHas(*group, iFactorID))
            {
                KRFxLegacySet(pSet, PC::SCALE_MODE, zvl::Variant(bAutoScale ? "relative" : "absolute"));
                KRFxLegacySet(pSet, PC::SCALE_FACTOR, zvl::Variant(KRFxLegacyFloatAsDouble(*group, iFactorID)));
            }
        }
        int iColorMode = -1;
        if (KRFxLegacyLookups::ReadInt(*group, KR_PI_VA_COLOR_MODE, &iColorMode) && (iColorMode == 0 || iColorMode == 1))
            KRFxLegacySet(pSet, PC::COLOR_MODE, zvl::Variant(iColorMode == 0 ? "single" : "color_by_fringes"));
        zvl::Color3f color;
        if (KRFxLegacyLookups::ReadColor(*group, KR_PC_VA_VECTOR_COLOR, &color))
            KRFxLegacySet(pSet, PC::SINGLE_COLOR, zvl::Variant(color));

        struct BoundRule
        {
            int iSwitchID;
            int iBoundID;
            const KRFxPropDef& propDef;
        };
        const BoundRule aBounds[] = {{KR_PB_VA_CLAMP, KR_PF_VA_CLAMP_RANGE_MIN, PC::CLAMP_MIN_LENGTH},
                                     {KR_PB_VA_CLAMP, KR_PF_VA_CLAMP_RANGE_MAX, PC::CLAMP_MAX_LENGTH},
                                     {KR_PB_VA_FILTER, KR_PF_VA_VISIBLE_RANGE_MIN, PC::FILTER_MIN_LENGTH},
                                     {KR_PB_VA_FILTER, KR_PF_VA_VISIBLE_RANGE_MAX, PC::FILTER_MAX_LENGTH}};
        for (const BoundRule& rule : aBounds)
        {
            bool bOn = false;
            if (KRFxLegacyLookups::ReadBool(*group, rule.iSwitchID, &bOn) && bOn && KRFxLegacyHas(*group, rule.iBoundID))
                KRFxLegacySet(pSet, rule.propDef, zvl::Variant(KRFxLegacyFloatAsDouble(*group, rule.iBoundID)));
        }
        int iLineWidth = 0;
        if (KRFxLegacyLookups::ReadInt(*group, KR_PI_VA_LINE_WIDTH, &iLineWidth))
            KRFxLegacySet(pSet, PC::SIMPLE_VECTOR_LINE_WIDTH, zvl::Variant(iLineWidth));
        int iDrawMode = -1;
        if (KRFxLegacyLookups::ReadInt(*group, KR_PI_VA_VECTOR_DRAW_MODE, &iDrawMode) && (iDrawMode == 0 || iDrawMode == 1))
            KRFxLegacySet(pSet, PC::DRAW_MODE, zvl::Variant(iDrawMode == 0 ? "simple" : "normal"));
    }
}

void KRFxLegacyPropertyConverter::processParticleTraces(const KRFxLegacyGroupLookups& lookups,
                                                        zvl::PropertySetCollection* propSetCollection) const
{
    using PC = KRFxPC_ParticleTraceGroup;
    SetCache sets(propSetCollection);
    const int iNumSteps = lookups.numParticleSteps();
    for (int i = 0; i < lookups.GetNumGroups(); ++i)
    {
        const KRLegacyPropertyGroupAPI* group = lookups.GetGroup(i);
        if (!group || group->GetClassType() != KR_CT_PARTICLE_TRACE) continue;
        const KRPropertyValue* pStart = group->GetPropertyByID(KR_PV_PT_START_POSITION);
        if (!pStart) continue;
        zvl::PropertySet* pSet = sets.append(PC::classType());
        KRFxLegacySet(pSet, PC::SEED_POINTS,
                      zvl::Variant(std::vector<zvl::Variant>{zvl::Variant(KRZvlConvertApi::toVec3d(pStart->GetVector()))}));
        setIntFromKrPropertyValueResultId(pSet, PC::VECTOR_RESULT_ID, group->GetPropertyByID(KR_PR_PT_TRACE_VECTOR_ID));
        setIntFromKrPropertyValueResultId(pSet, PC::MAP_SCALAR_RESULT_ID,
                                          group->GetPropertyByID(KR_PR_PT_MAP_SCALAR_RES_ID));

        const KRLegacyPropertyGroupAPI* pAttributes = lookups.traceAttributes(group->GetContext(1));
        if (!pAttributes) continue;
        const KRLegacyPropertyGroupAPI& attributes = *pAttributes;

        bool bPrimitives = false;
        KRFxLegacyLookups::ReadBool(attributes, KR_PB_TA_DRAW_3D_PRIMITIVES, &bPrimitives);
        int iStyle = 0;
        if (!bPrimitives)
            KRFxLegacySet(pSet, PC::VISUALIZATION_STYLE, zvl::Variant("lines"));
        else if (KRFxLegacyLookups::ReadInt(attributes, KR_PI_TA_DRAW_STYLE, &iStyle) && iStyle >= 1 && iStyle <= 4)
        {
            static const char* const s_apszStyles[] = {"cylinders", "spheres", "ribbons", "comets"};
            KRFxLegacySet(pSet, PC::VISUALIZATION_STYLE, zvl::Variant(s_apszStyles[iStyle - 1]));
        }
        zvl::Color3f color;
        if (KRFxLegacyLookups::ReadColor(attributes, KR_PC_TA_COLOR, &color))
            KRFxLegacySet(pSet, PC::COLOR, zvl::Variant(color));
        float fFeatureSize = 0.0f;
        if (KRFxLegacyLookups::ReadFloat(attributes, KR_PF_TA_FEATURE_SIZE, &fFeatureSize))
        {
            bool bRelative = true;
            KRFxLegacyLookups::ReadBool(attributes, KR_PB_TA_RELATIVE_FEATURE_SIZE, &bRelative);
            KRFxLegacySet(pSet, PC::RADIUS_SCALE_MODE, zvl::Variant(bRelative ? "relative" : "absolute"));
            KRFxLegacySet(pSet, PC::RADIUS_SCALE_FACTOR, zvl::Variant(static_cast<double>(fFeatureSize)));
        }
        int iEmitFactor = 0;
        if (KRFxLegacyLookups::ReadInt(attributes, KR_PI_TA_EMIT_FACTOR, &iEmitFactor))
        {
            const double dPulses = iEmitFactor > 0 ? static_cast<double>(iNumSteps) / iEmitFactor : 10.0;
            KRFxLegacySet(pSet, PC::POINT_SAMPLING_NUM_PULSES, zvl::Variant(dPulses));
        }
        setFromKrPropertyValue(pSet, PC::COMET_LENGTH, attributes.GetPropertyByID(KR_PF_TA_COMET_LENGTH));
        setFromKrPropertyValue(pSet, PC::RIBBON_RELATIVE_WIDTH, attributes.GetPropertyByID(KR_PF_TA_RIBBON_REL_WIDTH));
        setFromKrPropertyValue(pSet, PC::RIBBON_RELATIVE_THICKNESS,
                               attributes.GetPropertyByID(KR_PF_TA_RIBBON_REL_THICKNESS));
        setFromKrPropertyValue(pSet, PC::ARROW_LENGTH, attributes.GetPropertyByID(KR_PF_TA_ARROW_LENGTH));
    }
}

// ---- Main pass ------------------------------------------------------------------

void KRFxLegacyPropertyConverter::processMainPass(const KRFxLegacyGroupLookups& lookups, bool bContourResultSelected,
                                                  SetCache* pSets) const
{
    zvl::PropertySet* pCameraSet = nullptr;
    float fZoomFactor = FLT_MAX;
    bool bPerspective = false;
    bool bOrthographic = false;

    for (int i = 0; i < lookups.GetNumGroups(); ++i)
    {
        const KRLegacyPropertyGroupAPI* group = lookups.GetGroup(i);
        ZVL_ASSERT(group);
        if (!group) continue;
        switch (group->GetClassType())
        {
        case KR_CT_VIEW_SETTINGS:
        {
            convertLogoAndViewDescription(*group, pSets);
            bool bPerspectiveProjection = false;
            if (KRFxLegacyLookups::ReadBool(*group, KR_PB_VS_PERSPECTIVE_PROJECTION, &bPerspectiveProjection))
            {
                bPerspective = bPerspectiveProjection;
                bOrthographic = !bPerspectiveProjection;
            }
            break;
        }
        case KR_CT_BACKGROUND:
        {
            using PC = KRFxPC_Background;
            zvl::PropertySet* pSet = pSets->goc(PC::classType());
            int iType = -1;
            if (!KRFxLegacyLookups::ReadInt(*group, KR_PI_BG_TYPE, &iType)) break;
            zvl::Color3f color;
            zvl::Color3f bottomColor;
            if (iType == 0 && KRFxLegacyLookups::ReadColor(*group, KR_PC_BG_CENTER_COLOR, &color))
                KRFxLegacySet(pSet, PC::SINGLE_BACKGROUND_COLOR, zvl::Variant(color));
            else if (iType == 1 && KRFxLegacyLookups::ReadColor(*group, KR_PC_BG_TOP_LEFT_COLOR, &color) &&
                     KRFxLegacyLookups::ReadColor(*group, KR_PC_BG_BOTTOM_LEFT_COLOR, &bottomColor))
            {
                KRFxLegacySet(pSet, PC::TOP_BACKGROUND_COLOR, zvl::Variant(color));
                KRFxLegacySet(pSet, PC::BOTTOM_BACKGROUND_COLOR, zvl::Variant(bottomColor));
            }
            break;
        }
        case KR_CT_NAVIGATION_SETUP:
        {
            using PC = KRFxPC_Camera;
            pCameraSet = pSets->goc(PC::classType());
            const KRPropertyValue* pEye = group->GetPropertyByID(KR_PV_NS_EYE_POINT);
            const KRPropertyValue* pVrp = group->GetPropertyByID(KR_PV_NS_VIEW_REF_POINT);
            const KRPropertyValue* pUp = group->GetPropertyByID(KR_PV_NS_UP_VECTOR);
            const KRPropertyValue* pMatrix = group->GetPropertyByID(KR_PM_NS_NAVIGATION_MATRIX);
            const KRVector eye = pEye ? pEye->GetVector() : KR_UNDEFINED_VECTOR;
            const KRVector vrp = pVrp ? pVrp->GetVector() : KR_UNDEFINED_VECTOR;
            const KRVector up = pUp ? pUp->GetVector() : KR_UNDEFINED_VECTOR;
            const KRMatrix4 matrix = pMatrix ? pMatrix->GetMatrix4() : KR_UNDEFINED_MATRIX4;
            if (!eye.IsUndefined() && !vrp.IsUndefined() && !up.IsUndefined())
            {
                KRFxLegacySet(pCameraSet, PC::EYE, zvl::Variant(KRZvlConvertApi::toVec3d(eye)));
                KRFxLegacySet(pCameraSet, PC::VRP, zvl::Variant(KRZvlConvertApi::toVec3d(vrp)));
                KRFxLegacySet(pCameraSet, PC::VUP, zvl::Variant(KRZvlConvertApi::toVec3d(up)));
            }
            else if (!matrix.IsUndefined())
            {
                // A matrix that cannot be inverted gives no look-at.
                zvl::ref<zvl::Camera> pCamera = new zvl::Camera;
                pCamera->setViewMatrix(KRZvlConvertApi::toMat4d(matrix));
                zvl::Vec3d lookEye, lookVrp, lookUp;
                if (pCamera->toLookAt(&lookEye, &lookVrp, &lookUp))
                {
                    KRFxLegacySet(pCameraSet, PC::EYE, zvl::Variant(lookEye));
                    KRFxLegacySet(pCameraSet, PC::VRP, zvl::Variant(lookVrp));
                    KRFxLegacySet(pCameraSet, PC::VUP, zvl::Variant(lookUp));
                }
            }
            fZoomFactor = FLT_MAX;
            KRFxLegacyLookups::ReadFloat(*group, KR_PF_NS_ZOOM_FACTOR, &fZoomFactor);
            break;
        }
        case KR_CT_ANIMATION_CONTROL:
        {
            using PC = KRFxPC_ViewerProperties;
            int iValue = 0;
            bool bValue = false;
            float fValue = 0.0f;
            if (KRFxLegacyLookups::ReadInt(*group, KR_PI_AC_FRAME_CHANGE_DELAY, &iValue) && iValue > 0)
                KRFxLegacySet(pSets->goc(PC::classType()), PC::ANIMATION_FRAMES_PER_SECOND,
                              zvl::Variant(1000.0 / iValue));
            if (KRFxLegacyLookups::ReadInt(*group, KR_PI_AC_FIRST_FRAME_DELAY, &iValue) && iValue > 0)
                KRFxLegacySet(pSets->goc(PC::classType()), PC::ANIMATION_FIRST_FRAME_DELAY, zvl::Variant(iValue));
            if (KRFxLegacyLookups::ReadInt(*group, KR_PI_AC_LAST_FRAME_DELAY, &iValue) && iValue > 0)
                KRFxLegacySet(pSets->goc(PC::classType()), PC::ANIMATION_LAST_FRAME_DELAY, zvl::Variant(iValue));
            if (KRFxLegacyLookups::ReadBool(*group, KR_PB_AC_ANIMATION_RUNNING, &bValue))
                KRFxLegacySet(pSets->goc(PC::classType()), PC::START_ANIMATION, zvl::Variant(bValue));
            if (KRFxLegacyLookups::ReadFloat(*group, KR_PF_AC_CUTPLANE_DISTANCE, &fValue))
                KRFxLegacySet(pSets->goc(PC::classType()), PC::CUTTING_PLANE_ANIM_PER_FRAME_DISTANCE,
                              zvl::Variant(static_cast<double>(fValue)));
            if (KRFxLegacyLookups::ReadInt(*group, KR_PI_AC_CUTPLANE_INDEX, &iValue))
                KRFxLegacySet(pSets->goc(PC::classType()), PC::CUTTING_PLANE_INDEX_TO_ANIMATE, zvl::Variant(iValue));
            if (KRFxLegacyLookups::ReadInt(*group, KR_PI_AC_CUTPLANE_NUM_FRAMES, &iValue))
                KRFxLegacySet(pSets->goc(PC::classType()), PC::CUTTING_PLANE_NUM_ANIM_FRAMES, zvl::Variant(iValue));
            break;
        }
        case KR_CT_ANIMATION_FRAME:
        {
            using PC = KRFxPC_ViewerProperties;
            int iSteps = 0;
            if (KRFxLegacyLookups::ReadInt(*group, KR_PI_AF_NUM_PARTICLE_STEPS, &iSteps))
                KRFxLegacySet(pSets->goc(PC::classType()), PC::NUM_PARTICLE_TRACE_STEPS, zvl::Variant(iSteps));
            break;
        }
        case KR_CT_MIRROR_SETTINGS: convertMirrorSettings(*group, pSets); break;
        case KR_CT_PART_ATTRIBUTES: convertPartAttributes(*group, bContourResultSelected, pSets); break;
        case KR_CT_CUTPLANE: convertCuttingPlane(lookups, *group, pSets); break;
        case KR_CT_ISO_SURFACE: convertIsosurface(lookups, *group, pSets); break;
        case KR_CT_ISO_VOLUME: convertIsovolume(lookups, *group, pSets); break;
        default: break;
        }
    }

    if (!pCameraSet) return;
    using PC = KRFxPC_Camera;
    if (bPerspective && !KRIsUndefined(fZoomFactor) && fZoomFactor > 0.0f)
    {
        const double dPi = 3.14159265358979323846;
        const double dHalfAngle = std::atan(std::tan(20.0 * dPi / 180.0) / static_cast<double>(fZoomFactor));
        KRFxLegacySet(pCameraSet, PC::PROJECTION_TYPE, zvl::Variant("perspective"));
        KRFxLegacySet(pCameraSet, PC::FIELD_OF_VIEW_Y_DEGREES, zvl::Variant(2.0 * dHalfAngle * 180.0 / dPi));
    }
    if (bOrthographic) KRFxLegacySet(pCameraSet, PC::PROJECTION_TYPE, zvl::Variant("ortho"));
}

void KRFxLegacyPropertyConverter::convertLogoAndViewDescription(const KRLegacyPropertyGroupAPI& group,
                                                                SetCache* pSets) const
{
    bool bShowLogo = false;
    const KRPropertyValue* pImage = group.GetPropertyByID(KR_PG_VS_LO_LOGO_IMAGE);
    if (KRFxLegacyLookups::ReadBool(group, KR_PB_VS_LO_LOGO_SHOW, &bShowLogo) && bShowLogo && pImage)
    {
        // The image's name, whatever type the file gave it.
        const KRString sImageName = pImage->GetAsString();
        if (!sImageName.IsBlank())
        {
            using PC = KRFxPC_OverlayImage;
            zvl::PropertySet* pSet = pSets->append(PC::classType());
            KRFxLegacySet(pSet, PC::IMAGE_NAME, zvl::Variant(KRFxLegacyText(sImageName)));
            int iCorner = 2;
            KRFxLegacyLookups::ReadInt(group, KR_PI_VS_LO_LOGO_POSITION, &iCorner);
            static const char* const s_apszCorners[] = {"top_left", "bottom_left", "top_right", "bottom_right"};
            if (iCorner >= 0 && iCorner <= 3) KRFxLegacySet(pSet, PC::LAYOUT_CORNER, zvl::Variant(s_apszCorners[iCorner]));
            float fAlpha = 1.0f;
            KRFxLegacyLookups::ReadFloat(group, KR_PF_VS_LO_LOGO_ALPHA, &fAlpha);
            if (static_cast<double>(fAlpha) < 0.999)
            {
                KRFxLegacySet(pSet, PC::BLENDING_MODE, zvl::Variant("global_alpha"));
                KRFxLegacySet(pSet, PC::GLOBAL_ALPHA, zvl::Variant(fAlpha));
            }
            setFromKrPropertyValue(pSet, PC::IMAGE_SCALE_WIDTH, group.GetPropertyByID(KR_PF_VS_LO_LOGO_XSCALE));
            setFromKrPropertyValue(pSet, PC::IMAGE_SCALE_HEIGHT, group.GetPropertyByID(KR_PF_VS_LO_LOGO_YSCALE));
        }
    }

    bool bShowDescription = false;
    const KRPropertyValue* pDescription = group.GetPropertyByID(KR_PS_VS_VIEW_DESCRIPTION);
    if (KRFxLegacyLookups::ReadBool(group, KR_PB_VS_SHOW_DESCRIPTION, &bShowDescription) && bShowDescription &&
        pDescription)
    {
        const KRString sDescription = pDescription->GetString();
        if (!sDescription.IsBlank())
        {
            using PC = KRFxPC_ViewerProperties;
            KRFxLegacySet(pSets->append(PC::classType()), PC::VIEW_TITLE, zvl::Variant(KRFxLegacyText(sDescription)));
        }
    }
}

void KRFxLegacyPropertyConverter::convertMirrorSettings(const KRLegacyPropertyGroupAPI& group, SetCache* pSets) const
{
    bool bEnabled = false;
    if (!KRFxLegacyLookups::ReadBool(group, KR_PB_MI_ENABLE_MIRRORING, &bEnabled) || !bEnabled) return;
    using PC = KRFxPC_MirrorSettings;
    zvl::PropertySet* pSet = pSets->append(PC::classType());
    struct MirrorRule
    {
        const KRFxPropDef& propDef;
        int iPropertyID;
    };
    const MirrorRule aRules[] = {
        {PC::NUM_MIRROR_PASSES, KR_PI_MI_NUM_PASSES}, {PC::PLANE_FIRST_A, KR_PF_MI_PLANE_1_A},
        {PC::PLANE_FIRST_B, KR_PF_MI_PLANE_1_B},       {PC::PLANE_FIRST_C, KR_PF_MI_PLANE_1_C},
        {PC::PLANE_FIRST_D, KR_PF_MI_PLANE_1_D},       {PC::PLANE_SECOND_A, KR_PF_MI_PLANE_2_A},
        {PC::PLANE_SECOND_B, KR_PF_MI_PLANE_2_B},      {PC::PLANE_SECOND_C, KR_PF_MI_PLANE_2_C},
        {PC::PLANE_SECOND_D, KR_PF_MI_PLANE_2_D},      {PC::PLANE_MASTER_A, KR_PF_MI_MASTER_PLANE_A},
        {PC::PLANE_MASTER_B, KR_PF_MI_MASTER_PLANE_B}, {PC::PLANE_MASTER_C, KR_PF_MI_MASTER_PLANE_C},
        {PC::PLANE_MASTER_D, KR_PF_MI_MASTER_PLANE_D}, {PC::REFLECTIVE, KR_PB_MI_REFLECTIVE_SYMMETRY}};
    for (const MirrorRule& rule : aRules) setFromKrPropertyValue(pSet, rule.propDef, group.GetPropertyByID(rule.iPropertyID));
}

// ---- Parts and features -----------------------------------------------------------

void KRFxLegacyPropertyConverter::convertPartAttributes(const KRLegacyPropertyGroupAPI& group,
                                                        bool bContourResultSelected, SetCache* pSets) const
{
    if (group.GetContext(1) != KRFxLegacyLookups::PART_TYPE_NORMAL) return;
    using PC = KRFxPC_PartSettings;
    // Part groups are the bulk of a tree: their values are found in one scan.
    const KRFxLegacyPartValues values(group);
    zvl::PropertySet* pSet = pSets->append(PC::classType());
    KRFxLegacySet(pSet, PC::CONTEXT_GEOMETRY_INDEX, zvl::Variant(0u));
    KRFxLegacySet(pSet, PC::CONTEXT_PART_ID, zvl::Variant(group.GetContext(3)));

    bool bMesh = false;
    bool bOutlineMesh = false;
    const bool bHasMesh = KRFxLegacyLookups::ReadBool(values.get(KR_PB_PA_MESH), &bMesh) && bMesh;
    const bool bHasOutlineMesh = KRFxLegacyLookups::ReadBool(values.get(KR_PB_PA_OUTLINE_MESH), &bOutlineMesh) && bOutlineMesh;
    int iCode = 0;
    if (KRFxLegacyLookups::ReadInt(values.get(KR_PI_PA_DRAW_STYLE), &iCode))
    {
        if (iCode < KRFX_PART_DRAW_STYLE_SURFACE || iCode > KRFX_PART_DRAW_STYLE_HIDDEN_LINES)
            iCode = KRFX_PART_DRAW_STYLE_SURFACE;
        if (iCode == KRFX_PART_DRAW_STYLE_SURFACE)
        {
            // Mesh wins over outline mesh.
            if (bHasOutlineMesh) iCode = KRFX_PART_DRAW_CODE_SURFACE_OUTLINE_MESH;
            if (bHasMesh) iCode = KRFX_PART_DRAW_CODE_SURFACE_MESH;
        }
        KRFxLegacySet(pSet, PC::DRAW_STYLE, zvl::Variant(iCode));
    }
    else if (bHasOutlineMesh)
        KRFxLegacySet(pSet, PC::DRAW_STYLE, zvl::Variant(KRFX_PART_DRAW_CODE_SURFACE_OUTLINE_MESH));
    else if (bHasMesh)
        KRFxLegacySet(pSet, PC::DRAW_STYLE, zvl::Variant(KRFX_PART_DRAW_CODE_SURFACE_MESH));

    zvl::Color3f color;
    if (KRFxLegacyLookups::ReadColor(values.get(KR_PC_PA_PART_COLOR), &color)) KRFxLegacySet(pSet, PC::COLOR, zvl::Variant(color));
    bool bTransparent = false;
    int iAlpha = 0;
    if (KRFxLegacyLookups::ReadBool(values.get(KR_PB_PA_TRANSPARENT), &bTransparent) &&
        KRFxLegacyLookups::ReadInt(values.get(KR_PI_PA_ALPHA_FRONT), &iAlpha))
        KRFxLegacySet(pSet, PC::OPACITY, zvl::Variant(bTransparent ? static_cast<float>(iAlpha / 255.0) : 1.0f));
    setFromKrPropertyValue(pSet, PC::VISIBLE, values.get(KR_PB_PA_VISIBLE));
    setFromKrPropertyValue(pSet, PC::SMOOTH_SHADING, values.get(KR_PB_PA_SMOOTH));
    setFromKrPropertyValue(pSet, PC::FRINGES_VISIBLE, values.get(KR_PB_PA_DRAW_FRINGE_COLORS));
    setFromKrPropertyValue(pSet, PC::CONTOUR_LINES_VISIBLE, values.get(KR_PB_PA_CONTOUR_LINES));
    setFromKrPropertyValue(pSet, PC::VECTORS_VISIBLE, values.get(KR_PB_PA_DRAW_VECTORS));
    setFromKrPropertyValue(pSet, PC::DISPLACEMENT_VISIBLE, values.get(KR_PB_PA_DISPLACEMENTS));
    bool bPriority = false;
    if (KRFxLegacyLookups::ReadBool(values.get(KR_PB_PA_VISUAL_PRIORITY), &bPriority))
        KRFxLegacySet(pSet, PC::EYE_LIFT_FACTOR, zvl::Variant(bPriority ? 0.5f : 0.0f));
    setFromKrPropertyValue(pSet, PC::LINE_WIDTH, values.get(KR_PI_PA_POLYGON_LINE_WIDTH));
    setFromKrPropertyValue(pSet, PC::LINE_WIDTH, values.get(KR_PI_PA_LINE_WIDTH));
    setFromKrPropertyValue(pSet, PC::POINT_SIZE, values.get(KR_PI_PA_POLYGON_POINT_SIZE));
    setFromKrPropertyValue(pSet, PC::POINT_SIZE, values.get(KR_PI_PA_POINT_SIZE));
    if (!(values.get(KR_PB_PA_DRAW_FRINGE_COLORS) != nullptr)) KRFxLegacySet(pSet, PC::FRINGES_VISIBLE, zvl::Variant(false));
    if (!bContourResultSelected) KRFxLegacySet(pSet, PC::CONTOUR_LINES_VISIBLE, zvl::Variant(true));

    bool bTextureEnabled = false;
    const bool bTextureOn = KRFxLegacyLookups::ReadBool(values.get(KR_PB_PA_TX_ENABLE_TM), &bTextureEnabled) && bTextureEnabled;
    const KRPropertyValue* pTexture = values.get(KR_PS_PA_TX_TEXTURE_IMAGE_PTR);
    const KRString sTexture = pTexture ? pTexture->GetString() : KRString();
    if (bTextureOn && pTexture) KRFxLegacySet(pSet, PC::TEXTURE_IMAGE_NAME, zvl::Variant(KRFxLegacyText(sTexture)));
    setFromKrPropertyValue(pSet, PC::TEXTURE_ENVIRONMENT_MAPPING, values.get(KR_PB_PA_TX_ENVIRONMENTMAPPING));
    setFromKrPropertyValue(pSet, PC::TEXTURE_AUTO_IMAGE_SCALE, values.get(KR_PB_PA_TX_AUTO_IMAGE_SCALE));
    bool bDecal = false;
    const bool bHasDecal = KRFxLegacyLookups::ReadBool(values.get(KR_PB_PA_TX_TEXTURE_DECAL), &bDecal);
    if (bHasDecal) KRFxLegacySet(pSet, PC::TEXTURE_MODULATE, zvl::Variant(!bDecal));
    setFromKrPropertyValue(pSet, PC::TEXTURE_FILTER_NEAREST, values.get(KR_PB_PA_TX_FILTER_NEAREST));

    bool bLighting = true;
    KRFxLegacyLookups::ReadBool(values.get(KR_PB_PA_LIGHTING), &bLighting);
    if (bHasDecal && bDecal && bTextureOn && pTexture && sTexture.Length() >= 1) bLighting = false;
    KRFxLegacySet(pSet, PC::LIGHTING, zvl::Variant(bLighting));

    bool bTile = false;
    float fTileFactor = 1.0f;
    if (KRFxLegacyLookups::ReadBool(values.get(KR_PB_PA_TX_TEXTURE_TILE), &bTile) &&
        KRFxLegacyLookups::ReadFloat(values.get(KR_PF_PA_TX_TILE_FACTOR), &fTileFactor))
        KRFxLegacySet(pSet, PC::TEXTURE_REPEAT_FACTOR, zvl::Variant(bTile ? fTileFactor : 1.0f));
}

void KRFxLegacyPropertyConverter::convertCuttingPlane(const KRFxLegacyGroupLookups& lookups,
                                                      const KRLegacyPropertyGroupAPI& group, SetCache* pSets) const
{
    using PC = KRFxPC_CuttingPlane;
    zvl::PropertySet* pSet = pSets->append(PC::classType());
    setFromKrPropertyValue(pSet, PC::POINT, group.GetPropertyByID(KR_PV_CP_POSITION));
    setFromKrPropertyValue(pSet, PC::NORMAL, group.GetPropertyByID(KR_PV_CP_NORMAL));
    setIntFromKrPropertyValueResultId(pSet, PC::MAP_SCALAR_RESULT_ID, group.GetPropertyByID(KR_PR_CP_MAP_SCALAR_RES_ID));
    bool bGridVectors = true;
    bool bComputeGrid = false;
    KRFxLegacyLookups::ReadBool(group, KR_PB_CP_SHOW_REG_GRID_VECTORS, &bGridVectors);
    KRFxLegacyLookups::ReadBool(group, KR_PB_CP_COMPUTE_GRID, &bComputeGrid);
    if (bGridVectors && bComputeGrid)
        setIntFromKrPropertyValueResultId(pSet, PC::MAP_VECTOR_RESULT_ID,
                                          group.GetPropertyByID(KR_PR_CP_MAP_VECTOR_RES_ID));
    float fSpacing = 0.0f;
    if (KRFxLegacyLookups::ReadFloat(group, KR_PF_CP_GRID_SPACING, &fSpacing) && static_cast<double>(fSpacing) > 0.0)
    {
        bool bRelative = true;
        KRFxLegacyLookups::ReadBool(group, KR_PB_CP_RELATIVE_GRID_SPACING, &bRelative);
        KRFxLegacySet(pSet, PC::VECTOR_GRID_SPACING_MODE, zvl::Variant(bRelative ? "relative" : "absolute"));
        KRFxLegacySet(pSet, PC::VECTOR_GRID_SPACING, zvl::Variant(static_cast<double>(fSpacing)));
    }
    bool bVisible = true;
    zvl::Color3f color;
    zvl::String sDrawStyle;
    lookups.cuttingPlaneSettings(group.GetContext(1), &bVisible, &color, &sDrawStyle);
    KRFxLegacySet(pSet, PC::SURFACE_VISIBLE, zvl::Variant(bVisible));
    KRFxLegacySet(pSet, PC::SURFACE_COLOR, zvl::Variant(color));
    KRFxLegacySet(pSet, PC::DRAW_STYLE, zvl::Variant(sDrawStyle));
    int iClipPlane = -1;
    KRFxLegacyLookups::ReadInt(group, KR_PI_CP_ASSOCIATED_CLIP_PLANE_ID, &iClipPlane);
    KRFxLegacySet(pSet, PC::CLIP_MODEL, zvl::Variant(iClipPlane >= 0));
    setFromKrPropertyValue(pSet, PC::COMPUTE_FROM_VISIBLE_PARTS, group.GetPropertyByID(KR_PB_CP_VISIBLE_PARTS_ONLY));
    setFromKrPropertyValue(pSet, PC::GRID_LINES_VISIBLE, group.GetPropertyByID(KR_PB_CP_SHOW_REG_GRID_LINES));
}

void KRFxLegacyPropertyConverter::convertIsosurface(const KRFxLegacyGroupLookups& lookups,
                                                    const KRLegacyPropertyGroupAPI& group, SetCache* pSets) const
{
    using PC = KRFxPC_Isosurface;
    const int iID = group.GetContext(1);
    zvl::PropertySet* pSet = pSets->append(PC::classType());
    setFromKrPropertyValue(pSet, PC::ISO_VALUE, group.GetPropertyByID(KR_PF_IS_ISO_SCALAR_VALUE));
    setIntFromKrPropertyValueResultId(pSet, PC::ISO_SCALAR_RESULT_ID, group.GetPropertyByID(KR_PR_IS_ISO_SCALAR_RESULT_ID));
    const KRPropertyValue* pMapScalar = group.GetPropertyByID(KR_PR_IS_MAP_SCALAR_RESULT_ID);
    setIntFromKrPropertyValueResultId(pSet, PC::MAP_SCALAR_RESULT_ID, pMapScalar);
    setIntFromKrPropertyValueResultId(pSet, PC::MAP_VECTOR_RESULT_ID, group.GetPropertyByID(KR_PR_IS_MAP_VECTOR_RESULT_ID));
    KRFxLegacySet(pSet, PC::SURFACE_VISIBLE, zvl::Variant(lookups.isIsosurfaceGeometryVisible(iID)));
    bool bFringes = false;
    KRFxLegacySet(pSet, PC::SURFACE_COLOR, zvl::Variant(lookups.isosurfaceColor(iID, &bFringes)));
    // Fringes without a mapped result show the iso result itself.
    if (bFringes && pMapScalar && KRFxLegacyResultIdPart(*pMapScalar) < 0)
        setIntFromKrPropertyValueResultId(pSet, PC::MAP_SCALAR_RESULT_ID,
                                          group.GetPropertyByID(KR_PR_IS_ISO_SCALAR_RESULT_ID));
    setFromKrPropertyValue(pSet, PC::COMPUTE_FROM_VISIBLE_PARTS, group.GetPropertyByID(KR_PB_IS_VISIBLE_PARTS_ONLY));
}

void KRFxLegacyPropertyConverter::convertIsovolume(const KRFxLegacyGroupLookups& lookups,
                                                   const KRLegacyPropertyGroupAPI& group, SetCache* pSets) const
{
    using PC = KRFxPC_Isovolume;
    const int iID = group.GetContext(1);
    zvl::PropertySet* pSet = pSets->append(PC::classType());
    setFromKrPropertyValue(pSet, PC::MIN_ISO_VALUE, group.GetPropertyByID(KR_PF_IV_ISO_SCALAR_MIN_VALUE));
    setFromKrPropertyValue(pSet, PC::MAX_ISO_VALUE, group.GetPropertyByID(KR_PF_IV_ISO_SCALAR_MAX_VALUE));
    setIntFromKrPropertyValueResultId(pSet, PC::ISO_SCALAR_RESULT_ID, group.GetPropertyByID(KR_PR_IV_ISO_SCALAR_RESULT_ID));
    const KRPropertyValue* pMapScalar = group.GetPropertyByID(KR_PR_IV_MAP_SCALAR_RESULT_ID);
    setIntFromKrPropertyValueResultId(pSet, PC::MAP_SCALAR_RESULT_ID, pMapScalar);
    setIntFromKrPropertyValueResultId(pSet, PC::MAP_VECTOR_RESULT_ID, group.GetPropertyByID(KR_PR_IV_MAP_VECTOR_RESULT_ID));
    KRFxLegacySet(pSet, PC::VOLUME_VISIBLE, zvl::Variant(lookups.isIsovolumeGeometryVisible(iID)));
    bool bFringes = false;
    KRFxLegacySet(pSet, PC::VOLUME_COLOR, zvl::Variant(lookups.isovolumeColor(iID, &bFringes)));
    if (bFringes && pMapScalar && KRFxLegacyResultIdPart(*pMapScalar) < 0)
        setIntFromKrPropertyValueResultId(pSet, PC::MAP_SCALAR_RESULT_ID,
                                          group.GetPropertyByID(KR_PR_IV_ISO_SCALAR_RESULT_ID));
    setFromKrPropertyValue(pSet, PC::COMPUTE_FROM_VISIBLE_PARTS, group.GetPropertyByID(KR_PB_IV_VISIBLE_PARTS_ONLY));
}

// ---- Colour mappers and legends -------------------------------------------------

bool KRFxLegacyPropertyConverter::hasDifferentTopAndBottomColorLevels(KRFxLPC_ScalarSettingsBundleAPI* pBundle) const
{
    ZVL_ASSERT_RETURN(pBundle, false);
    for (const KRLegacyPropertyGroupAPI* pLevel : pBundle->m_apColorLegendLevels)
    {
        if (KRFxLegacyHas(*pLevel, KR_PC_LL_TOP_COLOR) && KRFxLegacyHas(*pLevel, KR_PC_LL_BOTTOM_COLOR) &&
            KRFxLegacyByteColor(*pLevel, KR_PC_LL_TOP_COLOR) != KRFxLegacyByteColor(*pLevel, KR_PC_LL_BOTTOM_COLOR))
            return true;
    }
    return false;
}

bool KRFxLegacyPropertyConverter::hasUniformLevels(KRFxLPC_ScalarSettingsBundleAPI* pBundle) const
{
    ZVL_ASSERT_RETURN(pBundle && pBundle->m_pColorLegendSettings, true);
    int iNumLevels = 0;
    if (!KRFxLegacyLookups::ReadInt(*pBundle->m_pColorLegendSettings, KR_PI_CL_NUM_LEVELS, &iNumLevels) ||
        static_cast<size_t>(iNumLevels) != pBundle->m_apColorLegendLevels.size())
        return true;
    double dFirst = DBL_MAX;
    for (size_t k = 0; k < pBundle->m_apColorLegendLevels.size(); ++k)
    {
        const KRLegacyPropertyGroupAPI& level = *pBundle->m_apColorLegendLevels[k];
        if (!KRFxLegacyHas(level, KR_PF_LL_RANGE_MIN) || !KRFxLegacyHas(level, KR_PF_LL_RANGE_MAX)) continue;
        const double dSize =
            KRFxLegacyFloatAsDouble(level, KR_PF_LL_RANGE_MAX) - KRFxLegacyFloatAsDouble(level, KR_PF_LL_RANGE_MIN);
        if (k == 0)
            dFirst = dSize;
        else if (std::fabs(dFirst - dSize) > dSize / 100.0)
            return false;
    }
    return true;
}

bool KRFxLegacyPropertyConverter::hasCustomLevelsColorScheme(KRFxLPC_ScalarSettingsBundleAPI* pBundle) const
{
    LevelColorCache cache;
    return hasCustomLevelsColorScheme(pBundle, &cache);
}

bool KRFxLegacyPropertyConverter::hasCustomLevelsColorScheme(KRFxLPC_ScalarSettingsBundleAPI* pBundle,
                                                             LevelColorCache* pCache) const
{
    ZVL_ASSERT_RETURN(pBundle && pBundle->m_pColorLegendSettings && pCache, false);
    const KRLegacyPropertyGroupAPI& legend = *pBundle->m_pColorLegendSettings;
    int iColoring = 0;
    KRFxLegacyLookups::ReadInt(legend, KR_PI_CL_LEGEND_COLORING, &iColoring);
    // The number comes from the file; one that names no colouring is
    // compared with the normal colouring, as its scheme text is "normal".
    if (iColoring < 0 || iColoring >= KRFX_LEGACY_NUM_COLORINGS) iColoring = 0;
    int iNumLevels = 0;
    if (!KRFxLegacyLookups::ReadInt(legend, KR_PI_CL_NUM_LEVELS, &iNumLevels) ||
        static_cast<size_t>(iNumLevels) != pBundle->m_apColorLegendLevels.size())
        return false;

    // The count equals the number of level groups, so the legend holds no
    // more levels than the tree holds groups.
    const std::vector<KRByteColor>& builtIn = pCache->topColors(iNumLevels, iColoring);
    for (const KRLegacyPropertyGroupAPI* pLevel : pBundle->m_apColorLegendLevels)
    {
        // The level index comes from the file: one outside the legend's
        // levels has no built-in colour to differ from and is passed over.
        const int iLevel = pLevel->GetContext(4);
        if (iLevel < 0 || static_cast<size_t>(iLevel) >= builtIn.size()) continue;
        if (KRFxLegacyHas(*pLevel, KR_PC_LL_TOP_COLOR) && KRFxLegacyHas(*pLevel, KR_PC_LL_BOTTOM_COLOR) &&
            builtIn[static_cast<size_t>(iLevel)] != KRFxLegacyByteColor(*pLevel, KR_PC_LL_TOP_COLOR))
            return true;
    }
    return false;
}

bool KRFxLegacyPropertyConverter::hasEqualSizeLevels(KRFxLPC_ScalarSettingsBundleAPI* pBundle) const
{
    if (!pBundle || !pBundle->m_pColorLegendSettings) return false;
    int iNumLevels = 0;
    if (!KRFxLegacyLookups::ReadInt(*pBundle->m_pColorLegendSettings, KR_PI_CL_NUM_LEVELS, &iNumLevels) ||
        static_cast<size_t>(iNumLevels) != pBundle->m_apColorLegendLevels.size())
        return false;
    double dFirst = 0.0;
    for (size_t k = 0; k < pBundle->m_apColorLegendLevels.size(); ++k)
    {
        float fSize = 0.0f;
        if (!KRFxLegacyLookups::ReadFloat(*pBundle->m_apColorLegendLevels[k], KR_PF_LL_SIZE, &fSize)) return false;
        if (k == 0)
        {
            dFirst = static_cast<double>(fSize);
            if (dFirst < 0.0) return false;
        }
        else if (!zvl::Math::areAlmostEqual(dFirst, static_cast<double>(fSize)))
            return false;
    }
    return true;
}

namespace {

// What the mapper rules read from a result's legend group.
struct KRFxLegacyLegendValues
{
    int iResultID = -1;
    bool bRange = false;
    double dMin = 0.0;
    double dMax = -1.0;
    const char* pszScheme = nullptr;
    int iMode = 0;
    int iInterpolatedLevels = 0;
    bool bLogarithmic = false;
    bool bAbove = false;
    bool bBelow = false;
    zvl::Color3f above;
    zvl::Color3f below;
    bool bUndefinedAlpha = false;
    int iUndefinedAlpha = 0;
};

template <class PC>
void KRFxLegacyWriteRange(zvl::PropertySet* pSet, const KRFxLegacyLegendValues& values)
{
    if (!values.bRange) return;
    KRFxLegacySet(pSet, PC::RANGE_MIN, zvl::Variant(values.dMin));
    KRFxLegacySet(pSet, PC::RANGE_MAX, zvl::Variant(values.dMax));
}

template <class PC>
void KRFxLegacyWriteAboveBelow(zvl::PropertySet* pSet, const KRFxLegacyLegendValues& values)
{
    if (values.bAbove) KRFxLegacySet(pSet, PC::ABOVE_RANGE_COLOR, zvl::Variant(values.above));
    if (values.bBelow) KRFxLegacySet(pSet, PC::BELOW_RANGE_COLOR, zvl::Variant(values.below));
}

template <class PC>
void KRFxLegacyWriteUndefinedOpacity(zvl::PropertySet* pSet, const KRFxLegacyLegendValues& values)
{
    if (values.bUndefinedAlpha)
        KRFxLegacySet(pSet, PC::UNDEFINED_OPACITY, zvl::Variant(KRFxLegacyUndefinedOpacity(values.iUndefinedAlpha)));
}

template <class PC>
void KRFxLegacyWriteScheme(zvl::PropertySet* pSet, const KRFxLegacyLegendValues& values)
{
    if (values.pszScheme) KRFxLegacySet(pSet, PC::COLOR_SCHEME, zvl::Variant(values.pszScheme));
}

template <class PC>
void KRFxLegacyWriteLogarithmic(zvl::PropertySet* pSet, const KRFxLegacyLegendValues& values)
{
    if (values.bLogarithmic) KRFxLegacySet(pSet, PC::LOGARITHMIC_SCALE, zvl::Variant(true));
}

} // namespace

void KRFxLegacyPropertyConverter::produceColorMappers(const KRFxLegacyGroupLookups& lookups,
                                                      zvl::PropertySetCollection* propSetCollection) const
{
    std::map<int, KRFxLPC_ScalarSettingsBundleAPI> bundles;
    const KRLegacyPropertyGroupAPI* pViewSettings = nullptr;
    const KRLegacyPropertyGroupAPI* pBackground = nullptr;
    for (int i = 0; i < lookups.GetNumGroups(); ++i)
    {
        const KRLegacyPropertyGroupAPI* group = lookups.GetGroup(i);
        if (!group) continue;
        switch (group->GetClassType())
        {
        case KR_CT_SCALAR_SETTINGS:
            if (lookups.isScalarResult(group->GetContext(1))) bundles[group->GetContext(1)].m_pScalarSettings = group;
            break;
        case KR_CT_COLOR_LEGEND_SETTINGS:
            if (group->GetContext(1) == 0 && lookups.isScalarResult(group->GetContext(2)))
                bundles[group->GetContext(2)].m_pColorLegendSettings = group;
            break;
        case KR_CT_COLOR_LEGEND_LEVEL:
            if (lookups.isScalarResult(group->GetContext(2)))
                bundles[group->GetContext(2)].m_apColorLegendLevels.push_back(group);
            break;
        case KR_CT_VIEW_SETTINGS: pViewSettings = group; break;
        case KR_CT_BACKGROUND: pBackground = group; break;
        default: break;
        }
    }

    SetCache sets(propSetCollection);
    LevelColorCache levelColors;
    for (const auto& entry : bundles)
    {
        KRFxLPC_ScalarSettingsBundleAPI bundle = entry.second;
        const KRLegacyPropertyGroupAPI* pScalar = bundle.m_pScalarSettings;
        const KRLegacyPropertyGroupAPI* pLegend = bundle.m_pColorLegendSettings;

        KRFxLegacyLegendValues values;
        values.iResultID = entry.first;
        bool bAutoFullRange = false;
        if (pScalar) KRFxLegacyLookups::ReadBool(*pScalar, KR_PB_SA_AUTO_FULL_RANGE, &bAutoFullRange);
        if (!bAutoFullRange && pLegend && KRFxLegacyHas(*pLegend, KR_PF_CL_RANGE_MIN) &&
            KRFxLegacyHas(*pLegend, KR_PF_CL_RANGE_MAX))
        {
            values.dMin = KRFxLegacyFloatAsDouble(*pLegend, KR_PF_CL_RANGE_MIN);
            values.dMax = KRFxLegacyFloatAsDouble(*pLegend, KR_PF_CL_RANGE_MAX);
        }
        values.bRange = values.dMin <= values.dMax;

        if (pLegend)
        {
            const KRLegacyPropertyGroupAPI& legend = *pLegend;
            int iColoring = 0;
            if (KRFxLegacyLookups::ReadInt(legend, KR_PI_CL_LEGEND_COLORING, &iColoring))
                values.pszScheme = KRFxLegacyColorScheme(iColoring);
            KRFxLegacyLookups::ReadInt(legend, KR_PI_CL_LEGEND_MODE, &values.iMode);
            KRFxLegacyLookups::ReadInt(legend, KR_PI_CL_NUM_INTERP_CONT_LEVELS, &values.iInterpolatedLevels);
            KRFxLegacyLookups::ReadBool(legend, KR_PB_CL_LOGARITHMIC_MODE, &values.bLogarithmic);
            values.bAbove = KRFxLegacyLookups::ReadColor(legend, KR_PC_CL_ABOVE_COLOR, &values.above);
            values.bBelow = KRFxLegacyLookups::ReadColor(legend, KR_PC_CL_BELOW_COLOR, &values.below);
            values.bUndefinedAlpha = KRFxLegacyLookups::ReadInt(legend, KR_PI_CL_UNDEFINED_ALPHA, &values.iUndefinedAlpha);
            int iNumLevels = 0;
            const bool bNumLevels = KRFxLegacyLookups::ReadInt(legend, KR_PI_CL_NUM_LEVELS, &iNumLevels);

            if (values.iMode == 0 && hasDifferentTopAndBottomColorLevels(&bundle))
            {
                // A gradient through the levels' own colours.
                using PC = KRFxPC_ColorMapperContinuous;
                zvl::PropertySet* pSet = sets.append(PC::classType());
                KRFxLegacySet(pSet, PC::CONTEXT_RESULT_ID, zvl::Variant(values.iResultID));
                KRFxLegacyWriteRange<PC>(pSet, values);
                KRFxLegacyWriteAboveBelow<PC>(pSet, values);
                const size_t uiNumLevelGroups = bundle.m_apColorLegendLevels.size();
                std::vector<zvl::Variant> aColorsAtValues(uiNumLevelGroups + 1);
                for (const KRLegacyPropertyGroupAPI* pLevel : bundle.m_apColorLegendLevels)
                {
                    const KRLegacyPropertyGroupAPI& level = *pLevel;
                    if (!KRFxLegacyHas(level, KR_PC_LL_TOP_COLOR) || !KRFxLegacyHas(level, KR_PC_LL_BOTTOM_COLOR) ||
                        !KRFxLegacyHas(level, KR_PF_LL_RANGE_MIN) || !KRFxLegacyHas(level, KR_PF_LL_RANGE_MAX))
                        continue;
                    // The level index comes from the file: one outside the
                    // level groups would name an entry past the array.
                    const int iLevel = level.GetContext(4);
                    if (iLevel < 0 || static_cast<size_t>(iLevel) >= uiNumLevelGroups) continue;
                    if (iLevel == 0)
                        aColorsAtValues[0] = KRFxLegacyColorValuePair(
                            KRZvlConvertApi::toColor3f(KRFxLegacyByteColor(level, KR_PC_LL_BOTTOM_COLOR)),
                            KRFxLegacyFloatAsDouble(level, KR_PF_LL_RANGE_MIN));
                    aColorsAtValues[static_cast<size_t>(iLevel) + 1] = KRFxLegacyColorValuePair(
                        KRZvlConvertApi::toColor3f(KRFxLegacyByteColor(level, KR_PC_LL_TOP_COLOR)),
                        KRFxLegacyFloatAsDouble(level, KR_PF_LL_RANGE_MAX));
                }
                KRFxLegacySet(pSet, PC::COLOR_SCHEME, zvl::Variant("custom"));
                KRFxLegacySet(pSet, PC::COLORS_AT_VALUES, zvl::Variant(aColorsAtValues));
                KRFxLegacyWriteUndefinedOpacity<PC>(pSet, values);
            }
            else if (values.iMode != 0 && values.iInterpolatedLevels >= KRFX_LEGACY_CONTINUOUS_LEVELS)
            {
                if (values.iMode == 1)
                {
                    using PC = KRFxPC_ColorMapperContinuous;
                    zvl::PropertySet* pSet = sets.append(PC::classType());
                    KRFxLegacySet(pSet, PC::CONTEXT_RESULT_ID, zvl::Variant(values.iResultID));
                    KRFxLegacyWriteRange<PC>(pSet, values);
                    KRFxLegacyWriteLogarithmic<PC>(pSet, values);
                    KRFxLegacyWriteAboveBelow<PC>(pSet, values);
                    KRFxLegacyWriteScheme<PC>(pSet, values);
                    KRFxLegacyWriteUndefinedOpacity<PC>(pSet, values);
                }
            }
            else if (values.iMode != 0 || hasUniformLevels(&bundle))
            {
                using PC = KRFxPC_ColorMapperFilledContoursUniform;
                zvl::PropertySet* pSet = sets.append(PC::classType());
                KRFxLegacySet(pSet, PC::CONTEXT_RESULT_ID, zvl::Variant(values.iResultID));
                KRFxLegacyWriteRange<PC>(pSet, values);
                KRFxLegacyWriteScheme<PC>(pSet, values);
                KRFxLegacyWriteLogarithmic<PC>(pSet, values);
                KRFxLegacyWriteAboveBelow<PC>(pSet, values);
                KRFxLegacyWriteUndefinedOpacity<PC>(pSet, values);
                if (values.iMode != 0)
                    KRFxLegacySet(pSet, PC::NUM_COLORS, zvl::Variant(values.iInterpolatedLevels));
                else if (bNumLevels)
                {
                    KRFxLegacySet(pSet, PC::NUM_COLORS, zvl::Variant(iNumLevels));
                    if (hasCustomLevelsColorScheme(&bundle, &levelColors))
                    {
                        std::vector<zvl::Variant> aColors;
                        zvl::Color3f color;
                        for (const KRLegacyPropertyGroupAPI* pLevel : bundle.m_apColorLegendLevels)
                            if (KRFxLegacyLookups::ReadColor(*pLevel, KR_PC_LL_TOP_COLOR, &color)) aColors.emplace_back(color);
                        KRFxLegacySet(pSet, PC::COLOR_SCHEME, zvl::Variant("custom"));
                        KRFxLegacySet(pSet, PC::LEVEL_COLORS, zvl::Variant(aColors));
                    }
                }
            }
            else
            {
                using PC = KRFxPC_ColorMapperFilledContours;
                zvl::PropertySet* pSet = sets.append(PC::classType());
                KRFxLegacySet(pSet, PC::CONTEXT_RESULT_ID, zvl::Variant(values.iResultID));
                KRFxLegacyWriteUndefinedOpacity<PC>(pSet, values);
                KRFxLegacyWriteLogarithmic<PC>(pSet, values);
                KRFxLegacyWriteAboveBelow<PC>(pSet, values);
                if (bNumLevels)
                {
                    std::vector<zvl::Variant> aColors;
                    std::vector<zvl::Variant> aValues;
                    for (size_t k = 0; k < bundle.m_apColorLegendLevels.size(); ++k)
                    {
                        const KRLegacyPropertyGroupAPI& level = *bundle.m_apColorLegendLevels[k];
                        zvl::Color3f color;
                        if (KRFxLegacyLookups::ReadColor(level, KR_PC_LL_TOP_COLOR, &color)) aColors.emplace_back(color);
                        if (k == 0 && KRFxLegacyHas(level, KR_PF_LL_RANGE_MIN))
                            aValues.emplace_back(KRFxLegacyFloatAsDouble(level, KR_PF_LL_RANGE_MIN));
                        if (KRFxLegacyHas(level, KR_PF_LL_RANGE_MAX))
                            aValues.emplace_back(KRFxLegacyFloatAsDouble(level, KR_PF_LL_RANGE_MAX));
                    }
                    if (aValues.size() == aColors.size() + 1)
                    {
                        KRFxLegacySet(pSet, PC::COLOR_SCHEME, zvl::Variant("custom"));
                        KRFxLegacySet(pSet, PC::LEVEL_COLORS, zvl::Variant(aColors));
                        KRFxLegacySet(pSet, PC::LEVEL_VALUES, zvl::Variant(aValues));
                    }
                }
            }
        }

        // The legend set, made for every result.
        using PC = KRFxPC_OverlayColorLegend;
        zvl::PropertySet* pSet = sets.append(PC::classType());
        KRFxLegacySet(pSet, PC::CONTEXT_RESULT_ID, zvl::Variant(values.iResultID));
        KRFxLegacySet(pSet, PC::FORCE_UNIFORM_LEVEL_SPACING,
                      zvl::Variant(values.bLogarithmic || hasEqualSizeLevels(&bundle)));
        if (pViewSettings)
        {
            zvl::Color3f textColor;
            if (KRFxLegacyLookups::ReadColor(*pViewSettings, KR_PC_VS_DS_TEXT_COLOR, &textColor))
            {
                KRFxLegacySet(pSet, PC::TEXT_COLOR, zvl::Variant(textColor));
                KRFxLegacySet(pSet, PC::LINE_COLOR, zvl::Variant(textColor));
            }
            bool bShowLegend = true;
            if (KRFxLegacyLookups::ReadBool(*pViewSettings, KR_PB_VS_SHOW_LEGEND, &bShowLegend) && !bShowLegend)
                KRFxLegacySet(pSet, PC::VISIBILITY_MODE, zvl::Variant("never"));
        }
        if (!pLegend) continue;
        const KRLegacyPropertyGroupAPI& legend = *pLegend;
        int iValue = 0;
        if (KRFxLegacyLookups::ReadInt(legend, KR_PI_CL_DISPLAY_MODE, &iValue) && (iValue == 1 || iValue == 2))
            KRFxLegacySet(pSet, PC::VISIBILITY_MODE, zvl::Variant(iValue == 1 ? "always" : "never"));
        bool bContrast = false;
        if (KRFxLegacyLookups::ReadBool(legend, KR_PB_CL_DRAW_TEXT_CONTRAST_COLOR, &bContrast) && bContrast && pBackground)
        {
            int iBackgroundType = KRFX_LEGACY_BACKGROUND_TYPE_UNSET;
            KRFxLegacyLookups::ReadInt(*pBackground, KR_PI_BG_TYPE, &iBackgroundType);
            const KRByteColor reference = KRFxLegacyByteColor(
                *pBackground, iBackgroundType == 1 ? KR_PC_BG_BOTTOM_LEFT_COLOR : KR_PC_BG_CENTER_COLOR);
            const zvl::Color3f contrast =
                KRRGBColor(reference).GetBrightness() > 0.5f ? zvl::Color3f(0.0f, 0.0f, 0.0f) : zvl::Color3f(1.0f, 1.0f, 1.0f);
            KRFxLegacySet(pSet, PC::TEXT_COLOR, zvl::Variant(contrast));
            KRFxLegacySet(pSet, PC::LINE_COLOR, zvl::Variant(contrast));
        }
        float fValue = 0.0f;
        if (KRFxLegacyLookups::ReadFloat(legend, KR_PF_CL_SCALE_CONSTANT_TERM, &fValue))
            KRFxLegacySet(pSet, PC::USER_SCALING_CONSTANT, zvl::Variant(static_cast<double>(fValue)));
        if (KRFxLegacyLookups::ReadFloat(legend, KR_PF_CL_SCALE_FIRST_DEGREE_TERM, &fValue))
            KRFxLegacySet(pSet, PC::USER_SCALING_FIRST_DEGREE, zvl::Variant(static_cast<double>(fValue)));
        bool bAutoDescription = true;
        const KRPropertyValue* pDescription = legend.GetPropertyByID(KR_PS_CL_DESCRIPTION);
        if (pDescription && KRFxLegacyLookups::ReadBool(legend, KR_PB_CL_AUTO_DESCRIPTION, &bAutoDescription) &&
            !bAutoDescription)
            KRFxLegacySet(pSet, PC::CUSTOM_LEGEND_TITLE, zvl::Variant(KRFxLegacyText(pDescription->GetString())));
        if (KRFxLegacyLookups::ReadInt(legend, KR_PI_CL_DRAW_ABOVE_BELOW_COLORS, &iValue) && iValue >= 0 && iValue <= 2)
        {
            static const char* const s_apszMarkerModes[] = {"never", "always", "auto"};
            KRFxLegacySet(pSet, PC::ABOVE_BELOW_RANGE_MARKER_MODE, zvl::Variant(s_apszMarkerModes[iValue]));
        }
    }
}
