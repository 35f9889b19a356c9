#pragma once

// The description of one result that a data source offers: its kind and id,
// name and texts, mapping, how it is derived from another result, and for a
// custom result the generator and the argument results it is computed from.
// A value: copies are independent except for the shared generator.
//
// The class keeps one process-wide counter per result kind (scalar, vector,
// displacement, symmetric tensor) holding the highest id any record of that
// kind was built with, so that custom results get ids no other result of
// their kind has.

#include "qlnUgEnums.h"

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"

#include <vector>

namespace qln {
namespace ug {

class CustomResultGenerator;
class ResultInfoPrivate;

class ResultInfo
{
public:
    ResultInfo();
    ResultInfo(ResultType type, int id, const qln::Str& name, ResultMapping mapping);
    ResultInfo(ResultType type, int id, const qln::Str& name, ResultMapping mapping, ResultType baseResultType,
               int baseResultId, DeriveOperation deriveOperation);
    // A custom result with the given id.
    ResultInfo(ResultType type, int id, const qln::Str& name, ResultMapping mapping,
               std::vector<ResultInfo>& arguments, const CustomResultGenerator* generator);
    // A custom result with the next free id of its kind.
    ResultInfo(ResultType type, const qln::Str& name, ResultMapping mapping, std::vector<ResultInfo>& arguments,
               const CustomResultGenerator* generator);
    ResultInfo(const ResultInfo& other);
    ResultInfo& operator=(const ResultInfo& other);
    ~ResultInfo();

    ResultType type() const;
    int id() const;
    qln::Str name() const;
    qln::Str idString() const;
    qln::Str nature() const;
    StrainType strainType() const;
    ResultMapping resultMapping() const;
    ResultType baseResultType() const;
    int baseResultId() const;
    DeriveOperation deriveOperation() const;
    const std::vector<int>& sectionIds() const;
    qln::Str resultCalculatorId() const;
    // Empty when the name is not set.
    qln::Str attribute(const qln::Str& name) const;
    // In ascending order.
    std::vector<qln::Str> attributeNames() const;
    std::vector<ResultInfo> customResultArguments() const;
    const CustomResultGenerator* customResultGenerator() const;
    [[nodiscard]] bool isValid() const;
    [[nodiscard]] bool isCustom() const;

    void setName(const qln::Str& name);
    void setIdString(const qln::Str& idString);
    void setNature(const qln::Str& nature);
    void setStrainType(StrainType strainType);
    void setSectionIds(const std::vector<int>& sectionIds);
    // A name already set keeps its first value.
    void setAttribute(const qln::Str& name, const qln::Str& value);
    // Stores the id, then counts it under the record's kind.
    void setId(int id);
    void setCustomResultGenerator(const CustomResultGenerator* generator, const std::vector<ResultInfo>& arguments);

    // The id the next custom result of the kind would get (not reserved).
    static int nextId(ResultType type);
    static qln::Str deriveOperationName(DeriveOperation operation);
    // update: raises the kind's counter to id and answers it; otherwise
    // answers the counter plus one. Kinds without a counter: -1.
    static int updateOrGetNextId(ResultType type, int id, bool update);

    // Type, id, name, nature, mapping, derivation, calculator id, generator
    // (by identity) and arguments; not the id string, strain type, sections
    // or attributes.
    bool operator==(const ResultInfo& other) const;
    bool operator!=(const ResultInfo& other) const { return !(*this == other); }

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<ResultInfoPrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
