#pragma once

// The kinds of results and where their values live, shared by the data model,
// the database directory and the file formats. Both are plain ints underneath:
// values read from files are stored as they come, so code that switches over
// them keeps a branch for anything else.

enum KRFEMResultType : int
{
    KRFEM_RESTYPE_NONE = 0,   // no result (the base type of a result that is not derived)
    KRFEM_RESTYPE_SCALAR = 1,
    KRFEM_RESTYPE_VECTOR = 2,
    KRFEM_RESTYPE_DISPLACEMENT = 3,
    KRFEM_RESTYPE_VISIBILITY = 4,
    KRFEM_RESTYPE_TENSOR = 5,
    KRFEM_RESTYPE_ELEMENT = 6   // values at points inside elements
};

enum KRFEMResultMappingType : int
{
    KRFEM_RESMAPPING_NODES = 1,
    KRFEM_RESMAPPING_ELEMENT = 2,
    KRFEM_RESMAPPING_ELEMENT_NODES = 3,
    KRFEM_RESMAPPING_ELEMENT_SURFACES = 4,
    KRFEM_RESMAPPING_UNKNOWN = 99
};

// Numbers per item of a result type: 1 scalar, 3 vector and displacement,
// 6 tensor; -1 for the types whose items carry no such numbers (none,
// visibility, element results) and for any other value.
inline int KRFEMGetResultTypeDimension(KRFEMResultType eType)
{
    switch (eType)
    {
    case KRFEM_RESTYPE_SCALAR:
        return 1;
    case KRFEM_RESTYPE_VECTOR:
    case KRFEM_RESTYPE_DISPLACEMENT:
        return 3;
    case KRFEM_RESTYPE_TENSOR:
        return 6;
    case KRFEM_RESTYPE_NONE:
    case KRFEM_RESTYPE_VISIBILITY:
    case KRFEM_RESTYPE_ELEMENT:
        break;
    }
    return -1;
}
