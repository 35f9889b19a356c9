#pragma once

// The simulation as a whole: title, description, file names and the kinds
// of simulation and solution.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"

#include "qlnUgEnums.h"

namespace qln {
namespace ug {

class SimulationInfoPrivate;

class SimulationInfo
{
public:
    SimulationInfo();
    SimulationInfo(const SimulationInfo& other);
    SimulationInfo& operator=(const SimulationInfo& other);
    ~SimulationInfo();

    qln::Str title() const;
    void setTitle(const qln::Str& title);
    qln::Str description() const;
    void setDescription(const qln::Str& description);
    qln::Str filename() const;
    void setFilename(const qln::Str& filename);
    qln::Str sourceFilename() const;
    void setSourceFilename(const qln::Str& sourceFilename);
    SimulationType type() const;
    void setType(SimulationType type);
    SolutionType solutionType() const;
    void setSolutionType(SolutionType solutionType);

private:
    qln::internal::PimplPointerHolder<SimulationInfoPrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
