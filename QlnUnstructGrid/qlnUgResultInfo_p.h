#pragma once

#include "qlnUgCustomResultGenerator.h"
#include "qlnUgResultInfo.h"

#include "qlnPtrRef.h"

#include <map>
#include <vector>

namespace qln {
namespace ug {

class ResultInfoPrivate
{
public:
    ResultType type = UNKNOWN_RESULT_TYPE;
    int id = -1;
    qln::Str name;
    qln::Str idString;
    qln::Str nature;
    ResultMapping resultMapping = UNKNOWN_RESULT_MAPPING;
    qln::Str resultCalculatorId;
    ResultType baseResultType = ANY_RESULT_TYPE;
    int baseResultId = -1;
    DeriveOperation deriveOperation = NOT_DERIVED;
    StrainType strainType = UNKNOWN_STRAIN_TYPE;
    std::vector<int> sectionIds;
    std::map<qln::Str, qln::Str> attributes;
    std::vector<ResultInfo> customResultArguments;
    qln::PtrRef<const CustomResultGenerator> customResultGenerator;
};

} // namespace ug
} // namespace qln
