/*
 * Keeps the texts and kinds that describe a simulation as plain stored values. The object starts
 * with default-constructed texts and the "other" kinds, and callers fill it through setters that
 * are independent of one another, so no call order is needed. Copying duplicates the fields into a
 * separate private object.
 */
#include "qlnUgSimulationInfo.h"


namespace qln {
namespace ug {

class SimulationInfoPrivate
{
public:
    qln::Str title;
    qln::Str filename;
    qln::Str sourceFilename;
    qln::Str description;
    // Both kinds start at their "other" value, so an info nobody has filled in still reports a
    // defined type.
    SimulationType type = OTHER_SIMULATION;
    SolutionType solutionType = OTHER_SOLUTION;
};

SimulationInfo::SimulationInfo() : m_pimpl(new SimulationInfoPrivate) {}

// Starts from a fresh default object, which assignment then overwrites field by field.
SimulationInfo::SimulationInfo(const SimulationInfo& other) : m_pimpl(new SimulationInfoPrivate)
{
    *this = other;
}

SimulationInfo& SimulationInfo::operator=(const SimulationInfo& other)
{
    if (this != &other) *m_pimpl = *other.m_pimpl;
    return *this;
}

// Defaulted in this source because the private class is complete here, while the header only
// forward-declares it.
SimulationInfo::~SimulationInfo() = default;

qln::Str SimulationInfo::title() const { return m_pimpl->title; }
void SimulationInfo::setTitle(const qln::Str& title) { m_pimpl->title = title; }
qln::Str SimulationInfo::description() const { return m_pimpl->description; }
void SimulationInfo::setDescription(const qln::Str& description) { m_pimpl->description = description; }
qln::Str SimulationInfo::filename() const { return m_pimpl->filename; }
void SimulationInfo::setFilename(const qln::Str& filename) { m_pimpl->filename = filename; }
qln::Str SimulationInfo::sourceFilename() const { return m_pimpl->sourceFilename; }
void SimulationInfo::setSourceFilename(const qln::Str& sourceFilename) { m_pimpl->sourceFilename = sourceFilename; }
SimulationType SimulationInfo::type() const { return m_pimpl->type; }
void SimulationInfo::setType(SimulationType type) { m_pimpl->type = type; }
SolutionType SimulationInfo::solutionType() const { return m_pimpl->solutionType; }
// Stored without being checked against the simulation type; the two can be set in any combination.
void SimulationInfo::setSolutionType(SolutionType solutionType) { m_pimpl->solutionType = solutionType; }

} // namespace ug
} // namespace qln
