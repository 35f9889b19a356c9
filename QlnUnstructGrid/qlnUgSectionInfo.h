#pragma once

// One result section (a shell layer or integration point): id, name and the
// id of its category.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"

namespace qln {
namespace ug {

class SectionInfoPrivate;

class SectionInfo
{
public:
    SectionInfo();
    SectionInfo(int id, const qln::Str& name, int categoryId);
    SectionInfo(const SectionInfo& other);
    SectionInfo& operator=(const SectionInfo& other);
    ~SectionInfo();

    int id() const;
    int categoryId() const;
    qln::Str name() const;

    bool operator==(const SectionInfo& other) const;
    bool operator!=(const SectionInfo& other) const { return !(*this == other); }

private:
    qln::internal::PimplPointerHolder<SectionInfoPrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
