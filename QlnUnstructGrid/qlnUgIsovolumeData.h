#pragma once

// The triangles, vertices and mapped values of a computed isovolume; scalars
// mapped per node follow the split vertices. Each reader replaces the
// target's contents with a copy.

#include "qlnPimplPointerHolder.h"
#include "qlnVector.h"

#include <vector>

namespace qln {
namespace ug {

class IsovolumeDataPrivate;

class IsovolumeData
{
public:
    IsovolumeData();
    ~IsovolumeData();

    void allTriangles(std::vector<unsigned int>* triangles) const;
    void allVertices(std::vector<qln::Vec3d>* vertices) const;
    void allScalarResults(std::vector<double>* scalarResult) const;
    void allVectorResults(std::vector<qln::Vec3d>* vectorResult) const;

    qln::internal::PimplPointerHolder<IsovolumeDataPrivate> m_pimpl;

private:
    IsovolumeData(const IsovolumeData&) = delete;
    IsovolumeData& operator=(const IsovolumeData&) = delete;
};

} // namespace ug
} // namespace qln
