#pragma once

// The points of one particle trace, with a time and a mapped scalar value per
// point where the trace has them (else the list is empty). A plain value:
// copies copy all three lists. Nothing checks the lengths against each other.

#include "qlnPimplPointerHolder.h"
#include "qlnVector.h"

#include <vector>

namespace qln {
namespace ug {

class ParticleTraceDataPrivate;

class ParticleTraceData
{
public:
    ParticleTraceData();
    ParticleTraceData(const ParticleTraceData& other);
    ParticleTraceData& operator=(const ParticleTraceData& other);
    ~ParticleTraceData();

    std::vector<qln::Vec3d> positions() const;
    void setPositions(const std::vector<qln::Vec3d>& positions);
    std::vector<double> timeStamps() const;
    void setTimeStamps(const std::vector<double>& timeStamps);
    std::vector<double> scalarValues() const;
    void setScalarValues(const std::vector<double>& scalarValues);

    qln::internal::PimplPointerHolder<ParticleTraceDataPrivate> m_pimpl;
};

} // namespace ug
} // namespace qln
