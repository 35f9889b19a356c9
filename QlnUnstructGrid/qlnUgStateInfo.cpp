/*
 * Holds a state's id, name and reference value together with the kind of that reference. The
 * shorter constructor forwards to the full one, so both fill the fields in one place. Copies get
 * their own private object, and equality covers all four fields.
 */
#include "qlnUgStateInfo.h"


namespace qln {
namespace ug {

class StateInfoPrivate
{
public:
    int id = -1;
    qln::Str name;
    double referenceValue = 0.0;
    StateInfo::ReferenceType referenceType = StateInfo::NO_REFERENCE;
};

StateInfo::StateInfo() : m_pimpl(new StateInfoPrivate) {}

StateInfo::StateInfo(int id, const qln::Str& name, ReferenceType referenceType, double referenceValue)
    : m_pimpl(new StateInfoPrivate)
{
    m_pimpl->id = id;
    m_pimpl->name = name;
    m_pimpl->referenceType = referenceType;
    m_pimpl->referenceValue = referenceValue;
}

// The value is kept although the type says there is no reference: passing 2.5 makes
// referenceValue() return 2.5 and referenceType() return NO_REFERENCE.
StateInfo::StateInfo(int id, const qln::Str& name, double referenceValue)
    : StateInfo(id, name, NO_REFERENCE, referenceValue)
{
}

StateInfo::StateInfo(const StateInfo& other) : m_pimpl(new StateInfoPrivate)
{
    *this = other;
}

StateInfo& StateInfo::operator=(const StateInfo& other)
{
    if (this != &other) *m_pimpl = *other.m_pimpl;
    return *this;
}

StateInfo::~StateInfo() = default;

int StateInfo::id() const { return m_pimpl->id; }
qln::Str StateInfo::name() const { return m_pimpl->name; }
double StateInfo::referenceValue() const { return m_pimpl->referenceValue; }
StateInfo::ReferenceType StateInfo::referenceType() const { return m_pimpl->referenceType; }

bool StateInfo::operator==(const StateInfo& other) const
{
    // Reference values compare exactly, with no tolerance: 0.1 + 0.2 does not equal 0.3, and a NaN
    // value makes a state unequal even to its own copy.
    return m_pimpl->id == other.m_pimpl->id && m_pimpl->name == other.m_pimpl->name &&
           m_pimpl->referenceValue == other.m_pimpl->referenceValue &&
           m_pimpl->referenceType == other.m_pimpl->referenceType;
}

} // namespace ug
} // namespace qln
