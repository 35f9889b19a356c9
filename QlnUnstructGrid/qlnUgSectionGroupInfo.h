#pragma once

// A named group of result sections, with the section ids in order.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"

#include <vector>

namespace qln {
namespace ug {

class SectionGroupInfoPrivate;

class SectionGroupInfo
{
public:
    SectionGroupInfo();
    SectionGroupInfo(int id, const qln::Str& name, const std::vector<int>& sectionIds);
    SectionGroupInfo(const SectionGroupInfo& other);
    SectionGroupInfo& operator=(const SectionGroupInfo& other);
    ~SectionGroupInfo();

    int id() const;
    qln::Str name() const;
    std::vector<int> sectionIds() const;

    // The section ids compare element by element, order included.
    bool operator==(const SectionGroupInfo& other) const;
    bool operator!=(const SectionGroupInfo& other) const { return !(*this == other); }

private:
    qln::internal::PimplPointerHolder<SectionGroupInfoPrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
