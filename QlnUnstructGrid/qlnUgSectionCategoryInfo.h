/*
 * Declares a small value type whose fields sit behind a forward-declared private class, so they
 * can change without touching this header; equality compares contents, not object identity.
 */
#pragma once

// A category of result sections: id and name.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"

namespace qln {
namespace ug {

class SectionCategoryInfoPrivate;

class SectionCategoryInfo
{
public:
    // Gives id -1 and a default-constructed name.
    SectionCategoryInfo();
    SectionCategoryInfo(int id, const qln::Str& name);
    SectionCategoryInfo(const SectionCategoryInfo& other);
    SectionCategoryInfo& operator=(const SectionCategoryInfo& other);
    ~SectionCategoryInfo();

    int id() const;
    qln::Str name() const;

    bool operator==(const SectionCategoryInfo& other) const;
    bool operator!=(const SectionCategoryInfo& other) const { return !(*this == other); }

private:
    qln::internal::PimplPointerHolder<SectionCategoryInfoPrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
