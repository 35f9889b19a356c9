// The legacy converter's part settings, cutting planes, isosurfaces and
// isovolumes (main pass) and its scalar, vector and particle-trace steps.
// Part groups are the bulk of a legacy tree, so each part scans its values
// once; the feature lookups come from KRFxLegacyGroupLookups.

#include "KRFxProperties/KROKRFxLegacyConversionSupport.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "Foundation/KROVector.h"

#include "zvlAssert.h"

namespace {

// Legacy draw-style codes of part attributes.
constexpr int KRFX_PART_DRAW_STYLE_SURFACE = 0;
// Upper end of the legacy codes that convertPartAttributes() accepts. Codes 1 to 4 are written
// through unchanged, and anything outside 0 to 4 is treated as surface.
constexpr int KRFX_PART_DRAW_STYLE_HIDDEN_LINES = 4;
// Codes written for "draw_style" of a part (the grid API reads them).
constexpr int KRFX_PART_DRAW_CODE_SURFACE_MESH = 5;
// The combined codes 5 and 6 start just above the legacy range 0 to 4, so they can't be confused
// with a legacy code that is passed through as it is.
constexpr int KRFX_PART_DRAW_CODE_SURFACE_OUTLINE_MESH = 6;

// Legacy part-attribute property ids lie in 16000 to 16199.
constexpr int KRFX_PART_FIRST_PROPERTY_ID = 16000;
// This sizes the slot table. An id outside the range is dropped by the scan and reads back as null
// from get(), exactly like a missing value, so an attribute with an id of 16200 or more would need
// a larger count here.
constexpr int KRFX_PART_NUM_PROPERTY_IDS = 200;

// The first value of each part-attribute id of a group, found in one scan of
// its values instead of one scan per id.
class KRFxLegacyPartValues
{
public:
    // Stores the pointers that the group hands out, not copies of the values, so the table must
    // not be used after the group's values have gone or changed.
    explicit KRFxLegacyPartValues(const KRLegacyPropertyGroupAPI& group)
    {
        // The array member has no initializer, so without this loop get() would return garbage for
        // ids the group doesn't hold.
        for (const KRPropertyValue*& pValue : m_apValues) pValue = nullptr;
        // With the same id at index 2 and index 7, index 7 fills the slot first and index 2 then
        // overwrites it, so index 2 wins. An empty group starts at -1 and skips the loop.
        for (int i = group.GetNumProperties() - 1; i >= 0; --i)
        {
            const KRPropertyValue* pValue = group.GetProperty(i);
            // A null value gets slot -1, which the range check below rejects together with foreign
            // ids: 16005 gives slot 5, while 15999 gives -1.
            const int iSlot = pValue ? pValue->GetID() - KRFX_PART_FIRST_PROPERTY_ID : -1;
            // Walking backwards, the first value of an id is the last stored.
            if (iSlot >= 0 && iSlot < KRFX_PART_NUM_PROPERTY_IDS) m_apValues[iSlot] = pValue;
        }
    }
    // Returns null both for an id that the group lacks and for one outside the table, so callers
    // need only one null test.
    const KRPropertyValue* get(int iPropertyID) const
    {
        const int iSlot = iPropertyID - KRFX_PART_FIRST_PROPERTY_ID;
        return iSlot >= 0 && iSlot < KRFX_PART_NUM_PROPERTY_IDS ? m_apValues[iSlot] : nullptr;
    }

private:
    // Indexed by property id minus KRFX_PART_FIRST_PROPERTY_ID. A null slot means that the id was
    // not found in the group.
    const KRPropertyValue* m_apValues[KRFX_PART_NUM_PROPERTY_IDS];
};

} // namespace

// ---- Scalar, vector and particle-trace settings -------------------------------

void KRFxLegacyPropertyConverter::processScalarSettings(const KRFxLegacyGroupLookups& lookups,
                                                        zvl::PropertySetCollection* propSetCollection) const
{
    using PC = KRFxPC_ScalarSettings;
    // One cache serves the whole loop, and each group that passes the checks below appends a set
    // of its own through it.
    SetCache sets(propSetCollection);
    for (int i = 0; i < lookups.GetNumGroups(); ++i)
    {
        const KRLegacyPropertyGroupAPI* group = lookups.GetGroup(i);
        if (!group || group->GetClassType() != KR_CT_SCALAR_SETTINGS) continue;
        const int iResultID = group->GetContext(1);
        // This test must stay ahead of append(): a group whose id isn't a scalar result then
        // leaves no half-filled set in the collection.
        if (!lookups.isScalarResult(iResultID)) continue;
        zvl::PropertySet* pSet = sets.append(PC::classType());
        KRFxLegacySet(pSet, PC::CONTEXT_RESULT_ID, zvl::Variant(iResultID));

        // The reversed range 0 to -1 stands for "no filter". It survives unless the filter switch
        // is on and both bounds are stored, and the comparison further down then writes nothing.
        double dMin = 0.0;
        double dMax = -1.0;
        bool bFilter = false;
        if (KRFxLegacyLookups::ReadBool(*group, KR_PB_SA_FILTER, &bFilter) && bFilter &&
            KRFxLegacyHas(*group, KR_PF_SA_VISIBLE_RANGE_MIN) && KRFxLegacyHas(*group, KR_PF_SA_VISIBLE_RANGE_MAX))
        {
            dMin = KRFxLegacyFloatAsDouble(*group, KR_PF_SA_VISIBLE_RANGE_MIN);
            dMax = KRFxLegacyFloatAsDouble(*group, KR_PF_SA_VISIBLE_RANGE_MAX);
        }
        // Equal bounds count as a valid range. A stored range that is reversed, such as 5 to 2, is
        // dropped just like the "no filter" start values.
        if (dMin <= dMax)
        {
            KRFxLegacySet(pSet, PC::FILTER_MIN, zvl::Variant(dMin));
            KRFxLegacySet(pSet, PC::FILTER_MAX, zvl::Variant(dMax));
        }
        // Node averaging comes from the lookups and not from this group, so it applies alike to
        // all scalar sets made in this run. It is written only when on.
        if (lookups.isNodeAverageEnabled()) KRFxLegacySet(pSet, PC::NODE_AVERAGE, zvl::Variant(true));
    }
}

// Works like the scalar step: groups are picked by class type, then by whether context 1 names a
// vector result. Settings that are missing or out of range are left unset instead of being given a
// value here.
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

        // The auto-scale flag decides both which legacy factor is read and what it means. If the
        // flag itself is missing, neither the mode nor the factor is written.
        bool bAutoScale = false;
        if (KRFxLegacyLookups::ReadBool(*group, KR_PB_VA_AUTO_SCALE, &bAutoScale))
        {
            const int iFactorID = bAutoScale ? KR_PF_VA_MAX_VECTOR_MODEL_EXT_RAT : KR_PF_VA_VECTOR_SCALE_FACTOR;
            // Mode and factor are written as a pair. A mode without its factor would change how a
            // factor from elsewhere is understood.
            if (KRFxLegacyHas(*group, iFactorID))
            {
                KRFxLegacySet(pSet, PC::SCALE_MODE, zvl::Variant(bAutoScale ? "relative" : "absolute"));
                KRFxLegacySet(pSet, PC::SCALE_FACTOR, zvl::Variant(KRFxLegacyFloatAsDouble(*group, iFactorID)));
            }
        }
        // The start value -1 is neither of the two known modes. Code 0 gives "single", 1 gives
        // "color_by_fringes", and a value such as 2 leaves the property unset.
        int iColorMode = -1;
        if (KRFxLegacyLookups::ReadInt(*group, KR_PI_VA_COLOR_MODE, &iColorMode) && (iColorMode == 0 || iColorMode == 1))
            KRFxLegacySet(pSet, PC::COLOR_MODE, zvl::Variant(iColorMode == 0 ? "single" : "color_by_fringes"));
        zvl::Color3f color;
        if (KRFxLegacyLookups::ReadColor(*group, KR_PC_VA_VECTOR_COLOR, &color))
            KRFxLegacySet(pSet, PC::SINGLE_COLOR, zvl::Variant(color));

        // One row ties a legacy on/off switch to a legacy bound and to the property that receives
        // it, so that the loop below can treat clamping and filtering alike.
        struct BoundRule
        {
            int iSwitchID;
            int iBoundID;
            const KRFxPropDef& propDef;
        };
        // Each bound stands alone, unlike the scalar filter, which needs both. With clamping on
        // and only the maximum stored, CLAMP_MAX_LENGTH is written and CLAMP_MIN_LENGTH is not.
        const BoundRule aBounds[] = {{KR_PB_VA_CLAMP, KR_PF_VA_CLAMP_RANGE_MIN, PC::CLAMP_MIN_LENGTH},
                                     {KR_PB_VA_CLAMP, KR_PF_VA_CLAMP_RANGE_MAX, PC::CLAMP_MAX_LENGTH},
                                     {KR_PB_VA_FILTER, KR_PF_VA_VISIBLE_RANGE_MIN, PC::FILTER_MIN_LENGTH},
                                     {KR_PB_VA_FILTER, KR_PF_VA_VISIBLE_RANGE_MAX, PC::FILTER_MAX_LENGTH}};
        for (const BoundRule& rule : aBounds)
        {
            bool bOn = false;
            // A bound that is stored while its switch is off or missing is ignored.
            if (KRFxLegacyLookups::ReadBool(*group, rule.iSwitchID, &bOn) && bOn && KRFxLegacyHas(*group, rule.iBoundID))
                KRFxLegacySet(pSet, rule.propDef, zvl::Variant(KRFxLegacyFloatAsDouble(*group, rule.iBoundID)));
        }
        int iLineWidth = 0;
        if (KRFxLegacyLookups::ReadInt(*group, KR_PI_VA_LINE_WIDTH, &iLineWidth))
            KRFxLegacySet(pSet, PC::SIMPLE_VECTOR_LINE_WIDTH, zvl::Variant(iLineWidth));
        // Handled like the color mode: 0 gives "simple", 1 gives "normal", and other codes write
        // nothing.
        int iDrawMode = -1;
        if (KRFxLegacyLookups::ReadInt(*group, KR_PI_VA_VECTOR_DRAW_MODE, &iDrawMode) && (iDrawMode == 0 || iDrawMode == 1))
            KRFxLegacySet(pSet, PC::DRAW_MODE, zvl::Variant(iDrawMode == 0 ? "simple" : "normal"));
    }
}

// Joins two kinds of legacy group. The trace group supplies the seed point and the result ids,
// while the look comes from an attribute group that its context 1 points to through the lookups.
// Each trace group with a start position becomes a set with one seed point.
void KRFxLegacyPropertyConverter::processParticleTraces(const KRFxLegacyGroupLookups& lookups,
                                                        zvl::PropertySetCollection* propSetCollection) const
{
    using PC = KRFxPC_ParticleTraceGroup;
    SetCache sets(propSetCollection);
    // Read once before the loop because the step count is shared by all traces. It is used only
    // for the pulse count below.
    const int iNumSteps = lookups.numParticleSteps();
    for (int i = 0; i < lookups.GetNumGroups(); ++i)
    {
        const KRLegacyPropertyGroupAPI* group = lookups.GetGroup(i);
        if (!group || group->GetClassType() != KR_CT_PARTICLE_TRACE) continue;
        // A trace without a start position has nothing to seed from, so it is skipped before a set
        // is appended.
        const KRPropertyValue* pStart = group->GetPropertyByID(KR_PV_PT_START_POSITION);
        if (!pStart) continue;
        zvl::PropertySet* pSet = sets.append(PC::classType());
        // The property takes a list of points, so the single start position is wrapped in a vector
        // with one element.
        KRFxLegacySet(pSet, PC::SEED_POINTS,
                      zvl::Variant(std::vector<zvl::Variant>{zvl::Variant(KRZvlConvertApi::toVec3d(pStart->GetVector()))}));
        setIntFromKrPropertyValueResultId(pSet, PC::VECTOR_RESULT_ID, group->GetPropertyByID(KR_PR_PT_TRACE_VECTOR_ID));
        setIntFromKrPropertyValueResultId(pSet, PC::MAP_SCALAR_RESULT_ID,
                                          group->GetPropertyByID(KR_PR_PT_MAP_SCALAR_RES_ID));

        const KRLegacyPropertyGroupAPI* pAttributes = lookups.traceAttributes(group->GetContext(1));
        // The set has already been appended at this point, so a trace without attributes is still
        // converted, with its seed point and result ids but no styling.
        if (!pAttributes) continue;
        const KRLegacyPropertyGroupAPI& attributes = *pAttributes;

        // The style code counts only when 3D primitives are on. With the flag off the trace is
        // drawn as "lines", whatever style code is stored.
        bool bPrimitives = false;
        KRFxLegacyLookups::ReadBool(attributes, KR_PB_TA_DRAW_3D_PRIMITIVES, &bPrimitives);
        // Zero lies outside the accepted codes 1 to 4, so with primitives on but no usable code
        // the style stays unset.
        int iStyle = 0;
        if (!bPrimitives)
            KRFxLegacySet(pSet, PC::VISUALIZATION_STYLE, zvl::Variant("lines"));
        else if (KRFxLegacyLookups::ReadInt(attributes, KR_PI_TA_DRAW_STYLE, &iStyle) && iStyle >= 1 && iStyle <= 4)
        {
            // The order must follow the legacy codes, which start at 1: code 1 takes index 0,
            // "cylinders", and code 4 takes index 3, "comets".
            static const char* const s_apszStyles[] = {"cylinders", "spheres", "ribbons", "comets"};
            KRFxLegacySet(pSet, PC::VISUALIZATION_STYLE, zvl::Variant(s_apszStyles[iStyle - 1]));
        }
        zvl::Color3f color;
        if (KRFxLegacyLookups::ReadColor(attributes, KR_PC_TA_COLOR, &color))
            KRFxLegacySet(pSet, PC::COLOR, zvl::Variant(color));
        float fFeatureSize = 0.0f;
        if (KRFxLegacyLookups::ReadFloat(attributes, KR_PF_TA_FEATURE_SIZE, &fFeatureSize))
        {
            // The scale mode is written only along with a stored size, and "relative" is the
            // starting assumption for the flag.
            bool bRelative = true;
            KRFxLegacyLookups::ReadBool(attributes, KR_PB_TA_RELATIVE_FEATURE_SIZE, &bRelative);
            KRFxLegacySet(pSet, PC::RADIUS_SCALE_MODE, zvl::Variant(bRelative ? "relative" : "absolute"));
            KRFxLegacySet(pSet, PC::RADIUS_SCALE_FACTOR, zvl::Variant(static_cast<double>(fFeatureSize)));
        }
        int iEmitFactor = 0;
        if (KRFxLegacyLookups::ReadInt(attributes, KR_PI_TA_EMIT_FACTOR, &iEmitFactor))
        {
            // The cast keeps the fraction: 50 steps with an emit factor of 4 give 12.5 pulses,
            // where integer division would give 12. A factor of zero or below takes the fixed 10
            // pulses, which also avoids dividing by zero.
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

// ---- Parts and features -----------------------------------------------------------

void KRFxLegacyPropertyConverter::convertPartAttributes(const KRLegacyPropertyGroupAPI& group,
                                                        bool bContourResultSelected, SetCache* pSets) const
{
    // Context 1 holds the part type and context 3 the part id. Returning before the scan and the
    // append means that other part types cost nothing and leave no set.
    if (group.GetContext(1) != KRFxLegacyLookups::PART_TYPE_NORMAL) return;
    using PC = KRFxPC_PartSettings;
    // Part groups are the bulk of a tree: their values are found in one scan.
    const KRFxLegacyPartValues values(group);
    zvl::PropertySet* pSet = pSets->append(PC::classType());
    // The geometry index is always 0 here, so among the sets written by this method only the part
    // id tells one part from another.
    KRFxLegacySet(pSet, PC::CONTEXT_GEOMETRY_INDEX, zvl::Variant(0u));
    KRFxLegacySet(pSet, PC::CONTEXT_PART_ID, zvl::Variant(group.GetContext(3)));

    bool bMesh = false;
    bool bOutlineMesh = false;
    // True only when the flag is both stored and on, so a flag that is switched off acts the same
    // as a missing one in the draw-style choice.
    const bool bHasMesh = KRFxLegacyLookups::ReadBool(values.get(KR_PB_PA_MESH), &bMesh) && bMesh;
    const bool bHasOutlineMesh = KRFxLegacyLookups::ReadBool(values.get(KR_PB_PA_OUTLINE_MESH), &bOutlineMesh) && bOutlineMesh;
    int iCode = 0;
    if (KRFxLegacyLookups::ReadInt(values.get(KR_PI_PA_DRAW_STYLE), &iCode))
    {
        // The range check comes before the mesh test so that an unknown code also gets the mesh
        // variants: 7 becomes 0, and with mesh on it ends as 5. A code such as 4 keeps its value
        // even with mesh on.
        if (iCode < KRFX_PART_DRAW_STYLE_SURFACE || iCode > KRFX_PART_DRAW_STYLE_HIDDEN_LINES)
            iCode = KRFX_PART_DRAW_STYLE_SURFACE;
        if (iCode == KRFX_PART_DRAW_STYLE_SURFACE)
        {
            // Mesh wins over outline mesh.
            if (bHasOutlineMesh) iCode = KRFX_PART_DRAW_CODE_SURFACE_OUTLINE_MESH;
            // Must follow the outline test, because it overwrites that result: with both flags on
            // the code goes from 0 to 6 and then to 5.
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
    // Opacity needs both the flag and the alpha value. Alpha 128 gives 128 / 255.0, about 0.5,
    // when the part is transparent. With the flag off the part gets 1.0 and the alpha is ignored.
    // Dividing by 255.0 rather than 255 avoids an integer result of 0.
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
    // Visual priority is expressed as a lift towards the eye: 0.5 when on and 0 when off. A
    // missing flag writes nothing.
    if (KRFxLegacyLookups::ReadBool(values.get(KR_PB_PA_VISUAL_PRIORITY), &bPriority))
        KRFxLegacySet(pSet, PC::EYE_LIFT_FACTOR, zvl::Variant(bPriority ? 0.5f : 0.0f));
    setFromKrPropertyValue(pSet, PC::LINE_WIDTH, values.get(KR_PI_PA_POLYGON_LINE_WIDTH));
    // Both legacy widths feed the same property, so the order matters: when both are stored, this
    // one is written last. The two point sizes below follow the same pattern.
    setFromKrPropertyValue(pSet, PC::LINE_WIDTH, values.get(KR_PI_PA_LINE_WIDTH));
    setFromKrPropertyValue(pSet, PC::POINT_SIZE, values.get(KR_PI_PA_POLYGON_POINT_SIZE));
    setFromKrPropertyValue(pSet, PC::POINT_SIZE, values.get(KR_PI_PA_POINT_SIZE));
    // A group without the fringe flag gets an explicit false here, so it doesn't depend on the
    // property's own default.
    if (!(values.get(KR_PB_PA_DRAW_FRINGE_COLORS) != nullptr)) KRFxLegacySet(pSet, PC::FRINGES_VISIBLE, zvl::Variant(false));
    if (!bContourResultSelected) KRFxLegacySet(pSet, PC::CONTOUR_LINES_VISIBLE, zvl::Variant(true));

    bool bTextureEnabled = false;
    const bool bTextureOn = KRFxLegacyLookups::ReadBool(values.get(KR_PB_PA_TX_ENABLE_TM), &bTextureEnabled) && bTextureEnabled;
    const KRPropertyValue* pTexture = values.get(KR_PS_PA_TX_TEXTURE_IMAGE_PTR);
    // The name is kept outside the test because the lighting decision below needs it too. Without
    // a stored value it is an empty string.
    const KRString sTexture = pTexture ? pTexture->GetString() : KRString();
    if (bTextureOn && pTexture) KRFxLegacySet(pSet, PC::TEXTURE_IMAGE_NAME, zvl::Variant(KRFxLegacyText(sTexture)));
    setFromKrPropertyValue(pSet, PC::TEXTURE_ENVIRONMENT_MAPPING, values.get(KR_PB_PA_TX_ENVIRONMENTMAPPING));
    setFromKrPropertyValue(pSet, PC::TEXTURE_AUTO_IMAGE_SCALE, values.get(KR_PB_PA_TX_AUTO_IMAGE_SCALE));
    bool bDecal = false;
    const bool bHasDecal = KRFxLegacyLookups::ReadBool(values.get(KR_PB_PA_TX_TEXTURE_DECAL), &bDecal);
    // Decal and modulate are opposites, so the flag is inverted. It is written only when the
    // legacy flag exists.
    if (bHasDecal) KRFxLegacySet(pSet, PC::TEXTURE_MODULATE, zvl::Variant(!bDecal));
    setFromKrPropertyValue(pSet, PC::TEXTURE_FILTER_NEAREST, values.get(KR_PB_PA_TX_FILTER_NEAREST));

    // Lighting is always written, starting from on. The stored flag is read first and the decal
    // rule then overrides it, so the order of these steps matters.
    bool bLighting = true;
    KRFxLegacyLookups::ReadBool(values.get(KR_PB_PA_LIGHTING), &bLighting);
    // A decal turns lighting off only if texturing is on and the texture has a name. A part with
    // lighting stored as on, a decal and a named texture ends unlit, while the same part with
    // texturing off keeps its lighting.
    if (bHasDecal && bDecal && bTextureOn && pTexture && sTexture.Length() >= 1) bLighting = false;
    KRFxLegacySet(pSet, PC::LIGHTING, zvl::Variant(bLighting));

    bool bTile = false;
    float fTileFactor = 1.0f;
    // Both values must be stored. A tile factor of 4 gives a repeat of 4 with tiling on, and
    // exactly 1 with tiling off.
    if (KRFxLegacyLookups::ReadBool(values.get(KR_PB_PA_TX_TEXTURE_TILE), &bTile) &&
        KRFxLegacyLookups::ReadFloat(values.get(KR_PF_PA_TX_TILE_FACTOR), &fTileFactor))
        KRFxLegacySet(pSet, PC::TEXTURE_REPEAT_FACTOR, zvl::Variant(bTile ? fTileFactor : 1.0f));
}

// Geometry and result ids come from the plane's own group. Visibility, color and draw style are
// looked up by the plane id in context 1.
void KRFxLegacyPropertyConverter::convertCuttingPlane(const KRFxLegacyGroupLookups& lookups,
                                                      const KRLegacyPropertyGroupAPI& group, SetCache* pSets) const
{
    using PC = KRFxPC_CuttingPlane;
    zvl::PropertySet* pSet = pSets->append(PC::classType());
    setFromKrPropertyValue(pSet, PC::POINT, group.GetPropertyByID(KR_PV_CP_POSITION));
    setFromKrPropertyValue(pSet, PC::NORMAL, group.GetPropertyByID(KR_PV_CP_NORMAL));
    setIntFromKrPropertyValueResultId(pSet, PC::MAP_SCALAR_RESULT_ID, group.GetPropertyByID(KR_PR_CP_MAP_SCALAR_RES_ID));
    // The two flags start from opposite values, and both must end up true before a vector result
    // is mapped. So grid computation has to be switched on explicitly, while the vectors only have
    // to be not switched off.
    bool bGridVectors = true;
    bool bComputeGrid = false;
    KRFxLegacyLookups::ReadBool(group, KR_PB_CP_SHOW_REG_GRID_VECTORS, &bGridVectors);
    KRFxLegacyLookups::ReadBool(group, KR_PB_CP_COMPUTE_GRID, &bComputeGrid);
    if (bGridVectors && bComputeGrid)
        setIntFromKrPropertyValueResultId(pSet, PC::MAP_VECTOR_RESULT_ID,
                                          group.GetPropertyByID(KR_PR_CP_MAP_VECTOR_RES_ID));
    float fSpacing = 0.0f;
    // A spacing of zero or below is treated as not set, and then neither the mode nor the spacing
    // is written.
    if (KRFxLegacyLookups::ReadFloat(group, KR_PF_CP_GRID_SPACING, &fSpacing) && static_cast<double>(fSpacing) > 0.0)
    {
        bool bRelative = true;
        KRFxLegacyLookups::ReadBool(group, KR_PB_CP_RELATIVE_GRID_SPACING, &bRelative);
        KRFxLegacySet(pSet, PC::VECTOR_GRID_SPACING_MODE, zvl::Variant(bRelative ? "relative" : "absolute"));
        KRFxLegacySet(pSet, PC::VECTOR_GRID_SPACING, zvl::Variant(static_cast<double>(fSpacing)));
    }
    // These locals are filled by the lookup and then written without further tests, so whatever
    // the lookup leaves untouched goes out with its start value, for example visible.
    bool bVisible = true;
    zvl::Color3f color;
    zvl::String sDrawStyle;
    lookups.cuttingPlaneSettings(group.GetContext(1), &bVisible, &color, &sDrawStyle);
    KRFxLegacySet(pSet, PC::SURFACE_VISIBLE, zvl::Variant(bVisible));
    KRFxLegacySet(pSet, PC::SURFACE_COLOR, zvl::Variant(color));
    KRFxLegacySet(pSet, PC::DRAW_STYLE, zvl::Variant(sDrawStyle));
    // Minus one stands for no associated clip plane. Zero is a valid id, so the test is >= 0 and a
    // plane tied to clip plane 0 also clips the model.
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
    // Context 1 is the isosurface id, the key for the visibility and color lookups below.
    const int iID = group.GetContext(1);
    zvl::PropertySet* pSet = pSets->append(PC::classType());
    setFromKrPropertyValue(pSet, PC::ISO_VALUE, group.GetPropertyByID(KR_PF_IS_ISO_SCALAR_VALUE));
    setIntFromKrPropertyValueResultId(pSet, PC::ISO_SCALAR_RESULT_ID, group.GetPropertyByID(KR_PR_IS_ISO_SCALAR_RESULT_ID));
    // Kept in a variable because it is used twice: for the normal mapping here and for the fringe
    // fallback below.
    const KRPropertyValue* pMapScalar = group.GetPropertyByID(KR_PR_IS_MAP_SCALAR_RESULT_ID);
    setIntFromKrPropertyValueResultId(pSet, PC::MAP_SCALAR_RESULT_ID, pMapScalar);
    setIntFromKrPropertyValueResultId(pSet, PC::MAP_VECTOR_RESULT_ID, group.GetPropertyByID(KR_PR_IS_MAP_VECTOR_RESULT_ID));
    KRFxLegacySet(pSet, PC::SURFACE_VISIBLE, zvl::Variant(lookups.isIsosurfaceGeometryVisible(iID)));
    bool bFringes = false;
    // The lookup returns the color and also reports through bFringes whether fringes are shown, so
    // it must run before the fallback test. With fringes on, iso result 7 and a stored map id of
    // -1, the second write sets the mapped result to 7. If no map value is stored at all, the
    // fallback isn't taken.
    KRFxLegacySet(pSet, PC::SURFACE_COLOR, zvl::Variant(lookups.isosurfaceColor(iID, &bFringes)));
    // Fringes without a mapped result show the iso result itself.
    if (bFringes && pMapScalar && KRFxLegacyResultIdPart(*pMapScalar) < 0)
        setIntFromKrPropertyValueResultId(pSet, PC::MAP_SCALAR_RESULT_ID,
                                          group.GetPropertyByID(KR_PR_IS_ISO_SCALAR_RESULT_ID));
    setFromKrPropertyValue(pSet, PC::COMPUTE_FROM_VISIBLE_PARTS, group.GetPropertyByID(KR_PB_IS_VISIBLE_PARTS_ONLY));
}

// Follows the same steps as convertIsosurface(), but with a lower and an upper iso value and with
// the isovolume lookups. A change to the fringe fallback in one of them most likely belongs in the
// other as well.
void KRFxLegacyPropertyConverter::convertIsovolume(const KRFxLegacyGroupLookups& lookups,
                                                   const KRLegacyPropertyGroupAPI& group, SetCache* pSets) const
{
    using PC = KRFxPC_Isovolume;
    const int iID = group.GetContext(1);
    zvl::PropertySet* pSet = pSets->append(PC::classType());
    // The two limits are copied independently, and their order isn't checked here.
    setFromKrPropertyValue(pSet, PC::MIN_ISO_VALUE, group.GetPropertyByID(KR_PF_IV_ISO_SCALAR_MIN_VALUE));
    setFromKrPropertyValue(pSet, PC::MAX_ISO_VALUE, group.GetPropertyByID(KR_PF_IV_ISO_SCALAR_MAX_VALUE));
    setIntFromKrPropertyValueResultId(pSet, PC::ISO_SCALAR_RESULT_ID, group.GetPropertyByID(KR_PR_IV_ISO_SCALAR_RESULT_ID));
    const KRPropertyValue* pMapScalar = group.GetPropertyByID(KR_PR_IV_MAP_SCALAR_RESULT_ID);
    setIntFromKrPropertyValueResultId(pSet, PC::MAP_SCALAR_RESULT_ID, pMapScalar);
    setIntFromKrPropertyValueResultId(pSet, PC::MAP_VECTOR_RESULT_ID, group.GetPropertyByID(KR_PR_IV_MAP_VECTOR_RESULT_ID));
    KRFxLegacySet(pSet, PC::VOLUME_VISIBLE, zvl::Variant(lookups.isIsovolumeGeometryVisible(iID)));
    // Must be filled by isovolumeColor() before the test below. As with isosurfaces, a stored map
    // id below zero together with fringes makes the iso scalar result the mapped one, replacing
    // the value written earlier.
    bool bFringes = false;
    KRFxLegacySet(pSet, PC::VOLUME_COLOR, zvl::Variant(lookups.isovolumeColor(iID, &bFringes)));
    if (bFringes && pMapScalar && KRFxLegacyResultIdPart(*pMapScalar) < 0)
        setIntFromKrPropertyValueResultId(pSet, PC::MAP_SCALAR_RESULT_ID,
                                          group.GetPropertyByID(KR_PR_IV_ISO_SCALAR_RESULT_ID));
    setFromKrPropertyValue(pSet, PC::COMPUTE_FROM_VISIBLE_PARTS, group.GetPropertyByID(KR_PB_IV_VISIBLE_PARTS_ONLY));
}
