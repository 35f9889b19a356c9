#pragma once

// One element or node set of a data source: id, name and description.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"

namespace qln {
namespace ug {

class SetInfoPrivate;

class SetInfo
{
public:
    SetInfo();
    SetInfo(int id, const qln::Str& name, const qln::Str& description);
    SetInfo(const SetInfo& other);
    SetInfo& operator=(const SetInfo& other);
    ~SetInfo();

    int id() const;
    qln::Str name() const;
    qln::Str description() const;
    void setName(const qln::Str& name);
    void setDescription(const qln::Str& description);
    [[nodiscard]] bool isValid() const;

    bool operator==(const SetInfo& other) const;
    bool operator!=(const SetInfo& other) const { return !(*this == other); }

private:
    qln::internal::PimplPointerHolder<SetInfoPrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
