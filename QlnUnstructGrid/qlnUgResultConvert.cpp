/*
 * Translates result mappings, result types, strain types and derive operations between the grid
 * API and the engine. Each kind has two overloads under one name, one per direction, told apart by
 * the parameter's type. The first three kinds go through switches that name the pairs, while
 * derive operations are cast by number after a range test. The functions keep no state and do not
 * call each other.
 */
#include "qlnUgDataResultGroup_p.h"

#include "zvlAssert.h"

// The strict converters between the grid API's result enumerations and the
// engine's: a value outside the lists is a misuse, reported by message only,
// and answered with a fixed fallback.

namespace qln {
namespace ug {

ResultMapping DataResultGroupPrivate::mappingType(KRFEMResultMappingType mapping)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a newly added one; at run time an unlisted value falls through to the message below.
    switch (mapping)
    {
        case KRFEM_RESMAPPING_NODES: return PER_NODE;
        case KRFEM_RESMAPPING_ELEMENT: return PER_ELEMENT;
        case KRFEM_RESMAPPING_ELEMENT_NODES: return PER_ELEMENT_NODE;
        case KRFEM_RESMAPPING_ELEMENT_SURFACES: return PER_ELEMENT_SURFACE;
        case KRFEM_RESMAPPING_UNKNOWN: return UNKNOWN_RESULT_MAPPING;
    }
    ZVL_FAIL_MSG("Unsupported result mapping type");
    // The fallback is itself a valid mapping, so the returned value alone does not tell a caller
    // that the input was out of range.
    return PER_NODE;
}

KRFEMResultMappingType DataResultGroupPrivate::mappingType(ResultMapping mapping)
{
    switch (mapping)
    {
        case PER_NODE: return KRFEM_RESMAPPING_NODES;
        case PER_ELEMENT: return KRFEM_RESMAPPING_ELEMENT;
        case PER_ELEMENT_NODE: return KRFEM_RESMAPPING_ELEMENT_NODES;
        case PER_ELEMENT_SURFACE: return KRFEM_RESMAPPING_ELEMENT_SURFACES;
        case UNKNOWN_RESULT_MAPPING: return KRFEM_RESMAPPING_UNKNOWN;
    }
    ZVL_FAIL_MSG("Unsupported result mapping type");
    return KRFEM_RESMAPPING_NODES;
}

ResultType DataResultGroupPrivate::resultType(KRFEMResultType type)
{
    switch (type)
    {
        // The engine's "none" stands for "any" on the API side, and the opposite overload maps it
        // back the same way.
        case KRFEM_RESTYPE_NONE: return ANY_RESULT_TYPE;
        case KRFEM_RESTYPE_SCALAR: return SCALAR;
        case KRFEM_RESTYPE_VECTOR: return VECTOR;
        case KRFEM_RESTYPE_DISPLACEMENT: return DISPLACEMENT;
        case KRFEM_RESTYPE_VISIBILITY: return VISIBILITY_RESULT;
        case KRFEM_RESTYPE_TENSOR: return SYMMETRIC_TENSOR;
        case KRFEM_RESTYPE_ELEMENT: return ELEMENT_RESULT;
    }
    ZVL_FAIL_MSG("Unsupported result type");
    return UNKNOWN_RESULT_TYPE;
}

KRFEMResultType DataResultGroupPrivate::resultType(ResultType type)
{
    switch (type)
    {
        case SCALAR: return KRFEM_RESTYPE_SCALAR;
        case VECTOR: return KRFEM_RESTYPE_VECTOR;
        case DISPLACEMENT: return KRFEM_RESTYPE_DISPLACEMENT;
        case SYMMETRIC_TENSOR: return KRFEM_RESTYPE_TENSOR;
        case VISIBILITY_RESULT: return KRFEM_RESTYPE_VISIBILITY;
        case ELEMENT_RESULT: return KRFEM_RESTYPE_ELEMENT;
        case ANY_RESULT_TYPE: return KRFEM_RESTYPE_NONE;
        // This value has no engine counterpart, so it is reported like an unlisted one. The round
        // trip is not an identity: it becomes KRFEM_RESTYPE_NONE, which converts back to
        // ANY_RESULT_TYPE.
        case UNKNOWN_RESULT_TYPE: break;
    }
    ZVL_FAIL_MSG("Unsupported result type");
    return KRFEM_RESTYPE_NONE;
}

StrainType DataResultGroupPrivate::strainType(KRFEMStrainType type)
{
    switch (type)
    {
        // Unlike an unknown result type, an unknown strain type is a listed pair in both
        // directions and passes without a message.
        case KRFEM_STRAIN_NONE: return UNKNOWN_STRAIN_TYPE;
        case KRFEM_STRAIN_ENGINEERING: return ENGINEERING_STRAIN;
        case KRFEM_STRAIN_STANDARD: return STANDARD_STRAIN;
    }
    ZVL_FAIL_MSG("Unsupported strain result type");
    return UNKNOWN_STRAIN_TYPE;
}

KRFEMStrainType DataResultGroupPrivate::strainType(StrainType type)
{
    switch (type)
    {
        case ENGINEERING_STRAIN: return KRFEM_STRAIN_ENGINEERING;
        case STANDARD_STRAIN: return KRFEM_STRAIN_STANDARD;
        case UNKNOWN_STRAIN_TYPE: return KRFEM_STRAIN_NONE;
    }
    ZVL_FAIL_MSG("Unsupported strain result type");
    return KRFEM_STRAIN_NONE;
}

// The two enumerations share their numbers: 0 to 18 and 99.
DeriveOperation DataResultGroupPrivate::deriveOperation(KRFEMResultDeriveOperation operation)
{
    const int value = static_cast<int>(operation);
    // For example, 18 and 99 are cast through, while 19 and -1 are reported and give NOT_DERIVED.
    // A new operation needs the same number in both enumerations and a wider test in both
    // overloads.
    if ((value >= 0 && value <= 18) || value == 99) return static_cast<DeriveOperation>(value);
    ZVL_FAIL_MSG("Unsupported result derive operation");
    return NOT_DERIVED;
}

KRFEMResultDeriveOperation DataResultGroupPrivate::deriveOperation(DeriveOperation operation)
{
    const int value = static_cast<int>(operation);
    if ((value >= 0 && value <= 18) || value == 99) return static_cast<KRFEMResultDeriveOperation>(value);
    ZVL_FAIL_MSG("Unsupported result derive operation");
    return KRFEM_DERIVE_NONE;
}

} // namespace ug
} // namespace qln
