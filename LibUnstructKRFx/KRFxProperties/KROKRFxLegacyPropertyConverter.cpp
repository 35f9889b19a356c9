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
//
// This source holds the order of the steps, the value rules, the result,
// state and set selection and the view classes of the main pass; parts,
// features, scalar, vector and particle-trace settings are in
// KROKRFxLegacyPropertyConverterFeatures.cpp, the colour mappers in
// KROKRFxLegacyPropertyConverterColorMappers.cpp.

#include "KRFxProperties/KROKRFxLegacyPropertyConverter.h"

#include "KRFxProperties/KROKRFxLegacyConversionSupport.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROVector.h"

#include "zvlAssert.h"
#include "zvlCamera.h"

#include <cfloat>
#include <cmath>

// Both settings start as null, so a new bundle refers to neither until they are assigned.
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
    // Returns the first set of the class, or adds a new empty one, so repeated calls with one
    // class and collection give the same set. The local reference ends on return; the raw pointer
    // handed back relies on the collection holding the set. Each call searches the collection
    // again.
    ZVL_ASSERT_RETURN(propSetCollection, nullptr);
    if (zvl::PropertySet* pSet = propSetCollection->firstPropertySetOfType(classType)) return pSet;
    zvl::ref<zvl::PropertySet> pSet = new zvl::PropertySet(classType);
    propSetCollection->addPropertySet(pSet.p());
    return pSet.p();
}

// The value type of the target definition, not the type stored in the legacy value, picks the
// getter. That lets one call serve integer, float, flag and vector properties alike, as the rule
// table in convertMirrorSettings does.
void KRFxLegacyPropertyConverter::setFromKrPropertyValue(zvl::PropertySet* propertySet, const KRFxPropDef& propDef,
                                                         const KRPropertyValue* krPropVal)
{
    ZVL_ASSERT_RETURN(propertySet, );
    // An absent legacy value is an ordinary case and writes nothing, so callers can pass the
    // result of GetPropertyByID straight on.
    if (!krPropVal) return;
    switch (propDef.valueType())
    {
    case zvl::Variant::INT: KRFxLegacySet(propertySet, propDef, zvl::Variant(krPropVal->GetInt())); break;
    case zvl::Variant::UINT:
        KRFxLegacySet(propertySet, propDef, zvl::Variant(static_cast<unsigned int>(krPropVal->GetInt())));
        break;
    case zvl::Variant::DOUBLE:
        // Legacy values are single precision; the cast makes the variant hold a double, matching
        // the type the definition declares.
        KRFxLegacySet(propertySet, propDef, zvl::Variant(static_cast<double>(krPropVal->GetFloat())));
        break;
    case zvl::Variant::FLOAT: KRFxLegacySet(propertySet, propDef, zvl::Variant(krPropVal->GetFloat())); break;
    case zvl::Variant::BOOL: KRFxLegacySet(propertySet, propDef, zvl::Variant(krPropVal->GetBool())); break;
    case zvl::Variant::VEC3D:
        KRFxLegacySet(propertySet, propDef, zvl::Variant(KRZvlConvertApi::toVec3d(krPropVal->GetVector())));
        break;
    // A definition of another value type writes nothing here. A new kind of target property needs
    // its own case before it can go through this helper.
    default: ZVL_FAIL_MSG("Variant type not supported"); break;
    }
}

// Result IDs need their own path because the legacy value may be a result ID or a plain integer.
// KRFxLegacyResultIdPart reduces either to the single integer that is written, which is why the
// target must be an INT definition.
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
    // The lookups are a local that lives until convert returns, which is long enough for the steps
    // borrowing them. Each call builds them anew, so no answers are carried over from an earlier
    // conversion.
    const KRFxLegacyLookups lookups(m_rootGroup, m_metaData, KRFxLegacyLookups::INDEXED);
    return convert(lookups);
}

zvl::ref<zvl::PropertySetCollection> KRFxLegacyPropertyConverter::convertByWalkingGroups() const
{
    // Runs the same steps as convertToKRFx3Properties and differs only in how the lookups find
    // their answers, so the two results can be compared directly.
    const KRFxLegacyLookups lookups(m_rootGroup, m_metaData, KRFxLegacyLookups::WALK);
    return convert(lookups);
}

zvl::ref<zvl::PropertySetCollection> KRFxLegacyPropertyConverter::convert(const KRFxLegacyGroupLookups& lookups) const
{
    zvl::ref<zvl::PropertySetCollection> pCollection = new zvl::PropertySetCollection;
    // Starts as false because processResultSelection leaves it untouched when there is no frame
    // generator group. The main pass needs it for the part attributes, so the result selection has
    // to run first.
    bool bContourResultSelected = false;
    processResultSelection(lookups, pCollection.p(), &bContourResultSelected);
    processStateSelection(lookups, pCollection.p());
    produceColorMappers(lookups, pCollection.p());
    processScalarSettings(lookups, pCollection.p());
    processVectorSettings(lookups, pCollection.p());
    processParticleTraces(lookups, pCollection.p());
    // The steps above work on the collection itself. The cache is made over the same collection
    // once they are done, and the last two steps reach their sets through it.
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
    // Only the first frame generator group counts; further ones are not looked at here or in
    // processStateSelection.
    const KRLegacyPropertyGroupAPI* group = lookups.frameGeneratorGroup();
    if (!group) return;
    using PC = KRFxPC_ResultSelection;
    zvl::ref<zvl::PropertySet> pSet = new zvl::PropertySet(zvl::String(PC::classType()));

    setIntFromKrPropertyValueResultId(pSet.p(), PC::FRINGES_RESULT_ID, group->GetPropertyByID(KR_PR_FG_FRINGE_RESULT_ID));
    setIntFromKrPropertyValueResultId(pSet.p(), PC::CONTOUR_LINES_RESULT_ID,
                                      group->GetPropertyByID(KR_PR_FG_CONTOUR_RESULT_ID));
    setIntFromKrPropertyValueResultId(pSet.p(), PC::DISPLACEMENT_RESULT_ID,
                                      group->GetPropertyByID(KR_PI_FG_DISPLACEMENT_RESULT_ID));
    // One array serves both reads below. The vector IDs are copied into the set before the second
    // read reuses it.
    KRIntArray aiIDs;
    if (group->GetIntArray(KR_PR_FG_VECTOR_RESULT_IDS, &aiIDs) && aiIDs.GetNumItems() > 0)
        KRFxLegacySet(pSet.p(), PC::VECTOR_RESULT_IDS, KRFxLegacyIntList(aiIDs));
    // The transformation IDs themselves are not carried over; that the array exists and can be
    // read is enough to write true.
    if (group->GetNumProperties(KR_PI_FG_TRANSFORMATION_RESULT_IDS) > 0 &&
        group->GetIntArray(KR_PI_FG_TRANSFORMATION_RESULT_IDS, &aiIDs))
        KRFxLegacySet(pSet.p(), PC::TRANSFORMATION_RESULT, zvl::Variant(true));
    // The -1 is only a start value: a missing property already fails the read, and a stored
    // negative ID means no visibility result. An ID of 0 counts as a result.
    int iVisibilityResult = -1;
    if (KRFxLegacyLookups::ReadInt(*group, KR_PI_FG_VISIBILITY_RESULT_ID, &iVisibilityResult) && iVisibilityResult >= 0)
        KRFxLegacySet(pSet.p(), PC::VISIBILITY_RESULT, zvl::Variant(true));

    // The flag is taken from the value just written, so it rests on the ID after
    // KRFxLegacyResultIdPart and not on the raw legacy value. No contour ID gives an invalid
    // variant and false, -1 gives false, and 0 gives true.
    const zvl::Variant contour = pSet->value(zvl::String(PC::CONTOUR_LINES_RESULT_ID.keyword()));
    if (pbContourResultSelected) *pbContourResultSelected = contour.isValid() && contour.getInt() >= 0;
    // The set joins the collection only when something was written, so a frame generator without
    // result values leaves no empty set behind.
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

    // ReadInt leaves its output alone when the property is absent, so the start value acts as the
    // default. With 0 or fewer frames none of the mode shape values are written, whatever the
    // other flags say.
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
        // The bounce flag matters only together with the positive-only flag. Without positive-only
        // the type is "full"; with it, bounce gives "half" and no bounce gives "quarter".
        const char* pszType = !bOnlyPositive ? "full" : (bBounce ? "half" : "quarter");
        KRFxLegacySet(pSet.p(), PC::MODE_SHAPE_ANIMATION_TYPE, zvl::Variant(pszType));
    }
    if (!pSet->isEmpty()) propSetCollection->addPropertySet(pSet.p());
}

// Set selection is taken from the groups by property and not by class type, so each group holding
// a set mode or a list of visible sets takes part.
void KRFxLegacyPropertyConverter::processSets(const KRFxLegacyGroupLookups& lookups, SetCache* pSets) const
{
    using PC = KRFxPC_SetProperties;
    for (int i = 0; i < lookups.GetNumGroups(); ++i)
    {
        const KRLegacyPropertyGroupAPI* group = lookups.GetGroup(i);
        if (!group) continue;
        // A group that states no set mode counts as showing sets, so its list of IDs is still
        // used.
        bool bShowingSets = true;
        int iSetMode = 0;
        if (KRFxLegacyLookups::ReadInt(*group, KR_PI_FG_SET_MODE, &iSetMode))
        {
            // The mode is written even when the IDs are then skipped. Mode 2 writes true and goes
            // on to the IDs, mode 1 writes false and goes on, and mode 0 writes false and stops
            // for this group.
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

// ---- Main pass ------------------------------------------------------------------

void KRFxLegacyPropertyConverter::processMainPass(const KRFxLegacyGroupLookups& lookups, bool bContourResultSelected,
                                                  SetCache* pSets) const
{
    // These four values collect what different groups say. View settings hold the projection kind
    // and navigation groups the zoom, and either may come first, so the projection is written only
    // after the loop.
    zvl::PropertySet* pCameraSet = nullptr;
    float fZoomFactor = FLT_MAX;
    bool bPerspective = false;
    bool bOrthographic = false;

    for (int i = 0; i < lookups.GetNumGroups(); ++i)
    {
        const KRLegacyPropertyGroupAPI* group = lookups.GetGroup(i);
        ZVL_ASSERT(group);
        if (!group) continue;
        // Groups are handled in index order, so sets that are appended per group come out in the
        // order of the legacy groups. A break inside a case, also an early one, ends that group
        // only.
        switch (group->GetClassType())
        {
        case KR_CT_VIEW_SETTINGS:
        {
            convertLogoAndViewDescription(*group, pSets);
            bool bPerspectiveProjection = false;
            if (KRFxLegacyLookups::ReadBool(*group, KR_PB_VS_PERSPECTIVE_PROJECTION, &bPerspectiveProjection))
            {
                // The two flags are set as opposites, so the last group that states a projection
                // decides. Both stay false when no group does, and then no projection type is
                // written.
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
            // Type 0 needs the centre colour. Type 1 needs both the top left and the bottom left
            // colour, and with one missing neither is written. Other types write no colour.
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
            // A non-null pointer also records that a navigation group was met, which the code
            // after the loop tests.
            pCameraSet = pSets->goc(PC::classType());
            const KRPropertyValue* pEye = group->GetPropertyByID(KR_PV_NS_EYE_POINT);
            const KRPropertyValue* pVrp = group->GetPropertyByID(KR_PV_NS_VIEW_REF_POINT);
            const KRPropertyValue* pUp = group->GetPropertyByID(KR_PV_NS_UP_VECTOR);
            const KRPropertyValue* pMatrix = group->GetPropertyByID(KR_PM_NS_NAVIGATION_MATRIX);
            // A missing vector becomes the undefined vector, so one test below covers both an
            // absent value and one stored as undefined.
            const KRVector eye = pEye ? pEye->GetVector() : KR_UNDEFINED_VECTOR;
            const KRVector vrp = pVrp ? pVrp->GetVector() : KR_UNDEFINED_VECTOR;
            const KRVector up = pUp ? pUp->GetVector() : KR_UNDEFINED_VECTOR;
            const KRMatrix4 matrix = pMatrix ? pMatrix->GetMatrix4() : KR_UNDEFINED_MATRIX4;
            // Eye, reference point and up vector are used only as a full triple and then win over
            // the matrix. If even one is undefined, the other two are ignored and the matrix is
            // tried.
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
                // The camera is a temporary used only to split the view matrix into the look-at
                // triple the new properties expect.
                pCamera->setViewMatrix(KRZvlConvertApi::toMat4d(matrix));
                zvl::Vec3d lookEye, lookVrp, lookUp;
                if (pCamera->toLookAt(&lookEye, &lookVrp, &lookUp))
                {
                    KRFxLegacySet(pCameraSet, PC::EYE, zvl::Variant(lookEye));
                    KRFxLegacySet(pCameraSet, PC::VRP, zvl::Variant(lookVrp));
                    KRFxLegacySet(pCameraSet, PC::VUP, zvl::Variant(lookUp));
                }
            }
            // The reset keeps the zoom of an earlier navigation group from surviving into a later
            // one that states none; ReadFloat would otherwise leave the old value standing.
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
            // The legacy value is a delay in milliseconds and the new one a rate, so a delay of 40
            // gives 1000.0 / 40 = 25 frames per second. The test for a positive value also keeps
            // the division away from zero.
            if (KRFxLegacyLookups::ReadInt(*group, KR_PI_AC_FRAME_CHANGE_DELAY, &iValue) && iValue > 0)
                KRFxLegacySet(pSets->goc(PC::classType()), PC::ANIMATION_FRAMES_PER_SECOND,
                              zvl::Variant(1000.0 / iValue));
            // The delays for the first and last frame stay delays and are copied unchanged; zero
            // or negative ones are left out. The shared iValue cannot leak from one read into the
            // next, because it is used only after a successful read.
            if (KRFxLegacyLookups::ReadInt(*group, KR_PI_AC_FIRST_FRAME_DELAY, &iValue) && iValue > 0)
                KRFxLegacySet(pSets->goc(PC::classType()), PC::ANIMATION_FIRST_FRAME_DELAY, zvl::Variant(iValue));
            if (KRFxLegacyLookups::ReadInt(*group, KR_PI_AC_LAST_FRAME_DELAY, &iValue) && iValue > 0)
                KRFxLegacySet(pSets->goc(PC::classType()), PC::ANIMATION_LAST_FRAME_DELAY, zvl::Variant(iValue));
            // The flag is written whenever it is present, so a stored false is carried over
            // explicitly.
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
            // Written only when the group states a count; the fallback of 100 in the lookups plays
            // no part here.
            if (KRFxLegacyLookups::ReadInt(*group, KR_PI_AF_NUM_PARTICLE_STEPS, &iSteps))
                KRFxLegacySet(pSets->goc(PC::classType()), PC::NUM_PARTICLE_TRACE_STEPS, zvl::Variant(iSteps));
            break;
        }
        case KR_CT_MIRROR_SETTINGS: convertMirrorSettings(*group, pSets); break;
        // Part attributes depend on the contour flag from the result selection, whereas the three
        // feature cases below need the lookups to find the part-attribute groups that belong to
        // them.
        case KR_CT_PART_ATTRIBUTES: convertPartAttributes(*group, bContourResultSelected, pSets); break;
        case KR_CT_CUTPLANE: convertCuttingPlane(lookups, *group, pSets); break;
        case KR_CT_ISO_SURFACE: convertIsosurface(lookups, *group, pSets); break;
        case KR_CT_ISO_VOLUME: convertIsovolume(lookups, *group, pSets); break;
        // Scalar, vector and particle trace groups have had their own steps before this pass;
        // remaining classes are passed over here.
        default: break;
        }
    }

    // The projection belongs to the camera set, so without a navigation group it is dropped even
    // when the view settings state one.
    if (!pCameraSet) return;
    using PC = KRFxPC_Camera;
    // The perspective type and the field of view are written together or not at all: a zoom that
    // is undefined, zero or negative leaves both out.
    if (bPerspective && !KRIsUndefined(fZoomFactor) && fZoomFactor > 0.0f)
    {
        const double dPi = 3.14159265358979323846;
        // The zoom divides the tangent of a 20 degree half angle, not the angle itself. Zoom 1
        // gives back 20 degrees and a field of view of 40; zoom 2 gives atan(0.364 / 2), about
        // 10.3 degrees, and a field of view of about 20.6.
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
    // The logo needs a flag that is present and true as well as an image property; a missing flag
    // counts as hidden.
    if (KRFxLegacyLookups::ReadBool(group, KR_PB_VS_LO_LOGO_SHOW, &bShowLogo) && bShowLogo && pImage)
    {
        // The image's name, whatever type the file gave it.
        const KRString sImageName = pImage->GetAsString();
        if (!sImageName.IsBlank())
        {
            using PC = KRFxPC_OverlayImage;
            // Appended only after the name proved not blank, so no overlay set without an image
            // name arises. Each view settings group with a logo gets an overlay set of its own.
            zvl::PropertySet* pSet = pSets->append(PC::classType());
            KRFxLegacySet(pSet, PC::IMAGE_NAME, zvl::Variant(KRFxLegacyText(sImageName)));
            // Without a stored position the logo goes to index 2, "top_right".
            int iCorner = 2;
            KRFxLegacyLookups::ReadInt(group, KR_PI_VS_LO_LOGO_POSITION, &iCorner);
            // The legacy position is the index into this table, so the order of the entries must
            // not change. A position outside 0 to 3 writes no corner.
            static const char* const s_apszCorners[] = {"top_left", "bottom_left", "top_right", "bottom_right"};
            if (iCorner >= 0 && iCorner <= 3) KRFxLegacySet(pSet, PC::LAYOUT_CORNER, zvl::Variant(s_apszCorners[iCorner]));
            float fAlpha = 1.0f;
            KRFxLegacyLookups::ReadFloat(group, KR_PF_VS_LO_LOGO_ALPHA, &fAlpha);
            // An absent alpha counts as 1. Values from 0.999 up are treated as opaque and write
            // neither property, so 0.9995 leaves blending alone while 0.5 writes "global_alpha"
            // with 0.5.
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
    // Follows the same rule as the logo: the flag must be present and true, and the text must
    // exist and not be blank, before a set is appended for the title.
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
    // An absent flag counts as disabled. The flag itself is not copied; the existence of a mirror
    // set is what tells that mirroring was on.
    if (!KRFxLegacyLookups::ReadBool(group, KR_PB_MI_ENABLE_MIRRORING, &bEnabled) || !bEnabled) return;
    using PC = KRFxPC_MirrorSettings;
    zvl::PropertySet* pSet = pSets->append(PC::classType());
    struct MirrorRule
    {
        // Refers to the definition instead of copying it, so a rule must not outlive the
        // definition it names.
        const KRFxPropDef& propDef;
        int iPropertyID;
    };
    // Each row ties a target property to its legacy source. The rows can mix a pass count, plane
    // coefficients and a flag because setFromKrPropertyValue picks the getter from the target's
    // type.
    const MirrorRule aRules[] = {
        {PC::NUM_MIRROR_PASSES, KR_PI_MI_NUM_PASSES}, {PC::PLANE_FIRST_A, KR_PF_MI_PLANE_1_A},
        {PC::PLANE_FIRST_B, KR_PF_MI_PLANE_1_B},       {PC::PLANE_FIRST_C, KR_PF_MI_PLANE_1_C},
        {PC::PLANE_FIRST_D, KR_PF_MI_PLANE_1_D},       {PC::PLANE_SECOND_A, KR_PF_MI_PLANE_2_A},
        {PC::PLANE_SECOND_B, KR_PF_MI_PLANE_2_B},      {PC::PLANE_SECOND_C, KR_PF_MI_PLANE_2_C},
        {PC::PLANE_SECOND_D, KR_PF_MI_PLANE_2_D},      {PC::PLANE_MASTER_A, KR_PF_MI_MASTER_PLANE_A},
        {PC::PLANE_MASTER_B, KR_PF_MI_MASTER_PLANE_B}, {PC::PLANE_MASTER_C, KR_PF_MI_MASTER_PLANE_C},
        {PC::PLANE_MASTER_D, KR_PF_MI_MASTER_PLANE_D}, {PC::REFLECTIVE, KR_PB_MI_REFLECTIVE_SYMMETRY}};
    // Coefficients missing from the group are simply not written, so a plane can arrive with only
    // some of its four values.
    for (const MirrorRule& rule : aRules) setFromKrPropertyValue(pSet, rule.propDef, group.GetPropertyByID(rule.iPropertyID));
}
