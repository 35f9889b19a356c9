#pragma once

#include "qlnUgEnums.h"

#include "KRODataResultInfo.h"
#include "KROFEMResultTypes.h"

namespace qln {
namespace ug {

class DataResultGroupPrivate
{
public:
    // Strict converters of the result enumerations (a value outside the
    // lists fails an assertion and gets a fixed fallback).
    static ResultMapping mappingType(KRFEMResultMappingType mapping);
    static KRFEMResultMappingType mappingType(ResultMapping mapping);
    static ResultType resultType(KRFEMResultType type);
    static KRFEMResultType resultType(ResultType type);
    static StrainType strainType(KRFEMStrainType type);
    static KRFEMStrainType strainType(StrainType type);
    static DeriveOperation deriveOperation(KRFEMResultDeriveOperation operation);
    static KRFEMResultDeriveOperation deriveOperation(DeriveOperation operation);
};

} // namespace ug
} // namespace qln
