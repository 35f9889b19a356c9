// Every profile keeps named float fields; the per-class overrides only list
// those fields, and the shared helpers copy, scale and name them, so the
// parameter order lives in one place per class (the field list) plus the name
// table below, indexed by cross-section type.

#include "Algorithms/KROBeamCrossSection.h"

#include "DataModel/KROElementExpansionManager.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KROStringArray.h"

#include "zvlAssert.h"

#include <climits>
#include <cmath>
#include <memory>

// Turns beam profiles into flat float lists and back, and builds them from such a list by type. A
// list starts with the two offsets held by the base class, followed by the profile's own values.
// Reading goes through the virtual GetParameters, whose result the base appends to the offsets;
// writing goes through SetParameterValues, where the concrete profile checks the count, the base
// takes the offsets and the shared helpers fill the fields. The factory at the end joins these
// steps. The slice count below is mutable global state, read while a pipe, cylinder or cone is
// being constructed.
int DEFAULT_CYLINDER_NUM_SLICES = 8;

namespace {

// Set by the widest row below, the one with eight names. A profile with more parameters needs this
// raised, or its row has too many initializers to compile.
constexpr int kMaxParameters = 8;

struct ParameterNameRow
{
    // Must equal the number of names listed in the row. The slots after them are null pointers, so
    // a loop over the names has to stop here and not at kMaxParameters.
    int iNumNames;
    const char* apszNames[kMaxParameters];
};

// Indexed by KRCrossectionType 0 to 8.
const ParameterNameRow kParameterNames[] = {
        {6, {"Height", "WidthTop", "ThicknessTop", "ThicknessWeb", "WidthBottom", "ThicknessBottom"}},
        {2, {"OuterDiameter", "Thickness"}},
        {5, {"Height", "Width", "ThicknessTop", "ThicknessWebs", "ThicknessBottom"}},
        {1, {"OuterDiameter"}},
        {5, {"Height", "Width", "ThicknessWeb", "ThicknessFlange", "Orientation"}},
        {5, {"Height", "Width", "ThicknessWeb", "ThicknessFlange", "Orientation"}},
        {3, {"Height", "WidthTop", "WidthBottom"}},
        {8, {"Height", "ThicknessWeb", "WidthTop", "WidthTopPos", "ThicknessTop", "WidthBottom", "WidthBottomPos",
             "ThicknessBottom"}},
        {2, {"OuterDiameter1", "OuterDiameter2"}},
};
// Taken from the table itself, nine rows now, so the range check in GetParametersAndNames follows
// when a row is added.
constexpr int kNumProfiles = static_cast<int>(sizeof(kParameterNames) / sizeof(kParameterNames[0]));

// Reads the global at the moment of the call, which is why a constructed section keeps its own
// count when the global changes later.
unsigned int DefaultSlices()
{
    return static_cast<unsigned int>(DEFAULT_CYLINDER_NUM_SLICES);
}

// Truncation toward zero that stays defined for any float a file may hold:
// NaN gives 0, values beyond the int range the nearest int.
int TruncateToInt(float fValue)
{
    // NaN compares false with everything, so it would pass both range checks below and reach the
    // cast, which is undefined for it.
    if (std::isnan(fValue))
        return 0;
    // INT_MAX has no exact float and rounds up to 2147483648, one past the int range. The test
    // therefore needs >=, as that very value must not reach the cast. The next float below it,
    // 2147483520, converts normally.
    if (fValue >= static_cast<float>(INT_MAX))
        return INT_MAX;
    if (fValue <= static_cast<float>(INT_MIN))
        return INT_MIN;
    // In range by now, so the cast only drops the fraction: 2.7 gives 2 and -2.7 gives -2.
    return static_cast<int>(fValue);
}

} // namespace

// ---------------------------------------------------------------------------
// KRBeamCrossSection

KRBeamCrossSection::KRBeamCrossSection(KRCrossectionType type)
    : KRElementExpansion(KR_ELEMENT_EXPANSION_BEAM_CROSS_SECTION, type)
{
}

KRBeamCrossSection::~KRBeamCrossSection() = default;

void KRBeamCrossSection::GetParametersAndNames(KRStringArray& names, KRFloatArray& values) const
{
    names.AddGrow(KRString("OffsetY"));
    names.AddGrow(KRString("OffsetZ"));
    values.AddGrow(m_fOffsetY);
    values.AddGrow(m_fOffsetZ);
    const int iType = static_cast<int>(GetCrossSectionType());
    // The type is used as a table index, so one outside the table adds no names beyond the two
    // offsets.
    if (iType >= 0 && iType < kNumProfiles)
        for (int i = 0; i < kParameterNames[iType].iNumNames; ++i)
            names.AddGrow(KRString(kParameterNames[iType].apszNames[i]));
    // A virtual call: the concrete class supplies its values here, in the order of its row in the
    // name table.
    values.AddGrow(GetParameters());
}

void KRBeamCrossSection::SetParameterValues(const KRFloatArray& afValues)
{
    // Guards the two reads below for callers that reach this step without a count check of their
    // own. The second macro argument is empty because the method returns nothing.
    ZVL_ASSERT_RETURN(afValues.GetNumItems() >= 2, );
    m_fOffsetY = afValues.Get(0);
    m_fOffsetZ = afValues.Get(1);
}

// Offsets are lengths like the profile's dimensions, so the overrides call this as well; otherwise
// a resized profile would keep its old distance from the beam axis.
void KRBeamCrossSection::Scale(float fFactor)
{
    m_fOffsetY *= fFactor;
    m_fOffsetZ *= fFactor;
}

// Pipe, cylinder and cone override this. Callers have to test for the negative value before using
// the result as a length.
float KRBeamCrossSection::GetRadius() const
{
    return -1.0f;
}

// Replaces the offsets and does not add to them; the profile's own parameters stay as they are.
void KRBeamCrossSection::SetYZOffsets(float fOffsetY, float fOffsetZ)
{
    m_fOffsetY = fOffsetY;
    m_fOffsetZ = fOffsetZ;
}

bool KRBeamCrossSection::HasNumValues(const KRFloatArray& afValues, int iRequired, const char* pszCondition)
{
    const int iNumValues = afValues.GetNumItems();
    if (iNumValues >= iRequired)
        return true;
    // Known to be false at this point; the assertion serves to report the caller's condition text.
    ZVL_ASSERT_AS(iNumValues >= iRequired, pszCondition);
    // Fails only for a list of 0 or 1 values. With 3 values for a profile needing 8, just the
    // report above is made.
    ZVL_ASSERT_AS(iNumValues >= 2, "afValues.GetNumItems() >= 2");
    return false;
}

KRFloatArray KRBeamCrossSection::MakeParameters(const float* const* ppfFields, int iNumFields)
{
    KRFloatArray afValues;
    // The loop below writes by index and does not append, so the list has to have its full size
    // first.
    afValues.Alloc(iNumFields, -1, true);
    for (int i = 0; i < iNumFields; ++i)
        afValues[i] = *ppfFields[i];
    return afValues;
}

// The list index runs two ahead of the field index because items 0 and 1 are the offsets. With six
// fields and a list of five items, fields 0 to 2 take items 2 to 4 and the other three keep their
// values.
void KRBeamCrossSection::TakeParameters(const KRFloatArray& afValues, float* const* ppfFields, int iNumFields)
{
    for (int i = 0; i < iNumFields && i + 2 < afValues.GetNumItems(); ++i)
        *ppfFields[i] = afValues.Get(i + 2);
}

// Multiplies in place, so repeated calls accumulate: scaling by 2 and then by 3 leaves the fields
// six times as large.
void KRBeamCrossSection::ScaleParameters(float fFactor, float* const* ppfFields, int iNumFields)
{
    for (int i = 0; i < iNumFields; ++i)
        *ppfFields[i] *= fFactor;
}

// ---------------------------------------------------------------------------
// The profiles. Each lists its fields once per direction (read, write).

#define KR_FIELD_COUNT(fields) static_cast<int>(sizeof(fields) / sizeof(fields[0]))

KRBeamCrossSectionIORH::KRBeamCrossSectionIORH() : KRBeamCrossSection(KR_CROSSECTION_IORH) {}

KRFloatArray KRBeamCrossSectionIORH::GetParameters() const
{
    // The order is the list format: it has to match the row for this type in the name table and
    // the write list in SetParameterValues, or values end up under the wrong name or in the wrong
    // field.
    const float* const fields[] = {&m_fHeight, &m_fWidthTop, &m_fThicknessTop, &m_fThicknessWeb, &m_fWidthBottom,
                                   &m_fThicknessBottom};
    return MakeParameters(fields, KR_FIELD_COUNT(fields));
}

void KRBeamCrossSectionIORH::SetParameterValues(const KRFloatArray& afValues)
{
    // Eight is the two offsets plus six fields. The check comes before the base step because that
    // step already accepts two values, and a short list would then change the offsets but not the
    // dimensions.
    if (!HasNumValues(afValues, 8, "afValues.GetNumItems() >= 8"))
        return;
    KRBeamCrossSection::SetParameterValues(afValues);
    float* const fields[] = {&m_fHeight, &m_fWidthTop, &m_fThicknessTop, &m_fThicknessWeb, &m_fWidthBottom,
                             &m_fThicknessBottom};
    TakeParameters(afValues, fields, KR_FIELD_COUNT(fields));
}

void KRBeamCrossSectionIORH::Scale(float fFactor)
{
    KRBeamCrossSection::Scale(fFactor);
    // Order does not matter for scaling, but a length left out here would keep its old size while
    // the rest of the profile changes.
    float* const fields[] = {&m_fHeight, &m_fWidthTop, &m_fThicknessTop, &m_fThicknessWeb, &m_fWidthBottom,
                             &m_fThicknessBottom};
    ScaleParameters(fFactor, fields, KR_FIELD_COUNT(fields));
}

KRBeamCrossSectionPipe::KRBeamCrossSectionPipe() : KRBeamCrossSection(KR_CROSSECTION_PIPE), m_uiNumSlices(DefaultSlices())
{
}

KRFloatArray KRBeamCrossSectionPipe::GetParameters() const
{
    const float* const fields[] = {&m_fOuterDiameter, &m_fThickness};
    return MakeParameters(fields, KR_FIELD_COUNT(fields));
}

void KRBeamCrossSectionPipe::SetParameterValues(const KRFloatArray& afValues)
{
    // Two offsets plus two fields. The slice count is not part of the list, so it keeps the value
    // set at construction.
    if (!HasNumValues(afValues, 4, "afValues.GetNumItems() >= 4"))
        return;
    KRBeamCrossSection::SetParameterValues(afValues);
    float* const fields[] = {&m_fOuterDiameter, &m_fThickness};
    TakeParameters(afValues, fields, KR_FIELD_COUNT(fields));
}

void KRBeamCrossSectionPipe::Scale(float fFactor)
{
    KRBeamCrossSection::Scale(fFactor);
    float* const fields[] = {&m_fOuterDiameter, &m_fThickness};
    ScaleParameters(fFactor, fields, KR_FIELD_COUNT(fields));
}

KRBeamCrossSectionBox::KRBeamCrossSectionBox() : KRBeamCrossSection(KR_CROSSECTION_BOX) {}

KRFloatArray KRBeamCrossSectionBox::GetParameters() const
{
    const float* const fields[] = {&m_fHeight, &m_fWidth, &m_fThicknessTop, &m_fThicknessWebs, &m_fThicknessBottom};
    return MakeParameters(fields, KR_FIELD_COUNT(fields));
}

void KRBeamCrossSectionBox::SetParameterValues(const KRFloatArray& afValues)
{
    // Two offsets plus five fields, so thickness values are read from items 4 to 6.
    if (!HasNumValues(afValues, 7, "afValues.GetNumItems() >= 7"))
        return;
    KRBeamCrossSection::SetParameterValues(afValues);
    float* const fields[] = {&m_fHeight, &m_fWidth, &m_fThicknessTop, &m_fThicknessWebs, &m_fThicknessBottom};
    TakeParameters(afValues, fields, KR_FIELD_COUNT(fields));
}

void KRBeamCrossSectionBox::Scale(float fFactor)
{
    KRBeamCrossSection::Scale(fFactor);
    float* const fields[] = {&m_fHeight, &m_fWidth, &m_fThicknessTop, &m_fThicknessWebs, &m_fThicknessBottom};
    ScaleParameters(fFactor, fields, KR_FIELD_COUNT(fields));
}

KRBeamCrossSectionCylinder::KRBeamCrossSectionCylinder()
    : KRBeamCrossSection(KR_CROSSECTION_CYLINDER), m_uiNumSlices(DefaultSlices())
{
}

KRFloatArray KRBeamCrossSectionCylinder::GetParameters() const
{
    const float* const fields[] = {&m_fOuterDiameter};
    return MakeParameters(fields, KR_FIELD_COUNT(fields));
}

void KRBeamCrossSectionCylinder::SetParameterValues(const KRFloatArray& afValues)
{
    // Two offsets and the diameter in item 2.
    if (!HasNumValues(afValues, 3, "afValues.GetNumItems() >= 3"))
        return;
    KRBeamCrossSection::SetParameterValues(afValues);
    float* const fields[] = {&m_fOuterDiameter};
    TakeParameters(afValues, fields, KR_FIELD_COUNT(fields));
}

void KRBeamCrossSectionCylinder::Scale(float fFactor)
{
    KRBeamCrossSection::Scale(fFactor);
    // The single length is scaled directly, which gives the same result as a one-entry field list.
    m_fOuterDiameter *= fFactor;
}

KRFloatArray KRBeamCrossSectionOrientedProfile::GetParameters() const
{
    // The list holds floats only, so the integer is converted into a local. Its address stays
    // valid long enough because MakeParameters copies the value before this method returns. Whole
    // numbers up to 16777216 survive the conversion exactly.
    const float fOrientation = static_cast<float>(m_iOrientation);
    const float* const fields[] = {&m_fHeight, &m_fWidth, &m_fThicknessWeb, &m_fThicknessFlange, &fOrientation};
    return MakeParameters(fields, KR_FIELD_COUNT(fields));
}

// Makes no check for the full count itself; the L and channel overrides require seven values
// before calling it. A further derived class has to do the same.
void KRBeamCrossSectionOrientedProfile::SetParameterValues(const KRFloatArray& afValues)
{
    KRBeamCrossSection::SetParameterValues(afValues);
    // The orientation is missing from this list because it is an int and cannot be written through
    // a float pointer. The four lengths take items 2 to 5, which leaves item 6 for the conversion
    // below.
    float* const fields[] = {&m_fHeight, &m_fWidth, &m_fThicknessWeb, &m_fThicknessFlange};
    TakeParameters(afValues, fields, KR_FIELD_COUNT(fields));
    if (afValues.GetNumItems() > 6)
        m_iOrientation = TruncateToInt(afValues.Get(6));
}

void KRBeamCrossSectionOrientedProfile::Scale(float fFactor)
{
    // The orientation is a side, not a length.
    KRBeamCrossSection::Scale(fFactor);
    float* const fields[] = {&m_fHeight, &m_fWidth, &m_fThicknessWeb, &m_fThicknessFlange};
    ScaleParameters(fFactor, fields, KR_FIELD_COUNT(fields));
}

KRBeamCrossSectionL::KRBeamCrossSectionL() : KRBeamCrossSectionOrientedProfile(KR_CROSSECTION_L) {}

void KRBeamCrossSectionL::SetParameterValues(const KRFloatArray& afValues)
{
    // Two offsets, four lengths and the orientation. Checking here, ahead of the shared step,
    // keeps a short list from being applied in part.
    if (!HasNumValues(afValues, 7, "afValues.GetNumItems() >= 7"))
        return;
    KRBeamCrossSectionOrientedProfile::SetParameterValues(afValues);
}

KRBeamCrossSectionChannel::KRBeamCrossSectionChannel() : KRBeamCrossSectionOrientedProfile(KR_CROSSECTION_CHANNEL) {}

void KRBeamCrossSectionChannel::SetParameterValues(const KRFloatArray& afValues)
{
    // The same seven values as for the L, since both classes use the shared fields; only the type
    // passed at construction differs in this part.
    if (!HasNumValues(afValues, 7, "afValues.GetNumItems() >= 7"))
        return;
    KRBeamCrossSectionOrientedProfile::SetParameterValues(afValues);
}

KRBeamCrossSectionBar::KRBeamCrossSectionBar() : KRBeamCrossSection(KR_CROSSECTION_BAR) {}

KRFloatArray KRBeamCrossSectionBar::GetParameters() const
{
    const float* const fields[] = {&m_fHeight, &m_fWidthTop, &m_fWidthBottom};
    return MakeParameters(fields, KR_FIELD_COUNT(fields));
}

void KRBeamCrossSectionBar::SetParameterValues(const KRFloatArray& afValues)
{
    // Two offsets plus three fields: height in item 2, then the top and bottom widths.
    if (!HasNumValues(afValues, 5, "afValues.GetNumItems() >= 5"))
        return;
    KRBeamCrossSection::SetParameterValues(afValues);
    float* const fields[] = {&m_fHeight, &m_fWidthTop, &m_fWidthBottom};
    TakeParameters(afValues, fields, KR_FIELD_COUNT(fields));
}

void KRBeamCrossSectionBar::Scale(float fFactor)
{
    KRBeamCrossSection::Scale(fFactor);
    float* const fields[] = {&m_fHeight, &m_fWidthTop, &m_fWidthBottom};
    ScaleParameters(fFactor, fields, KR_FIELD_COUNT(fields));
}

KRBeamCrossSectionUnsymmetricI::KRBeamCrossSectionUnsymmetricI() : KRBeamCrossSection(KR_CROSSECTION_UNSYMMETRIC_I) {}

KRFloatArray KRBeamCrossSectionUnsymmetricI::GetParameters() const
{
    const float* const fields[] = {&m_fHeight,        &m_fThicknessWeb, &m_fWidthTop,       &m_fWidthTopPos,
                                   &m_fThicknessTop, &m_fWidthBottom,  &m_fWidthBottomPos, &m_fThicknessBottom};
    return MakeParameters(fields, KR_FIELD_COUNT(fields));
}

void KRBeamCrossSectionUnsymmetricI::SetParameterValues(const KRFloatArray& afValues)
{
    // Two offsets plus eight fields, the longest list of the profiles here.
    if (!HasNumValues(afValues, 10, "afValues.GetNumItems() >= 10"))
        return;
    KRBeamCrossSection::SetParameterValues(afValues);
    float* const fields[] = {&m_fHeight,        &m_fThicknessWeb, &m_fWidthTop,       &m_fWidthTopPos,
                             &m_fThicknessTop, &m_fWidthBottom,  &m_fWidthBottomPos, &m_fThicknessBottom};
    TakeParameters(afValues, fields, KR_FIELD_COUNT(fields));
}

void KRBeamCrossSectionUnsymmetricI::Scale(float fFactor)
{
    KRBeamCrossSection::Scale(fFactor);
    // The two flange position values are lengths as well and must scale with the widths, or the
    // flanges would shift relative to the web.
    float* const fields[] = {&m_fHeight,        &m_fThicknessWeb, &m_fWidthTop,       &m_fWidthTopPos,
                             &m_fThicknessTop, &m_fWidthBottom,  &m_fWidthBottomPos, &m_fThicknessBottom};
    ScaleParameters(fFactor, fields, KR_FIELD_COUNT(fields));
}

KRBeamCrossSectionCone::KRBeamCrossSectionCone() : KRBeamCrossSection(KR_CROSSECTION_CONE), m_uiNumSlices(DefaultSlices())
{
}

KRFloatArray KRBeamCrossSectionCone::GetParameters() const
{
    const float* const fields[] = {&m_fOuterDiameter1, &m_fOuterDiameter2};
    return MakeParameters(fields, KR_FIELD_COUNT(fields));
}

void KRBeamCrossSectionCone::SetParameterValues(const KRFloatArray& afValues)
{
    // Needs as many values as a pipe, but item 3 is a second diameter here and not a wall
    // thickness, so only the type tells the two lists apart.
    if (!HasNumValues(afValues, 4, "afValues.GetNumItems() >= 4"))
        return;
    KRBeamCrossSection::SetParameterValues(afValues);
    float* const fields[] = {&m_fOuterDiameter1, &m_fOuterDiameter2};
    TakeParameters(afValues, fields, KR_FIELD_COUNT(fields));
}

void KRBeamCrossSectionCone::Scale(float fFactor)
{
    KRBeamCrossSection::Scale(fFactor);
    float* const fields[] = {&m_fOuterDiameter1, &m_fOuterDiameter2};
    ScaleParameters(fFactor, fields, KR_FIELD_COUNT(fields));
}

float KRBeamCrossSectionCone::GetRadius() const
{
    return m_fOuterDiameter1 > m_fOuterDiameter2 ? m_fOuterDiameter1 : m_fOuterDiameter2;
}

// The manager's factory (DataModel/KROElementExpansionManager.h): defined
// here, beside the profiles it makes, so the data model's element blocks
// need none of the algorithms' headers.
KRElementExpansion* KRElementExpansionManager::ElementExpansionFactory(KRCrossectionType type,
                                                                        const KRFloatArray& afValues)
{
    // Holds the new section until it is filled, so leaving this method early by an exception still
    // deletes it.
    std::unique_ptr<KRBeamCrossSection> pSection;
    switch (type)
    {
    case KR_CROSSECTION_IORH: pSection.reset(new KRBeamCrossSectionIORH); break;
    case KR_CROSSECTION_PIPE: pSection.reset(new KRBeamCrossSectionPipe); break;
    case KR_CROSSECTION_BOX: pSection.reset(new KRBeamCrossSectionBox); break;
    case KR_CROSSECTION_CYLINDER: pSection.reset(new KRBeamCrossSectionCylinder); break;
    case KR_CROSSECTION_L: pSection.reset(new KRBeamCrossSectionL); break;
    case KR_CROSSECTION_CHANNEL: pSection.reset(new KRBeamCrossSectionChannel); break;
    case KR_CROSSECTION_BAR: pSection.reset(new KRBeamCrossSectionBar); break;
    case KR_CROSSECTION_UNSYMMETRIC_I: pSection.reset(new KRBeamCrossSectionUnsymmetricI); break;
    case KR_CROSSECTION_CONE: pSection.reset(new KRBeamCrossSectionCone); break;
    // Reported, whereas a value outside the enumerators handled above gives null without a report.
    // Callers have to test the result for null in either case.
    case KR_CROSSECTION_NONE: ZVL_FAIL_MSG("Unhandled cross section type"); return nullptr;
    default: return nullptr;
    }
    // A short list is reported by the section; under the throw action the
    // section is not leaked.
    pSection->SetParameterValues(afValues);
    // Ownership passes to the caller. When a short list was reported without throwing, the section
    // is still returned, with its offsets and dimensions at their initial zeros, so a non-null
    // result does not prove that the list was accepted.
    return pSection.release();
}
