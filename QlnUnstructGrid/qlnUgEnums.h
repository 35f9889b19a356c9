#pragma once

// The grid API's enumerations of result kinds, mappings, strain kinds and
// derive operations. The numbers are fixed: they are stored and exchanged.

namespace qln {
namespace ug {

enum ResultType
{
    SCALAR = 1,
    VECTOR = 2,
    DISPLACEMENT = 3,
    SYMMETRIC_TENSOR = 4,
    VISIBILITY_RESULT = 5,
    ELEMENT_RESULT = 6,
    ANY_RESULT_TYPE = 7,
    UNKNOWN_RESULT_TYPE = 99
};

enum ResultMapping
{
    PER_NODE = 1,
    PER_ELEMENT = 2,
    PER_ELEMENT_NODE = 3,
    PER_ELEMENT_SURFACE = 4,
    UNKNOWN_RESULT_MAPPING = 99
};

enum StrainType
{
    ENGINEERING_STRAIN = 1,
    STANDARD_STRAIN = 2,
    UNKNOWN_STRAIN_TYPE = 99
};

enum DeriveOperation
{
    NOT_DERIVED = 0,
    X_COMPONENT = 1,
    Y_COMPONENT = 2,
    Z_COMPONENT = 3,
    MAGNITUDE = 4,
    XX_COMPONENT = 5,
    YY_COMPONENT = 6,
    ZZ_COMPONENT = 7,
    XY_COMPONENT = 8,
    YZ_COMPONENT = 9,
    ZX_COMPONENT = 10,
    VON_MISES = 11,
    PRINCIPAL_1 = 12,
    PRINCIPAL_2 = 13,
    PRINCIPAL_3 = 14,
    PRINCIPAL_VECTOR_1 = 15,
    PRINCIPAL_VECTOR_2 = 16,
    PRINCIPAL_VECTOR_3 = 17,
    DISPLACEMENT_VECTOR = 18,
    UNKNOWN_DERIVE_OPERATION = 99
};

} // namespace ug
} // namespace qln
