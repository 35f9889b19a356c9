#pragma once

// One state of a data source as its directory describes it: id, name and
// the reference value (a time, frequency or load case) with its kind.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"

namespace qln {
namespace ug {

class StateInfoPrivate;

class StateInfo
{
public:
    // What the reference value means; NO_REFERENCE for a plain state.
    enum ReferenceType
    {
        TIME = 0,
        FREQUENCY = 1,
        LOAD_CASE = 2,
        NO_REFERENCE = 3
    };

    StateInfo();
    StateInfo(int id, const qln::Str& name, ReferenceType referenceType, double referenceValue);
    StateInfo(int id, const qln::Str& name, double referenceValue);
    StateInfo(const StateInfo& other);
    StateInfo& operator=(const StateInfo& other);
    ~StateInfo();

    int id() const;
    qln::Str name() const;
    double referenceValue() const;
    ReferenceType referenceType() const;

    // Reference values compare as doubles (two NaN values differ).
    bool operator==(const StateInfo& other) const;
    bool operator!=(const StateInfo& other) const { return !(*this == other); }

private:
    qln::internal::PimplPointerHolder<StateInfoPrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
