#pragma once

// An element expansion says how a one-dimensional element (a beam) is drawn as
// a solid. The only kind is the beam cross section (KROBeamCrossSection.h);
// the manager of one element block's expansions is in
// KROElementExpansionManager.h.

#include "Foundation/KROTemplateArray.h"

class KRFloatArray;
class KRStringArray;

enum KRElementExpansionType : int
{
    KR_ELEMENT_EXPANSION_BEAM_CROSS_SECTION = 0,
};

// The profile of a beam cross section. The numbers are stored in the native
// and the zipped file formats: never renumber them.
enum KRCrossectionType : int
{
    KR_CROSSECTION_IORH = 0,
    KR_CROSSECTION_PIPE = 1,
    KR_CROSSECTION_BOX = 2,
    KR_CROSSECTION_CYLINDER = 3,
    KR_CROSSECTION_L = 4,
    KR_CROSSECTION_CHANNEL = 5,
    KR_CROSSECTION_BAR = 6,
    KR_CROSSECTION_UNSYMMETRIC_I = 7,
    KR_CROSSECTION_CONE = 8,
    KR_CROSSECTION_NONE = -999,
};

class KRElementExpansion
{
public:
    KRElementExpansion(KRElementExpansionType type, KRCrossectionType crossSectionType)
        : m_type(type), m_crossSectionType(crossSectionType)
    {
    }
    virtual ~KRElementExpansion();

    // The expansion's own parameters, as many items as it has.
    virtual KRFloatArray GetParameters() const = 0;
    // Appends every parameter name and value (nothing is cleared first).
    virtual void GetParametersAndNames(KRStringArray& names, KRFloatArray& values) const = 0;
    // Takes the values in the order that GetParametersAndNames lists them.
    virtual void SetParameterValues(const KRFloatArray& afValues) = 0;
    // Multiplies every length.
    virtual void Scale(float fFactor) = 0;

    KRElementExpansionType GetType() const { return m_type; }
    KRCrossectionType GetCrossSectionType() const { return m_crossSectionType; }

private:
    KRElementExpansion(const KRElementExpansion&) = delete;
    KRElementExpansion& operator=(const KRElementExpansion&) = delete;

    const KRElementExpansionType m_type;
    const KRCrossectionType m_crossSectionType;
};

// Slots of expansions; the manager that holds the array deletes them.
class KRElementExpansionPtrArray : public KROArray<KRElementExpansion*, KRElementExpansion*>
{
};
