#pragma once

// The metadata of one part: id, name, boundary-condition flag, parent id and
// free name/value pairs (part data).

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"

#include <vector>

namespace qln {
namespace ug {

class PartInfoPrivate;

class PartInfo
{
public:
    PartInfo();
    PartInfo(int id, const qln::Str& name);
    PartInfo(const PartInfo& other);
    PartInfo& operator=(const PartInfo& other);
    ~PartInfo();

    int id() const;
    qln::Str name() const;
    void setBoundaryCondition(bool boundaryCondition);
    [[nodiscard]] bool isBoundaryCondition() const;
    void setParentId(int parentId);
    int parentId() const;
    // A name already present keeps its value.
    void setPartData(const qln::Str& name, const qln::Str& value);
    // Empty when the name is absent.
    qln::Str partDataValue(const qln::Str& name) const;
    // In ascending order.
    std::vector<qln::Str> partDataNames() const;

    // Id, name and boundary-condition flag; not the parent id or part data.
    bool operator==(const PartInfo& other) const;
    bool operator!=(const PartInfo& other) const { return !(*this == other); }

private:
    qln::internal::PimplPointerHolder<PartInfoPrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
