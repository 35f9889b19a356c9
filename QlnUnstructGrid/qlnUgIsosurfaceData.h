#pragma once

// The triangles, vertices and mapped values of a computed isosurface. Each
// reader replaces the target's contents with a copy.

#include "qlnPimplPointerHolder.h"
#include "qlnVector.h"

#include <vector>

namespace qln {
namespace ug {

class IsosurfaceDataPrivate;

class IsosurfaceData
{
public:
    IsosurfaceData();
    ~IsosurfaceData();

    void allTriangles(std::vector<unsigned int>* triangles) const;
    void allVertices(std::vector<qln::Vec3d>* vertices) const;
    void allScalarResults(std::vector<double>* scalarResult) const;
    void allVectorResults(std::vector<qln::Vec3d>* vectorResult) const;

    qln::internal::PimplPointerHolder<IsosurfaceDataPrivate> m_pimpl;

private:
    IsosurfaceData(const IsosurfaceData&) = delete;
    IsosurfaceData& operator=(const IsosurfaceData&) = delete;
};

} // namespace ug
} // namespace qln
